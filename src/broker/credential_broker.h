#pragma once

// The credential broker: one run checks that its parent is the bundle's main
// program, reads one request, performs one keychain operation, checks the
// parent again and answers. Success and failure travel only in the reply;
// the process always ends with status 0.

#include "session_item_store.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace fw {

class CredentialBroker {
public:
    // Returns when the parent is verified; throws VaultFailure otherwise.
    using ParentCheck = std::function<void()>;

    // The process entry of FernwhistleConnection; always 0.
    static int main();

    // One whole run over a request read from inputFd: the reply text. The
    // request is not read when the first parent check fails, and a success
    // is withheld when the second one fails.
    static std::string exchange(const ParentCheck& requireParent, SessionItemStore& store, int inputFd);

    // Checks a parsed request object and runs its operation: the success
    // reply, or throws VaultFailure.
    static nlohmann::json handle(const nlohmann::json& request, SessionItemStore& store);

    // Whether an account may name an item: 1 to 128 bytes of UTF-8 and no
    // control or format character (Unicode categories Cc and Cf).
    static bool validAccount(const std::string& account);
};

} // namespace fw
