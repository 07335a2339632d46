#pragma once

// The one definition of the exchange between the main program and the
// credential broker: one JSON request object on the broker's standard
// input, one JSON reply object on its standard output.
//
// Request keys: "version" (the integer 1), "operation" ("read", "save" or
// "delete"), "account" (1 to 128 UTF-8 bytes, no control or format
// characters), optional "allow_interaction" (honoured only as the boolean
// true on a read) and, for a save, "value" (an object).
// Reply keys: "ok"; "value" for a read; "legacy_migrated" and
// "legacy_removed" for a read that moved a legacy item; "status" when "ok"
// is false.
//
// Plain C++ with nlohmann-json only: both programs link it.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fw {

// Keychain-style statuses, with the platform's names.
namespace VaultStatus {
inline constexpr std::int32_t kSuccess = 0;
inline constexpr std::int32_t kUserCanceled = -128;             // errSecUserCanceled
inline constexpr std::int32_t kParam = -50;                     // errSecParam
inline constexpr std::int32_t kNotAvailable = -25291;           // errSecNotAvailable
inline constexpr std::int32_t kAuthFailed = -25293;             // errSecAuthFailed
inline constexpr std::int32_t kItemNotFound = -25300;           // errSecItemNotFound
inline constexpr std::int32_t kNoDefaultKeychain = -25307;      // errSecNoDefaultKeychain
inline constexpr std::int32_t kInteractionNotAllowed = -25308;  // errSecInteractionNotAllowed
inline constexpr std::int32_t kDecode = -26275;                 // errSecDecode
} // namespace VaultStatus

struct CredentialBrokerProtocol {
    static constexpr std::int64_t kVersion = 1;
    // The largest request either side accepts (exactly this many bytes is
    // still a request).
    static constexpr std::size_t kMaxRequestBytes = 1048576;
    static constexpr std::size_t kReadChunkBytes = 16384;
    static constexpr std::size_t kMaxAccountBytes = 128;
    // Nesting deeper than this is refused as unreadable JSON: writing or
    // comparing a value recurses once per level.
    static constexpr int kMaxNestingDepth = 256;

    // Parses text as the platform's JSON reader does without options: only
    // an object or an array is accepted at the top level. Nothing for text
    // that is not JSON, a bare number, string, boolean or null, invalid
    // UTF-8, or nesting deeper than kMaxNestingDepth.
    static std::optional<nlohmann::json> parseContainer(std::string_view text);
};

} // namespace fw
