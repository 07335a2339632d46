#include "identity_probe.h"

#include "persistent_data_store.h"
#include "web_runtime.h"
#include "web_view.h"

#include "external/connection_rules.h"
#include "external/script_templates.h"

#include "platform/serial_queue.h"

#include <QCoreApplication>

#include <cstdio>

namespace fw {
namespace {

// RFC 6761 reserves ".invalid" for names that never resolve: the page is
// loaded from text, never from the network.
constexpr const char* kFixtureHost = "identity-probe.fernwhistle.invalid";
constexpr const char* kCookieName = "fernwhistle_acceptance";

QString fixtureOrigin()
{
    return QStringLiteral("https://") + QLatin1String(kFixtureHost);
}

} // namespace

AcademicIdentityFixtureDelegate::AcademicIdentityFixtureDelegate(QString actionText, Clock& clock)
    : c(fixtureConnection()), action(std::move(actionText)), m_clock(clock)
{
}

AcademicIdentityFixtureDelegate::~AcademicIdentityFixtureDelegate() = default;

Json AcademicIdentityFixtureDelegate::fixtureConnection()
{
    return Json{{"id", "Fernwhistle-identity-acceptance-only"},
                {"reader_kind", "generic"},
                {"allowed_origin", fixtureOrigin().toStdString()}};
}

QString AcademicIdentityFixtureDelegate::fixtureHost()
{
    return QLatin1String(kFixtureHost);
}

void AcademicIdentityFixtureDelegate::runIdentityProbe()
{
    if (!ensureWebRuntime()) {
        finishIdentityCheck(false);
        return;
    }
    if (action == QLatin1String("delete")) {
        clearPersistentDataStore(c, [this](bool cleared) { finishIdentityCheck(cleared); });
        return;
    }
    m_store = persistentDataStore(c);
    if (!m_store->isPersistent()) {
        finishIdentityCheck(false);
        return;
    }
    const QString origin = fixtureOrigin();
    web = std::make_unique<WebView>(
        m_store,
        [origin](const NavigationRequest& request, PolicyAnswer answer) {
            answer(httpsOrigin(request.url.toString()) == std::optional<QString>(origin));
        },
        m_clock);
    web->setCallbacks({[this](LoadOutcome outcome, const QUrl&) {
                           if (outcome == LoadOutcome::Finished)
                               checkFixtureMarkers();
                       },
                       {}});
    web->loadHTML(QStringLiteral("<h1>Isolated identity acceptance</h1>"), QUrl(origin + QStringLiteral("/check")));
    m_timeout = m_clock.schedule(std::chrono::seconds(15), false, [this] { finishIdentityCheck(false); });
}

void AcademicIdentityFixtureDelegate::checkFixtureMarkers()
{
    // The view answers even once it has gone with this delegate.
    std::weak_ptr<bool> alive = m_alive;
    if (action == QLatin1String("write")) {
        web->evaluate(scriptTemplate(ScriptTemplate::IdentityMarkerWrite), true, [this, alive](ScriptResult result) {
            if (alive.lock())
                writeFixtureCookie(result.ok && result.value == Json(true));
        });
    } else if (action == QLatin1String("read")) {
        web->evaluate(scriptTemplate(ScriptTemplate::IdentityMarkerRead), true, [this, alive](ScriptResult result) {
            if (alive.lock())
                checkFixtureCookie(result.ok && result.value == Json(true));
        });
    } else {
        finishIdentityCheck(false);
    }
}

void AcademicIdentityFixtureDelegate::writeFixtureCookie(bool scriptSucceeded)
{
    if (!scriptSucceeded) {
        finishIdentityCheck(false);
        return;
    }
    // A host-only cookie: its domain is the fixture host itself, no dot.
    const BrowserCookie cookie{QLatin1String(kCookieName), QStringLiteral("inert"), fixtureHost(), QStringLiteral("/"),
                               true, false, m_clock.now().addSecs(3600)};
    m_store->addCookie(cookie, [this](bool added) {
        if (added)
            finishIdentityCheckLater();
        else
            finishIdentityCheck(false);
    });
}

void AcademicIdentityFixtureDelegate::checkFixtureCookie(bool scriptSucceeded)
{
    m_store->allCookies([this, scriptSucceeded](std::optional<std::vector<BrowserCookie>> cookies) {
        bool found = false;
        for (const BrowserCookie& cookie : cookies.value_or(std::vector<BrowserCookie>{})) {
            if (cookie.name == QLatin1String(kCookieName) && cookie.domain == fixtureHost()) {
                found = true;
                break;
            }
        }
        finishIdentityCheck(scriptSucceeded && found);
    });
}

void AcademicIdentityFixtureDelegate::finishIdentityCheckLater()
{
    // Gives the network process time to put the cookie in its database.
    m_later = m_clock.schedule(std::chrono::seconds(2), false, [this] { finishIdentityCheck(true); });
}

void AcademicIdentityFixtureDelegate::finishIdentityCheck(bool success)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timeout.reset();
    m_later.reset();
    try {
        const std::string line = Json{{"browser_identity_check_success", success}}.dump() + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    } catch (const std::exception&) {
    }
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

int runIdentityBrowserProbe(int argc, char** argv, const QString& action)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Fernwhistle"));
    QCoreApplication::setOrganizationName(QStringLiteral("Fernwhistle"));
    int status = 0;
    {
        AcademicIdentityFixtureDelegate delegate(action);
        QMetaObject::invokeMethod(&app, [&delegate] { delegate.runIdentityProbe(); }, Qt::QueuedConnection);
        status = QCoreApplication::exec();
    }
    return finishQueuedWork(status);
}

} // namespace fw
