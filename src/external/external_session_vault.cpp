/*
 * Turns each vault operation into one JSON request and passes it through brokerRequest, which
 * starts a child process, writes the request, reads the whole reply and reaps the child. The
 * program path comes from verifiedHelperURL unless a test has set another. A watchdog runs beside
 * the exchange and terminates a child that takes too long. Whatever goes wrong at the broker's end
 * becomes a Failure carrying a status, so callers see either a usable reply or an exception.
 */
#include "external_session_vault.h"

#include "broker_process.h"

#include "broker/credential_broker_protocol.h"
#include "platform/bundle.h"
#include "platform/install_identity.h"

#include <QProcessEnvironment>

#include <chrono>
#include <cmath>
#include <mutex>
#include <unistd.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr auto kWatchdogInterval = 20s;
constexpr auto kInteractiveWatchdogInterval = 300s;
// A reply carries at most one stored record; this leaves room for records
// that an earlier release stored, while a runaway child cannot fill memory.
constexpr size_t kMaxReplyBytes = 4 * CredentialBrokerProtocol::kMaxRequestBytes;

// What the Secret Service client in the broker needs to find the session
// bus; nothing else of the app's environment reaches the broker.
constexpr const char* kPassedVariables[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};

// Held for a whole exchange, unlike the mutex in TestSeams, which is held just long enough to copy
// or replace an override. The function-local static is constructed on first use, so it does not
// depend on initialisation order between source files.
std::mutex& brokerLock()
{
    static std::mutex lock;
    return lock;
}

// An unset helper means the verified broker path, and an empty watchdog means the thread watchdog.
// Both are read and written under the mutex, since requests run on worker threads.
struct TestSeams {
    std::mutex mutex;
    std::optional<QString> helper;
    BrokerWatchdogFactory watchdog;
};

TestSeams& seams()
{
    static TestSeams instance;
    return instance;
}

bool allowsInteraction(const Json& request)
{
    return strictBoolValue(member(request, "allow_interaction"));
}

// The reply's "status" as the platform reads a number's 32-bit value;
// nothing when it is absent or not a number.
std::optional<std::int32_t> replyStatus(const Json& reply)
{
    const Json* status = member(reply, "status");
    if (!status)
        return std::nullopt;
    if (status->is_number_integer())
        return static_cast<std::int32_t>(status->get<std::int64_t>());
    if (status->is_number_unsigned())
        return static_cast<std::int32_t>(status->get<std::uint64_t>());
    // A float is truncated towards zero, so -50.7 gives -50. The bound lies just under 2^63 (about
    // 9.22e18), because converting a larger double to a 64-bit integer is undefined.
    if (status->is_number_float()) {
        const double value = status->get<double>();
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
            return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::int64_t>(value));
    }
    return std::nullopt;
}

// The override is copied out while the mutex is held; the installation check runs after the mutex
// is released.
std::string helperProgram()
{
    {
        std::lock_guard lock(seams().mutex);
        if (seams().helper)
            return seams().helper->toStdString();
    }
    return ExternalSessionVault::verifiedHelperURL().toStdString();
}

// The factory is copied under the lock and called outside it, so a factory that sets an override
// itself does not deadlock on the mutex.
std::unique_ptr<BrokerWatchdog> startWatchdog(std::chrono::seconds interval, std::function<void()> expire)
{
    BrokerWatchdogFactory factory;
    {
        std::lock_guard lock(seams().mutex);
        factory = seams().watchdog;
    }
    return factory ? factory(interval, std::move(expire)) : startThreadWatchdog(interval, std::move(expire));
}

} // namespace

QString ExternalSessionVault::verifiedHelperURL()
{
    // The same install-identity check that the broker runs on this program;
    // a consistency check, not a sandbox (see platform/install_identity.h).
    const BundlePrograms programs = bundleProgramsAt(Bundle::rootPath().toStdString());
    if (!installIsConsistent(programs, ::getuid()))
        throw Failure(VaultStatus::kAuthFailed);
    if (!processRunsProgram(::getpid(), programs.mainProgram, ::getuid()))
        throw Failure(VaultStatus::kAuthFailed);
    return QString::fromStdString(programs.broker);
}

