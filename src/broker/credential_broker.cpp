/*
 * Answers one JSON request read from a descriptor with one JSON reply, performing a read, save or
 * delete on the session item store. The exchange checks the parent, reads to end of input, parses,
 * and hands the object to the handler, which validates the fields before touching the store.
 * Failures below travel as exceptions and become a reply with a status at a single place, so the
 * caller gets text back either way.
 */
#include "credential_broker.h"

#include "credential_broker_protocol.h"
#include "keychain_session_items.h"
#include "vault_failure.h"

#include <glib.h>

#include <cerrno>
#include <unistd.h>

namespace fw {
namespace {

using nlohmann::json;

// Standard input in chunks, capped: a runaway writer makes the broker hold
// at most the cap plus one chunk.
std::string readRequestText(int inputFd)
{
    std::string buffer;
    char chunk[CredentialBrokerProtocol::kReadChunkBytes];
    for (;;) {
        // Only end of input completes the request, so the writer must close its end. A read
        // interrupted by a signal is simply repeated.
        const ssize_t count = ::read(inputFd, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw VaultFailure{VaultStatus::kDecode};
        }
        if (count == 0)
            return buffer;
        buffer.append(chunk, static_cast<size_t>(count));
        // Tested after appending: a request of exactly the cap is accepted, one byte more is
        // refused.
        if (buffer.size() > CredentialBrokerProtocol::kMaxRequestBytes)
            throw VaultFailure{VaultStatus::kParam};
    }
}

std::string failureReply(std::int32_t status)
{
    return json{{"ok", false}, {"status", status}}.dump();
}

// Null means the key is absent; a JSON null that is present gives a real pointer, so callers test
// the type too. The pointer borrows from the object and must not outlive it.
const json* memberOf(const json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool isVersionOne(const json* version)
{
    if (!version)
        return false;
    // The number must be stored as an integer: 1.0 and the string "1" are both refused.
    if (version->is_number_integer())
        return version->get<std::int64_t>() == CredentialBrokerProtocol::kVersion;
    return false;
}

} // namespace

bool CredentialBroker::validAccount(const std::string& account)
{
    // The limit counts bytes, not characters, so "é" in UTF-8 uses two.
    if (account.empty() || account.size() > CredentialBrokerProtocol::kMaxAccountBytes)
        return false;
    // Must come before the loop, whose GLib calls require valid UTF-8. With an explicit length, an
    // embedded zero byte also fails here.
    if (!g_utf8_validate(account.data(), static_cast<gssize>(account.size()), nullptr))
        return false;
    // Refuses control and format characters, for example a line feed or the invisible U+200B.
    for (const char* p = account.data(); p < account.data() + account.size(); p = g_utf8_next_char(p)) {
        const GUnicodeType type = g_unichar_type(g_utf8_get_char(p));
        if (type == G_UNICODE_CONTROL || type == G_UNICODE_FORMAT)
            return false;
    }
    return true;
}

json CredentialBroker::handle(const json& request, SessionItemStore& store)
{
    if (!isVersionOne(memberOf(request, "version")))
        throw VaultFailure{VaultStatus::kParam};
    const json* account = memberOf(request, "account");
    if (!account || !account->is_string() || !validAccount(account->get_ref<const std::string&>()))
        throw VaultFailure{VaultStatus::kParam};
    const json* operation = memberOf(request, "operation");
    if (!operation || !operation->is_string())
        throw VaultFailure{VaultStatus::kParam};
    const std::string& name = operation->get_ref<const std::string&>();
    const std::string& accountText = account->get_ref<const std::string&>();

    if (name == "read") {
        const json* allow = memberOf(request, "allow_interaction");
        // Only a literal true permits interaction; a missing key, 1 or "true" counts as no and is
        // not an error.
        const bool interactive = allow && allow->is_boolean() && allow->get<bool>();
        return readSessionItem(store, accountText, interactive);
    }
    if (name == "save")
        return saveSessionItem(store, accountText, request);
    if (name == "delete")
        return deleteSessionItem(store, accountText);
    throw VaultFailure{VaultStatus::kParam};
}

std::string CredentialBroker::exchange(const ParentCheck& requireParent, SessionItemStore& store, int inputFd)
{
    try {
        // Checked before any input is read, so a refused parent's request is never looked at.
        requireParent();
        const std::string text = readRequestText(inputFd);
        const auto request = CredentialBrokerProtocol::parseContainer(text);
        if (!request)
            throw VaultFailure{VaultStatus::kDecode};
        if (!request->is_object())
            throw VaultFailure{VaultStatus::kParam};
        // A failure reply does not prove that nothing changed: if the second parent check throws,
        // a save or delete has already been carried out.
        const json reply = handle(*request, store);
        // The operation has taken effect; only its answer is withheld from
        // a parent that is no longer the one that asked.
        requireParent();
        return reply.dump();
    } catch (const VaultFailure& failure) {
        return failureReply(failure.status);
    } catch (...) {
        return failureReply(VaultStatus::kDecode);
    }
}

} // namespace fw
