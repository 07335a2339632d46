#include "interface_self_checks.h"

#include "app/first_run/canvas_connection.h"
#include "core/platform_error.h"
#include "core/store/whistle_store.h"
#include "platform/secure_file.h"

#include <QDir>
#include <QPointer>

namespace fw {
namespace {

const QString kTesting = QStringLiteral("FERNWHISTLE_TESTING");
const QString kCheckURL = QStringLiteral("FERNWHISTLE_CHECK_URL");
const QString kCheckToken = QStringLiteral("FERNWHISTLE_CHECK_TOKEN");

SelfCheckEnd passed(const char* line)
{
    return {0, QString::fromUtf8(line), {}};
}

SelfCheckEnd failed(const QString& why)
{
    return {1, {}, why};
}

} // namespace

QList<LaunchFlagAction> launchFlagActions(const ProgramArguments& arguments, const QProcessEnvironment& environment,
                                          bool dailyWritesEnabled)
{
    QList<LaunchFlagAction> actions;
    if (dailyWritesEnabled && arguments.contains(QStringLiteral("--credential-authorize")))
        actions.append(LaunchFlagAction::CredentialAuthorize);
    if (dailyWritesEnabled && arguments.value(QStringLiteral("--external-connect")))
        actions.append(LaunchFlagAction::ExternalConnect);
    if (arguments.contains(QStringLiteral("--beta-ui-check")))
        actions.append(LaunchFlagAction::UICheck);
    if (arguments.contains(QStringLiteral("--beta-connect-check")) && environment.value(kTesting) == QStringLiteral("1"))
        actions.append(LaunchFlagAction::ConnectCheck);
    if (arguments.contains(QStringLiteral("--test-refresh")))
        actions.append(LaunchFlagAction::TestRefresh);
    return actions;
}

void runUISelfCheck(WhistleStore& store, const QProcessEnvironment& environment, const ViewRenderer& render,
                    const SelfCheckFinish& finish)
{
    const QDir cache(store.project() + QStringLiteral("/cache"));
    if (!createMissingPrivateFolders(cache.path()))
        return finish(failed(QStringLiteral("cannot create the folder ") + cache.path()));
    const QSize size(1040, 800);

    if (store.setupNeeded()) {
        if (!store.main().isEmpty() || !store.courses().isEmpty())
            return finish(failed(QStringLiteral("a project that needs setup already holds tasks or courses")));
        store.setSetupURL(environment.value(kCheckURL));
        store.setSetupToken(environment.value(kCheckToken));
        if (!render(cache.filePath(QStringLiteral("setup-check.png")), size))
            return finish(failed(QStringLiteral("the first-run screen could not be rendered")));
        return finish(passed(kUICheckSetupLine));
    }
    for (const Page page : allPages) {
        store.setPage(page);
        const QString name = QStringLiteral("page-") + pageTitle(page) + QStringLiteral(".png");
        if (!render(cache.filePath(name), size))
            return finish(failed(QStringLiteral("the page could not be rendered: ") + name));
    }
    finish(passed(kUICheckPagesLine));
}

FirstRunConnectionCheck::FirstRunConnectionCheck(WhistleStore& store, const QProcessEnvironment& environment,
                                                 Hooks hooks)
    : m_store(store), m_url(environment.value(kCheckURL)), m_token(environment.value(kCheckToken)),
      m_hooks(std::move(hooks))
{
    if (!m_hooks.connect)
        m_hooks.connect = connectCanvas;
}

FirstRunConnectionCheck::~FirstRunConnectionCheck() = default;

void FirstRunConnectionCheck::start()
{
    if (!m_store.setupNeeded())
        return end(failed(QStringLiteral("the project is already set up")));

    // A malformed address, then the right address without a token: both are
    // refused at once, with a message and without starting a connection.
    m_store.setSetupURL(QStringLiteral("not a valid address"));
    m_store.setSetupToken(QString());
    m_hooks.connect(m_store);
    if (!m_store.setupMessage() || m_store.connecting())
        return end(failed(QStringLiteral("a malformed address was not refused")));
    m_store.setSetupURL(m_url);
    m_hooks.connect(m_store);
    if (!m_store.setupMessage() || m_store.connecting())
        return end(failed(QStringLiteral("a missing token was not refused")));

    m_store.setSetupToken(m_token);
    m_hooks.connect(m_store);
    m_timer = m_store.clock().schedule(kPollInterval, true, [this] { tick(); });
}

void FirstRunConnectionCheck::tick()
{
    if (m_finished || m_deciding)
        return;
    ++m_ticks;
    if (!m_store.connecting() && !m_store.setupNeeded() && !m_store.scheduleBusy())
        return decide();
    if (m_ticks >= kTimeoutTicks)
        end({1, QString::fromUtf8(kConnectCheckTimeoutLine), {}});
}

void FirstRunConnectionCheck::decide()
{
    // The installation ends (scheduleBusy false) before the store has
    // reloaded the configuration with the agent's label and probed whether
    // the agent is loaded: reload and probe now rather than read a value
    // that is still on its way.
    m_deciding = true;
    m_store.startLoad([this] { m_store.refreshAutomaticStatus([this] { decideProbed(); }); });
}

void FirstRunConnectionCheck::decideProbed()
{
    m_deciding = false;
    if (m_store.courses().isEmpty())
        return end(failed(QStringLiteral("the connected project holds no course")));
    if (!m_store.setupToken().isEmpty())
        return end(failed(QStringLiteral("the token was not cleared after the connection")));
    if (!m_store.automaticEnabled())
        return end(failed(QStringLiteral("automatic sync was not switched on")));
    try {
        if (m_hooks.removeBackgroundJobs)
            m_hooks.removeBackgroundJobs(m_store.project());
    } catch (const PlatformError& error) {
        return end(failed(QStringLiteral("the background jobs could not be removed: ") + error.localizedDescription()));
    }
    end(passed(kConnectCheckPassLine));
}

void FirstRunConnectionCheck::end(const SelfCheckEnd& result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer.reset();
    if (m_hooks.finish)
        m_hooks.finish(result);
}

namespace {

JsonList registryConnections(const WhistleStore& store)
{
    return dictionaryArrayValue(store.externalDocument(), "connections");
}

} // namespace

void runExternalConnectAction(WhistleStore& store, const QString& id)
{
    QPointer<WhistleStore> weak(&store);
    store.startLoad([weak, id] {
        if (!weak)
            return;
        weak->setPage(Page::Settings);
        for (const Json& connection : registryConnections(*weak)) {
            if (stringValue(connection, "id") == id)
                return weak->externalController().openExternalConnection(connection, false);
        }
    });
}

void runCredentialRecoveryAction(WhistleStore& store, QQmlEngine* engine, ExternalCredentialRecovery::Services services,
                                 std::function<void(std::unique_ptr<ExternalCredentialRecovery>)> keep)
{
    QPointer<WhistleStore> weak(&store);
    QPointer<QQmlEngine> weakEngine(engine);
    store.startLoad([weak, weakEngine, services = std::move(services), keep = std::move(keep)] {
        if (!weak)
            return;
        weak->setPage(Page::Settings);
        auto model = std::make_unique<ExternalCredentialRecovery>(registryConnections(*weak), services);
        model->onFreshConnection = [weak](const Json& connection) {
            if (weak)
                weak->externalController().startFreshExternalConnection(connection);
        };
        model->onChange = [weak](const QString& message) {
            if (!weak)
                return;
            weak->setExternalMessage(message);
            weak->startLoad();
        };
        ExternalCredentialRecovery& shown = *model;
        keep(std::move(model));
        if (weakEngine)
            showCredentialRecovery(shown, weakEngine);
    });
}

void runFastRefreshCheck(WhistleStore& store, const SelfCheckFinish& finish)
{
    QPointer<WhistleStore> weak(&store);
    store.startLoad([weak, finish] {
        if (!weak)
            return;
        weak->startEngineSync(false, false, QStringLiteral("app"), [weak, finish](bool ok) {
            if (!weak)
                return;
            const WhistleStore& store = *weak;
            if (!ok)
                return finish(failed(QStringLiteral("the fast refresh failed: ") + store.error().value_or(QString())));
            if (store.generation().isEmpty() || store.busy() || !store.justSynced() || store.error())
                return finish(failed(QStringLiteral("the fast refresh left the store in an unexpected state")));
            finish(passed(kRefreshCheckPassLine));
        });
    });
}

} // namespace fw
