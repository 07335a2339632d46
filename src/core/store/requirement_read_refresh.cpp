/*
 * Checks the chain of pins behind the isolated refresh, keeps the connection switch in the
 * permission file, and runs the refresh script as a separate process. The switch, its reader and
 * the refresh each validate the profile again before acting, so a file changed in between turns
 * them off. A refresh goes from the store's thread to a worker queue and back to the main thread,
 * where the store is updated and reloaded. The running flag, raised before the work is queued,
 * keeps a second refresh or a switch change out meanwhile.
 */
#include "requirement_read_refresh.h"

#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "core/isolated_requirement_profile.h"
#include "core/safe_relative_path.h"
#include "platform/bounded_file.h"
#include "platform/bundle.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"
#include "whistle_store.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace fw {
namespace {

const QString& permissionUnavailableMessage()
{
    static const QString message = QStringLiteral("隔离刷新授权记录不可用，保留关闭。");
    return message;
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    BoundedRead file = readBoundedFile(path, FileKind::RequirementInput);
    if (!file)
        return std::nullopt;
    return std::move(file).bytes();
}

// A key that must be present and hold exactly this boolean.
bool isBoolean(const Json& document, std::string_view key, bool expected)
{
    const Json* value = member(document, key);
    return value && value->is_boolean() && value->get<bool>() == expected;
}

// The path is read from the profile, so it is checked against the project folder before anything
// is read from or written to it.
std::optional<QString> permissionPath(const QString& project, const Json& profile)
{
    const ReadResult<QString> path = isSafeRelativePath(project, stringValue(profile, "permission_read"));
    if (!path)
        return std::nullopt;
    return path.value();
}

// Two pins must hold: the hash of the base's own profile, and the hash of its snapshot file. The
// snapshot is looked up under the base root, not under the project folder.
bool displayBaseMatches(const Json& display)
{
    const QString baseRoot = stringValue(display, "base_root");
    const auto baseProfile = loadIsolatedRequirementProfile(baseRoot);
    if (!baseProfile || baseProfile.value().profileSHA256 != stringValue(display, "base_profile_sha256"))
        return false;
    const ReadResult<QString> snapshot = isSafeRelativePath(baseRoot, QStringLiteral("outputs/isolated_requirements.json"));
    if (!snapshot)
        return false;
    const auto bytes = readWholeFile(snapshot.value());
    return bytes && sha256Hex(*bytes) == stringValue(display, "base_snapshot_sha256");
}

// The run's own environment: the program's environment without the model
// service variables and, for compiled modules, pointed at the bundle's
// interpreter. It does not use the common engine environment.
EnvironmentMap refreshEnvironment(bool packaged)
{
    EnvironmentMap environment = scrubbedEngineEnvironment(processEnvironmentMap());
    // An inherited PYTHONPATH or user site folder could put other modules ahead of the bundle's,
    // and written bytecode would change the bundle's contents. A source run keeps the interpreter
    // settings it inherits.
    if (packaged) {
        environment.insert(QStringLiteral("PYTHONHOME"), Bundle::resourcesPath() + QStringLiteral("/Runtime"));
        environment.remove(QStringLiteral("PYTHONPATH"));
        environment.insert(QStringLiteral("PYTHONNOUSERSITE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    }
    return environment;
}

} // namespace

std::optional<Json> readIsolatedRefreshProfile(const QString& project)
{
    const QString bindingPath = Bundle::resourcePath(QStringLiteral("RequirementRefreshBinding.json"));
    if (bindingPath.isEmpty())
        return std::nullopt;
    const auto bindingBytes = readWholeFile(bindingPath);
    const auto binding = bindingBytes ? parseJsonObject(*bindingBytes) : std::nullopt;
    // The home is compared as text, so "/a/b" and "/a/b/" count as different homes.
    if (!binding || stringValue(*binding, "contract") != QStringLiteral("isolated-refresh-ui-binding-1")
        || stringValue(*binding, "home") != project)
        return std::nullopt;

    const ReadResult<QString> profilePath = isSafeRelativePath(project, QStringLiteral("isolated_read_refresh_profile.json"));
    if (!profilePath)
        return std::nullopt;
    const auto profileBytes = readWholeFile(profilePath.value());
    // The hash covers the raw bytes and is checked before parsing: even a change of whitespace in
    // the profile breaks the pin.
    if (!profileBytes || sha256Hex(*profileBytes) != stringValue(*binding, "profile_sha256"))
        return std::nullopt;
    const auto profile = parseJsonObject(*profileBytes);
    if (!profile || stringValue(*profile, "home") != project)
        return std::nullopt;
    // The profile itself grants nothing: the grant lives in the permission file.
    if (!isBoolean(*profile, "manual_grant_allowed", true) || !isBoolean(*profile, "allow_connection_read", false)
        || !isBoolean(*profile, "allow_new_model_calls", false))
        return std::nullopt;
    const Json* display = member(*profile, "display");
    if (!display || !display->is_object() || !displayBaseMatches(*display))
        return std::nullopt;
    return profile;
}

Json readRefreshPermission(const QString& project, const Json& profile)
{
    const auto path = permissionPath(project, profile);
    const auto bytes = path ? readWholeFile(*path) : std::nullopt;
    return bytes ? parseJsonObject(*bytes).value_or(Json::object()) : Json::object();
}

// Without a valid profile, or with a permission value that is missing or not a boolean, the answer
// is no. Each call reads and hashes the files again.
bool WhistleStore::connectionReadAllowed() const
{
    const auto profile = readIsolatedRefreshProfile(m_project);
    if (!profile)
        return false;
    const Json permission = readRefreshPermission(m_project, *profile);
    const Json* allowed = member(permission, "allow_connection_read");
    return allowed && allowed->is_boolean() && allowed->get<bool>();
}

// Must run on the store's own thread. The call does nothing when the profile is not valid or a
// refresh is running, so the permission file does not change under a running process.
void WhistleStore::setConnectionReadAllowed(bool enabled)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const auto profile = readIsolatedRefreshProfile(m_project);
    if (!profile || requirementRefreshRunning())
        return;
    // The edit starts from the stored record, so its other keys survive. If the file could not be
    // read or parsed, the new one holds just the two keys set here.
    Json permission = readRefreshPermission(m_project, *profile);
    permission["allow_connection_read"] = enabled;
    // New model calls only when the home is not a fixture replay.
    const Json* fixture = member(permission, "fixture_root");
    const bool noFixture = !fixture || !fixture->is_string() || fixture->get<std::string>().empty();
    // With enabled true and a fixture_root of "replay", connection reads are on and model calls
    // stay off; with enabled false both are off.
    permission["allow_new_model_calls"] = enabled && noFixture;

    const auto path = permissionPath(m_project, *profile);
    bool written = false;
    if (path) {
        const QString folder = QFileInfo(*path).absolutePath();
        if (QFileInfo(folder).isDir() || ensurePrivateFolder(folder)) {
            // dump throws when a string in the record is not valid UTF-8; that counts as a failed
            // write.
            try {
                written = writeFileAtomically(*path, QByteArray::fromStdString(permission.dump()));
            } catch (const Json::exception&) {
                written = false;
            }
        }
    }
    // A failed write leaves the store as it was: the message is shown and no load is started.
    if (!written) {
        setRequirementRefreshMessage(permissionUnavailableMessage());
        return;
    }
    clearLoadedSignature();
    startLoad();
}

// Runs the refresh, or with rollback restores the previous display, which does not need the
// connection switch. The completion gets false at once when the call is refused, and otherwise
// runs on the main thread after the process has ended. If the store is destroyed first, the
// completion is not called at all.
void WhistleStore::startRequirementReadRefresh(bool rollback, std::function<void(bool)> completion)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const auto profile = readIsolatedRefreshProfile(m_project);
    if (!profile || requirementRefreshRunning() || (!rollback && !connectionReadAllowed())) {
        if (completion)
            completion(false);
        return;
    }

    EngineInvocation invocation;
    invocation.interpreter = m_python;
    invocation.project = m_project;
    invocation.module = engineScriptURL(QStringLiteral("requirement_read_refresh.py"));
    // The script's suffix decides the mode: a "pyc" module runs as packaged with the bundle's
    // interpreter settings, anything else as source.
    const bool packaged = QFileInfo(invocation.module).suffix() == QStringLiteral("pyc");
    invocation.flags = {QStringLiteral("--home"), m_project, QStringLiteral("--connection-engine"),
                        packaged ? QStringLiteral("packaged") : QStringLiteral("source")};
    if (rollback) {
        invocation.flags.append(QStringLiteral("--rollback-display"));
    } else {
        invocation.flags.append(QStringLiteral("--enabled"));
        // A profile with a public_source entry needs no connection home, so the flag is left out.
        if (!member(*profile, "public_source"))
            invocation.flags << QStringLiteral("--connection-home") << stringValue(*profile, "connection_home");
        // Model calls have their own permission: allowing connection reads does not by itself add
        // the flag.
        const Json permission = readRefreshPermission(m_project, *profile);
        if (strictBoolValue(member(permission, "allow_new_model_calls")))
            invocation.flags.append(QStringLiteral("--allow-model"));
    }
    invocation.environment = refreshEnvironment(packaged);
    invocation.output = EngineInvocation::Output::Combined;

    // Set before the work is queued, so a second call made right after this one is already
    // refused.
    setRequirementRefreshRunning(true);
    setRequirementRefreshMessage(std::nullopt);
    // The worker gets copies of its inputs and does not touch the store. The pointer becomes null
    // when the store is destroyed, and it is tested on the main thread before use.
    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([self, invocation, rollback, completion = std::move(completion)]() mutable {
        const EngineResult result = runEngineBlocking(invocation); // the output is not used
        runOnMainThread([self, result, rollback, completion = std::move(completion)]() mutable {
            if (!self)
                return;
            // Nothing ran, so there is nothing new to load: the flag is lowered and the completion
            // told directly.
            if (!result.launched) {
                self->setRequirementRefreshRunning(false);
                self->setRequirementRefreshMessage(QStringLiteral("无法启动隔离刷新，保留上次依据。"));
                if (completion)
                    completion(false);
                return;
            }
            // A crash counts as failure even if the exit status reads 0.
            const bool ok = !result.crashed && result.exitStatus == 0;
            // Failed runs come here too: once the process has launched, the store reloads whatever
            // the outcome.
            self->clearLoadedSignature();
            self->setRequirementRefreshRunning(false);
            self->setRequirementRefreshMessage(!ok ? QStringLiteral("本次刷新未完成，保留上次依据。")
                                               : rollback ? QStringLiteral("已恢复上次显示。")
                                                          : QStringLiteral("绑定来源结果已加载，其他来源仍需核对。"));
            // The completion waits for the load, but reports the result of the process, not of the
            // load.
            self->startLoad([completion = std::move(completion), ok] {
                if (completion)
                    completion(ok);
            });
        });
    });
}

} // namespace fw