std::vector<std::string> ExternalSessionVault::brokerEnvironment(const QStringList& environment)
{
    std::vector<std::string> result{"PATH=/usr/bin:/bin", "LANG=en_US.UTF-8"};
    for (const char* name : kPassedVariables) {
        // The "=" belongs to the prefix, so an entry such as "XDG_RUNTIME_DIR_OLD=x" does not
        // match. The first match wins, and a variable the environment lacks is left out rather
        // than passed empty.
        const QString prefix = QString::fromLatin1(name) + QLatin1Char('=');
        for (const QString& entry : environment) {
            if (entry.startsWith(prefix)) {
                result.push_back(entry.toStdString());
                break;
            }
        }
    }
    return result;
}

Json ExternalSessionVault::brokerRequest(Json request)
{
    // Held until the function returns or throws. The mutex is not recursive, so nothing called
    // from here may start another request on the same thread.
    std::lock_guard exchange(brokerLock());

    const std::string program = helperProgram();
    // Set here for every operation, replacing any version the caller supplied. It has to precede
    // the dump so that it is sent and counts towards the size limit.
    request["version"] = CredentialBrokerProtocol::kVersion;
    const std::string text = request.dump();
    if (text.size() > CredentialBrokerProtocol::kMaxRequestBytes)
        throw Failure(VaultStatus::kParam);

    BrokerProcess process(program, brokerEnvironment(QProcessEnvironment::systemEnvironment().toStringList()));
    // Declared after the process, so it is destroyed first: its callback holds a reference to the
    // process. A request that allows interaction gets 300 seconds instead of 20, leaving time for
    // a person to answer a prompt.
    auto watchdog = startWatchdog(allowsInteraction(request) ? kInteractiveWatchdogInterval : kWatchdogInterval,
                                  [&process] { process.terminate(); });
    try {
        process.writeInputAndClose(text);
    } catch (...) {
        // Cancelled before the exception unwinds the stack, so the callback cannot terminate a
        // process that is being destroyed.
        watchdog->cancel();
        throw;
    }
    bool overlong = false;
    const std::string output = process.readOutput(kMaxReplyBytes, overlong);
    process.waitUntilExited();
    // Only now may the child be reaped: the watchdog can no longer signal
    // its process id once it is cancelled.
    watchdog->cancel();
    const int exitStatus = process.reap();

    // An overlong reply is refused even after a clean exit, since what was read of it may be
    // incomplete.
    if (exitStatus != 0 || overlong)
        throw Failure(VaultStatus::kNotAvailable);
    const auto reply = CredentialBrokerProtocol::parseContainer(output);
    if (!reply || !reply->is_object())
        throw Failure(VaultStatus::kNotAvailable);
    // Only a boolean true counts as success. A reply of {"ok": false, "status": -50} throws
    // Failure(-50), while {"ok": 1} without a status throws Failure(kAuthFailed).
    const Json* ok = member(*reply, "ok");
    if (ok && ok->is_boolean() && ok->get<bool>())
        return *reply;
    throw Failure(replyStatus(*reply).value_or(VaultStatus::kAuthFailed));
}

Json ExternalSessionVault::readVaultItem(const QString& account, bool allowInteraction)
{
    const Json reply = brokerRequest(
        Json{{"operation", "read"}, {"account", account.toStdString()}, {"allow_interaction", allowInteraction}});
    // The exchange succeeded, but a record has to be a JSON object; a missing or different value
    // is reported as kDecode, apart from the broker's own failures.
    const Json* value = member(reply, "value");
    if (!value || !value->is_object())
        throw Failure(VaultStatus::kDecode);
    return *value;
}

void ExternalSessionVault::saveVaultItem(const Json& record, const QString& account)
{
    // The reply is dropped, because a failed save has already thrown.
    brokerRequest(Json{{"operation", "save"}, {"account", account.toStdString()}, {"value", record}});
}

void ExternalSessionVault::deleteVaultItem(const QString& account)
{
    if (account.isEmpty())
        return;
    brokerRequest(Json{{"operation", "delete"}, {"account", account.toStdString()}});
}

// Takes effect from the next request, as each request reads the override when it starts.
void ExternalSessionVault::overrideHelperForTesting(const std::optional<QString>& program)
{
    std::lock_guard lock(seams().mutex);
    seams().helper = program;
}

void ExternalSessionVault::overrideWatchdogForTesting(BrokerWatchdogFactory factory)
{
    std::lock_guard lock(seams().mutex);
    seams().watchdog = std::move(factory);
}

} // namespace fw
