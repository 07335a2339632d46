/*
 * Makes the usage-statistics and announcement clients, publishes them through process-wide setters
 * and withdraws them again on destruction. The constructor needs no window; startWithWindow comes
 * later and hooks the clients to the window, the language choice and the application's state.
 * Those events lead to the usage notice, which is held back while the language question is open,
 * and an important announcement comes after it. Callbacks that may outlive an object hold it
 * through QPointer, while those capturing `this` or a raw client are undone in the destructor.
 */
#include "product_services_launch.h"

#include "app/first_run/connection_telemetry.h"
#include "core/bundle_flag.h"
#include "core/json_document.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/bundle.h"
#include "platform/serial_queue.h"
#include "product/beta_usage_store.h"
#include "product/feedback_receiver.h"
#include "product/feedback_redaction.h"
#include "product/services/announcements/product_announcement_lifecycle.h"
#include "product/services/announcements/product_announcements.h"
#include "product/services/telemetry/product_telemetry_client.h"
#include "ui/main/views/product/product_announcement_window.h"
#include "ui/main/views/product/product_privacy_window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

namespace fw {
namespace {

// Seconds on a monotonic clock, for the announcement schedule.
double monotonicSeconds()
{
    // Started by the first call, so the values count from then and only their differences carry
    // meaning; 1,500,000,000 ns reads as 1.5.
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

QString infoText(const char* key, const QString& fallback)
{
    // A value of another type, such as a number, is not converted: it gives the fallback just as a
    // missing key does.
    const Json info = Bundle::infoDictionary();
    const Json* value = member(info, key);
    return value && value->is_string() ? stringValue(info, key) : fallback;
}

// The first-run connection's view of the usage-statistics client.
class TelemetryConnectionResults final : public ConnectionTelemetry {
public:
    explicit TelemetryConnectionResults(ProductTelemetryClient& client) : m_client(&client) {}
    void recordConnectionResult(const QString& outcome, const std::optional<QString>& failureKind) override
    {
        // An outcome text that maps to no ProductOutcome is dropped rather than recorded as a
        // failure.
        const std::optional<ProductOutcome> result = productOutcome(outcome);
        if (!m_client || !result)
            return;
        m_client->recordConnectionResult(*result, failureKind ? productFailure(*failureKind) : std::nullopt);
    }

private:
    // Becomes null when the client is deleted, so a result reported by someone still sharing this
    // adapter is ignored.
    QPointer<ProductTelemetryClient> m_client;
};

} // namespace

QString bundleShortVersion()
{
    return infoText("CFBundleShortVersionString", QStringLiteral("0.0.0"));
}

QString bundleVersionText()
{
    return infoText("CFBundleVersion", QStringLiteral("0"));
}

qint64 bundleBuildNumber()
{
    bool ok = false;
    // The whole text must be a decimal integer: "42" gives 42, while "1.2" fails to parse and
    // gives 0.
    const qint64 build = Bundle::infoString("CFBundleVersion").toLongLong(&ok, 10);
    return ok ? build : 0;
}

ProductServicesLaunch::ProductServicesLaunch(WhistleStore& store) : m_store(store)
{
    m_telemetry = std::make_unique<ProductTelemetryClient>(
        store.documentURL(QStringLiteral("product_telemetry")), ProductDeployment::loadBundled(), bundleShortVersion(),
        bundleVersionText(), true, store.clock(), redactOutgoingFeedbackText);
    // The setters receive plain pointers and ownership stays with m_telemetry, so the destructor
    // has to clear them before the client goes.
    ProductTelemetryClient::setCurrent(m_telemetry.get());
    FeedbackReceiver::setCurrent(m_telemetry.get());
    m_connectionResults = std::make_shared<TelemetryConnectionResults>(*m_telemetry);
    setConnectionTelemetry(m_connectionResults);
    // Sync receipts reach the client from the usage queue; the client only
    // queues the work on its own queue.
    setBetaSyncResultListener([client = m_telemetry.get()](const QString& id, const QString& kind, bool success) {
        // Kinds without a matching ProductSyncKind are skipped. The captured client is a raw
        // pointer, valid because the destructor removes this listener and drains the queue first.
        if (const std::optional<ProductSyncKind> syncKind = productSyncKind(kind))
            client->recordSyncResult(id, *syncKind, success ? ProductOutcome::success : ProductOutcome::failure);
    });
    // Recorded only once collection is on; otherwise as soon as the notice
    // is accepted.
    m_telemetry->recordLaunchEventsThenFlush();

    m_announcements = std::make_unique<ProductAnnouncements>(
        AnnouncementDeployment::loadBundled(), store.documentURL(QStringLiteral("product_announcements")),
        bundleShortVersion(), bundleBuildNumber(), store.clock(), monotonicSeconds, true);
    ProductAnnouncements::setCurrent(m_announcements.get());
    m_lifecycle = std::make_unique<ProductAnnouncementLifecycle>(*m_announcements);
}

ProductServicesLaunch::~ProductServicesLaunch()
{
    // These handlers capture `this` but are bound to the telemetry client, which is among the last
    // members destroyed; disconnecting first keeps a late signal from reaching members already
    // gone.
    QObject::disconnect(m_activation);
    QObject::disconnect(m_firstLanguage);
    // Built on a reference to the announcement client, so it goes first.
    m_lifecycle.reset();
    ProductAnnouncements::setCurrent(nullptr);
    // A receipt being handed on finishes before the client goes.
    setBetaSyncResultListener({});
    // Waiting comes after the listener is cleared; the other way round, a new receipt could still
    // pick up the old listener once the wait was over.
    betaUsageQueue().waitForIdle();
    setConnectionTelemetry({});
    // Another receiver may have been registered since, and that one is left in place.
    if (FeedbackReceiver::current() == m_telemetry.get())
        FeedbackReceiver::setCurrent(nullptr);
    ProductTelemetryClient::setCurrent(nullptr);
}

void ProductServicesLaunch::startWithWindow(QQuickWindow* window)
{
    m_window = window;
    QPointer<QQuickWindow> weakWindow(window);
    // The closure is stored in the client it refers to, so it holds the client and the window
    // weakly and does nothing once the client is gone.
    QPointer<ProductAnnouncements> client = m_announcements.get();
    client->onChange = [client, weakWindow] {
        if (client)
            ProductAnnouncementWindow::shared().presentImportantAnnouncement(client, weakWindow);
    };

    UILanguagePreference& language = UILanguagePreference::shared();
    if (languageQuestionOpen()) {
        // The notice follows the first language choice.
        m_firstLanguage = QObject::connect(&language, &UILanguagePreference::hasSavedChoiceChanged, m_telemetry.get(),
                                           [this, &language] {
                                               // A change that leaves no saved choice keeps the
                                               // connection, so a later choice still triggers the
                                               // notice.
                                               if (!language.hasSavedChoice())
                                                   return;
                                               // Makes the handler one-shot: later language changes
                                               // do not offer the notice from here.
                                               QObject::disconnect(m_firstLanguage);
                                               // The zero timer lets the other receivers of this
                                               // signal finish before the alert opens. With the
                                               // telemetry client as context, the call is dropped
                                               // if that client is destroyed first.
                                               QTimer::singleShot(0, m_telemetry.get(),
                                                                  [this] { presentUsageNoticeIfNeeded(); });
                                           });
    } else {
        presentUsageNoticeIfNeeded();
    }
    client->startAnnouncementPolling();
    m_activation = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, m_telemetry.get(),
                                    [this](Qt::ApplicationState state) {
                                        // Every state other than active counts as resigning,
                                        // whether inactive, hidden or suspended.
                                        if (state == Qt::ApplicationActive)
                                            applicationBecameActive();
                                        else
                                            applicationResignedActive();
                                    });
    // An activation that came before anyone listened still counts.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        applicationBecameActive();
}

bool ProductServicesLaunch::languageQuestionOpen() const
{
    // Asked afresh at each use, since setup and the saved choice both change while the program
    // runs. A project already set up answers false even with no language saved.
    return bundleFlag("FernwhistleStudentFacing") && m_store.setupNeeded()
        && !UILanguagePreference::shared().hasSavedChoice();
}

void ProductServicesLaunch::applicationBecameActive()
{
    m_telemetry->recordAppOpen();
    m_announcements->checkAnnouncementsIfDue();
    presentUsageNoticeIfNeeded();
    // Tested again here because presentUsageNoticeIfNeeded returns without telling the caller that
    // it held back.
    if (!languageQuestionOpen())
        ProductAnnouncementWindow::shared().presentImportantAnnouncement(m_announcements.get(), m_window);
}

void ProductServicesLaunch::applicationResignedActive()
{
    m_telemetry->markInactive();
}

void ProductServicesLaunch::presentUsageNoticeIfNeeded()
{
    if (languageQuestionOpen())
        return;
    // An important update waits behind the notice and follows its answer.
    QPointer<ProductTelemetryClient> telemetry = m_telemetry.get();
    // The callback runs once the alert reports back, when this object or the window may be gone,
    // so it captures weak pointers instead of `this`. If the notice is still required by then, it
    // presents no announcement.
    QPointer<ProductAnnouncements> announcements = m_announcements.get();
    QPointer<QQuickWindow> window = m_window;
    ProductPrivacyWindow::shared().showUsageNoticeAlert(telemetry, m_window, [telemetry, announcements, window] {
        if (telemetry && announcements && !telemetry->status().noticeRequired)
            ProductAnnouncementWindow::shared().presentImportantAnnouncement(announcements, window);
    });
}

} // namespace fw
