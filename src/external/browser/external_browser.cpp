/*
 * Signs in to a course platform in web views, restores a kept session before the first load and
 * reports one outcome. start() goes through loadSavedSessionState or straight to
 * restoreSessionAndLoad, then restoreLaunchCookies and loadEntryAfterRestore; a failed access
 * reaches handleAccessFailure, which may retry the entry page or fill a saved sign-in before
 * finish. Vault work runs on a background queue and returns to the main thread, where m_alive and
 * m_finished decide whether its answer still counts. The sign-in steps share m_policy, which holds
 * the login proof, the accepted origins and a captured password.
 */
#include "external_browser.h"

#include "core/assign_if_changed.h"

#include "persistent_data_store.h"
#include "web_store.h"

#include "external/connection_rules.h"
#include "external/course_context.h"
#include "external/course_context_receipt.h"
#include "external/engine_source_action.h"
#include "external/external_session_vault.h"
#include "external/official_launch_receipt.h"
#include "external/platform_rules.h"
#include "external/saved_platform_password.h"
#include "external/session_snapshot.h"
#include "external/script_templates.h"

#include "core/regex_search.h"
#include "core/write_gate.h"
#include "platform/serial_queue.h"

namespace fw {
namespace {

constexpr std::size_t kMaxDiagnostics = 80;
constexpr std::size_t kMaxPlatformFrames = 8;

const QString kInitialMessage = QStringLiteral(
    "请在下面的官方页面登录；Fernwhistle 不读取或保存密码。完成后打开本课程的学生成绩列表。");
const QString kGenericMessage = QStringLiteral(
    "请在官方页面完成登录。默认只保留本机登录状态，不保存密码；学校验证由你本人完成。");
const QString kAssessmentMessage = QStringLiteral(
    "该官方入口与测验相关，已停止自动打开。请使用课程中已确认安全的入口；不会开始任何测验。");
const QString kCaptureFirstMessage = QStringLiteral("请先在官方登录表单填好登录信息，再选择记住；不要发到聊天。");
const QString kRememberedMessage = QStringLiteral(
    "已选择记住本次平台登录。请在网页正常登录；课程连接核验成功后才会安全保存。");
const QString kCannotRememberMessage = QStringLiteral("无法安全保存此登录，请使用学校登录或手动登录。");

// The failures after which a background run may open the entry page once more. A timeout is not
// among them and ends the run.
const QStringList kRetryableFailures{QStringLiteral("authentication_required"), QStringLiteral("unsupported_page"),
                                     QStringLiteral("course_access_required")};

bool contractFlag(const Json& connection, std::string_view key)
{
    return strictBoolValue(member(officialLaunchContract(connection), key));
}

BrowserCookie cookieFromRecord(const Json& record)
{
    BrowserCookie cookie;
    cookie.name = stringValue(record, "name");
    cookie.value = stringValue(record, "value");
    cookie.domain = stringValue(record, "domain");
    cookie.path = stringValue(record, "path");
    // Restored cookies are sent over https alone, whatever the record says about it.
    cookie.secure = true;
    cookie.httpOnly = strictBoolValue(member(record, "httpOnly"));
    const Json* expires = member(record, "expires");
    // Records keep the expiry in seconds, possibly with a fraction, and Qt wants milliseconds:
    // 1700000000.5 becomes 1700000000500. Without a number the cookie's expiry keeps its default.
    if (expires && expires->is_number())
        cookie.expires = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(expires->get<double>() * 1000.0), Qt::UTC);
    return cookie;
}

} // namespace

ExternalBrowserServices ExternalBrowserServices::real()
{
    ExternalBrowserServices services;
    services.readVaultItem = [](const QString& account) { return ExternalSessionVault::readVaultItem(account, false); };
    services.saveVaultItem = [](const Json& record, const QString& account) {
        ExternalSessionVault::saveVaultItem(record, account);
    };
    // The qualifier is needed: inside this class the plain name would mean the data member being
    // assigned.
    services.readSavedPassword = [](const Json& connection) { return fw::readSavedPassword(connection); };
    services.externalWritesEnabled = [](const ExternalRuntime& runtime) { return dailyWritesEnabled(runtime.project); };
    services.runEngineSourceAction = [](const ExternalRuntime& runtime, const Json& request,
                                        std::function<void(bool)> completion) {
        // The text that comes with the outcome is dropped; the browser acts on success or failure
        // alone.
        fw::runEngineSourceAction(runtime, request,
                              [completion = std::move(completion)](bool ok, const QString&) { completion(ok); });
    };
    return services;
}

ExternalBrowser::ExternalBrowser(Json connection, bool interactive, std::shared_ptr<WebStore> dataStore,
                                 bool courseIndex, bool isolated, bool freshLogin, ExternalBrowserServices services,
                                 Clock& clock)
    : m_connection(std::move(connection)),
      m_interactive(interactive),
      m_courseIndex(courseIndex),
      m_freshLogin(freshLogin),
      m_allowLaunchPersistence(!isolated),
      m_services(std::move(services)),
      m_clock(clock),
      m_message(kInitialMessage)
{
    // The lasting store is used just for a generic connection that is neither isolated nor a fresh
    // login, and a store passed in is then ignored. Otherwise the passed store is used, or an
    // ephemeral one when there is none, so a fresh login does not start from the lasting store's
    // cookies.
    if (isGeneric() && !isolated && !freshLogin)
        m_store = persistentDataStore(m_connection);
    else
        m_store = dataStore ? std::move(dataStore) : WebStore::ephemeral();

    m_web = std::make_unique<WebView>(m_store, nullptr, m_clock);
    // A background run has no user to open windows, so the contract must allow automatic launching
    // for them to open by themselves.
    m_web->setOpenWindowsAutomatically(m_interactive || contractFlag(m_connection, "automatic_launch_allowed"));
    wireView(*m_web);

    m_policy.authOrigins = allowedAuthenticationOrigins(m_connection);
    const QString launchOrigin = stringValue(officialLaunchContract(m_connection), "launch_origin");
    // Where the platform is reached through a launch from another site, that site's origin has to
    // count as a sign-in origin too, or background loading of an entry page there would be refused
    // in loadEntryAfterRestore.
    if (contractFlag(m_connection, "requires_canvas_session") && !launchOrigin.isEmpty())
        m_policy.authOrigins.insert(launchOrigin);
    if (isGeneric())
        m_message = kGenericMessage;
}

ExternalBrowser::~ExternalBrowser()
{
    // Web views may still be waiting for an answer to a navigation decision, so they get one
    // before the members go away.
    answerPendingDecisions();
}

bool ExternalBrowser::isGeneric() const
{
    return stringValue(m_connection, "reader_kind") == QLatin1String("generic");
}

// Runs a step later on the main thread if the browser still exists then. The weak pointer is
// tested on that thread right before the step, which holds as long as the browser is also
// destroyed there; otherwise it could vanish between test and step.
void ExternalBrowser::onMainThread(std::function<void(ExternalBrowser&)> step)
{
    std::weak_ptr<bool> alive = m_alive;
    runOnMainThread([this, alive, step = std::move(step)] {
        if (alive.lock())
            step(*this);
    });
}

void ExternalBrowser::setCanRememberLogin(bool value)
{
    // assignIfChanged answers false when the value was already set, so bindings are told of real
    // changes only. The two setters below work the same way.
    if (!assignIfChanged(m_canRememberLogin, value))
        return;
    Q_EMIT canRememberLoginChanged();
}

void ExternalBrowser::setMessage(const QString& value)
{
    if (!assignIfChanged(m_message, value))
        return;
    Q_EMIT messageChanged();
}

void ExternalBrowser::setChecking(bool value)
{
    if (!assignIfChanged(m_checking, value))
        return;
    Q_EMIT checkingChanged();
}

// A null view means that no particular window is active; the sign-in steps then fall back to the
// main view. The pointer does not own the view.
void ExternalBrowser::setActiveWeb(WebView* view)
{
    // Announced even when the shown view stays: the list may have changed.
    m_activeWeb = view;
    Q_EMIT webViewsChanged();
}

// The main view comes first, then the child windows. The pointers are borrowed and last as long as
// m_web and m_children keep the views.
std::vector<WebView*> ExternalBrowser::allWebViews() const
{
    std::vector<WebView*> views{m_web.get()};
    for (const auto& child : m_children)
        views.push_back(child.get());
    return views;
}

void ExternalBrowser::start(const std::optional<Json>& session, const std::optional<QUrl>& url)
{
    // An entry that leads to an assessment is stopped before anything is loaded. An interactive
    // browser stays open with the message, while a background run must finish so that its caller
    // gets an answer.
    if (isGeneric() && contractFlag(m_connection, "assessment_entry")) {
        setMessage(kAssessmentMessage);
        recordLaunchState(QStringLiteral("UNSAFE_ASSESSMENT_ENTRY"));
        if (!m_interactive)
            finish(std::nullopt, QStringLiteral("unsafe_assessment_entry"));
        return;
    }
    // Isolated and fresh-login browsers skip the vault and the stored receipt, so nothing from an
    // earlier sign-in steers them; they still use what the caller passed as session.
    if (m_allowLaunchPersistence && !m_freshLogin)
        loadSavedSessionState(session, url);
    else
        restoreSessionAndLoad(session, url, {});
}

// Ends the run once. Later calls change nothing, except that a failure of a generic connection is
// still added to the launch states, in upper case: "timeout" becomes "TIMEOUT".
void ExternalBrowser::finish(const std::optional<Json>& result, const QString& failure)
{
    if (!result && isGeneric())
        recordLaunchState(failure.toUpper());
    if (m_finished)
        return;
    // Set before the steps below, so that a second finish reached from one of them returns at once
    // instead of reporting twice.
    m_finished = true;
    m_timeout.reset();
    m_inspectionTimeout.reset();
    answerPendingDecisions();
    for (WebView* view : allWebViews())
        view->stopLoading();
    if (!m_interactive) {
        // The callback is moved to a local before the call, so it stays valid even if it destroys
        // this browser. Nothing after the call touches a member, and this must stay so.
        auto call = std::move(completion);
        completion = nullptr;
        if (call)
            call(result, failure);
    } else if (completion) {
        completion(result, failure);
    }
}

// Adds one event to the bounded list and passes it to the listener. The fixed fields are written
// after the details, so a detail named "event", "time" or "reader_mode" is replaced.
void ExternalBrowser::recordDiagnostic(const QString& event, const WebView* view, const Json& details)
{
    Json record = details.is_object() ? details : Json::object();
    record["event"] = event.toStdString();
    record["time"] = internetDateTimeText(m_clock.now()).toStdString();
    record["reader_mode"] = m_interactive ? "interactive" : "background";
    if (view)
        record["view"] = view == m_web.get() ? "main" : "child";
    m_diagnostics.push_back(record);
    // Drops from the front, keeping the newest 80: the 81st record pushes out the first.
    if (m_diagnostics.size() > kMaxDiagnostics)
        m_diagnostics.erase(m_diagnostics.begin(), m_diagnostics.end() - kMaxDiagnostics);
    // The listener gets the local record rather than the list's element, so it may cause further
    // diagnostics without invalidating what it reads.
    if (onDiagnostic)
        onDiagnostic(record);
}

void ExternalBrowser::recordLaunchState(const QString& state)
{
    // Just direct repeats are dropped: the states A, A, B, A are kept as A, B, A.
    if (!m_launchStates.isEmpty() && m_launchStates.last() == state)
        return;
    m_launchStates.push_back(state);
    recordDiagnostic(QStringLiteral("launch_state"), nullptr, Json{{"state", state.toStdString()}});
}

void ExternalBrowser::recordPlatformFrame(const WebView& view, const AnnouncedFrame& frame)
{
    // The agent reports its own address and origin from the program's
    // world; the origin must be https on the address's own host.
    const QUrl origin(frame.origin, QUrl::StrictMode);
    if (frame.url.host().isEmpty() || origin.scheme() != QLatin1String("https")
        || origin.host().toLower() != frame.url.host().toLower())
        return;
    if (!isAllowedPlatformOrigin(frame.url, m_connection))
        return;
    // A frame that announces itself again, same view and same address, replaces its older entry
    // and moves to the end as the newest.
    std::erase_if(m_platformFrames, [&](const PlatformFrame& kept) {
        return kept.view == &view && kept.frame.url == frame.url;
    });
    m_platformFrames.push_back(PlatformFrame{&view, frame});
    // With a ninth frame the one announced longest ago goes, so a page cannot grow the list by
    // announcing more and more addresses.
    if (m_platformFrames.size() > kMaxPlatformFrames)
        m_platformFrames.erase(m_platformFrames.begin());
}

bool ExternalBrowser::isTrustedInteractiveRedirect(const QString& priorOrigin, const QUrl& target,
                                                   const QSet<QString>& authOrigins,
                                                   const QSet<QString>& pendingAuthOrigins, const QString& method,
                                                   int navigationType)
{
    // The qualifier picks the free function. Without it the call would find this member and
    // recurse without end; the next two forwarders need it for the same reason.
    return fw::isTrustedInteractiveRedirect(priorOrigin, target, authOrigins, pendingAuthOrigins, method,
                                            navigationType);
}

bool ExternalBrowser::isForeignSubframeNavigation(const QUrl& target, std::optional<bool> targetIsMainFrame,
                                                  const Json& connection, const QSet<QString>& authOrigins,
                                                  const QSet<QString>& pendingAuthOrigins)
{
    return fw::isForeignSubframeNavigation(target, targetIsMainFrame, connection, authOrigins, pendingAuthOrigins);
}

std::optional<QString> ExternalBrowser::strippedPageURL(const QUrl& url)
{
    return fw::strippedPageURL(url);
}

// Reads the vault and the receipt off the main thread, then continues there with
// restoreSessionAndLoad. The task works on copies of the connection and services and does not
// touch the browser until the guard on the main thread has passed. The clock is borrowed and has
// to outlive the task.
void ExternalBrowser::loadSavedSessionState(const std::optional<Json>& session, const std::optional<QUrl>& url)
{
    const Json connection = m_connection;
    const ExternalBrowserServices services = m_services;
    Clock* clock = &m_clock;
    std::weak_ptr<bool> alive = m_alive;
    runOnGlobalQueue([this, alive, connection, services, clock, session, url] {
        const auto key = officialLaunchReceiptKey(connection);
        Json launch = Json::object();
        if (key) {
            try {
                launch = services.readVaultItem(*key);
            } catch (...) {
                // An unreadable vault item counts as no kept launch session: the run goes on and
                // may simply have to sign in again.
                launch = Json::object();
            }
        }
        const JsonList launchCookies = restorableLaunchCookies(launch, connection, clock->now());
        const Json receipt = loadCourseContextReceipt(connection);
        runOnMainThread([this, alive, key, launchCookies, receipt, session, url] {
            // The browser may have been destroyed or finished while the vault was read; loading
            // then would start a page for a run that is over.
            if (!alive.lock() || m_finished)
                return;
            m_storedContextReceipt = receipt;
            if (key)
                recordDiagnostic(QStringLiteral("official_session_restored"), nullptr,
                                 Json{{"available", !launchCookies.empty()}});
            recordDiagnostic(QStringLiteral("course_context_receipt_restored"), nullptr,
                             Json{{"available", !receipt.empty()},
                                  {"strategy", stdStringValue(receipt, "reentry_strategy")}});
            restoreSessionAndLoad(session, url, launchCookies);
        });
    });
}

void ExternalBrowser::restoreSessionAndLoad(const std::optional<Json>& session, const std::optional<QUrl>& url,
                                            const JsonList& launchCookies)
{
    const Json* challenge = session ? member(*session, "access_challenge") : nullptr;
    // Anything but an object clears the challenge, so one from an earlier restore does not linger.
    m_accessChallenge = challenge && challenge->is_object() ? std::optional<Json>(*challenge) : std::nullopt;
    if (isGeneric())
        recordLaunchState(contractFlag(m_connection, "requires_canvas_session") ? QStringLiteral("CANVAS_ENTRY_PENDING")
                                                                                 : QStringLiteral("OFFICIAL_DIRECT_ENTRY"));
    const Json* cookies = session ? member(*session, "cookies") : nullptr;
    // Counts the session's records as given, before the host and expiry checks, and without the
    // launch cookies.
    recordDiagnostic(QStringLiteral("session_restore_started"), nullptr,
                     Json{{"restored_cookie_count", cookies && cookies->is_array() ? cookies->size() : 0}});
    std::weak_ptr<bool> alive = m_alive;
    // The store is asked first so that restoring does not overwrite cookies it already has. No
    // answer is treated as an empty store.
    m_store->allCookies([this, alive, session, launchCookies, url](std::optional<std::vector<BrowserCookie>> present) {
        if (!alive.lock())
            return;
        restoreLaunchCookies(present.value_or(std::vector<BrowserCookie>{}), session, launchCookies, url);
    });
}

void ExternalBrowser::restoreLaunchCookies(const std::vector<BrowserCookie>& presentCookies,
                                           const std::optional<Json>& session, const JsonList& launchCookies,
                                           const std::optional<QUrl>& url)
{
    // The flag remembers the source of a record, because launch cookies are checked against the
    // launch host and session cookies against the platform's host.
    struct Entry {
        Json record;
        bool launch;
    };
    std::vector<Entry> entries;
    if (session) {
        if (const Json* cookies = member(*session, "cookies"); cookies && cookies->is_array()) {
            for (const Json& record : *cookies)
                entries.push_back({record, false});
        }
    }
    // Launch cookies come after the session's, so where the store is given the same cookie twice,
    // the launch one is handed over last.
    for (const Json& record : launchCookies)
        entries.push_back({record, true});

    const bool generic = isGeneric();
    const QString allowedHost = QUrl(stringValue(m_connection, "allowed_origin"), QUrl::StrictMode).host();
    const QString launchHost
        = QUrl(stringValue(officialLaunchContract(m_connection), "launch_origin"), QUrl::StrictMode).host();
    // In seconds, to compare with the records' expiry.
    const double nowSeconds = static_cast<double>(m_clock.now().toMSecsSinceEpoch()) / 1000.0;

    // Counts the cookie writes still outstanding; the entry load waits for all.
    auto outstanding = std::make_shared<int>(1);
    std::weak_ptr<bool> alive = m_alive;
    auto settle = [this, alive, outstanding, url, session] {
        if (--*outstanding != 0)
            return;
        // The last answer may arrive on another thread or after the browser is gone, so the load
        // moves to the main thread behind the guard.
        runOnMainThread([this, alive, url, session] {
            if (alive.lock())
                loadEntryAfterRestore(url, session);
        });
    };
    for (const Entry& entry : entries) {
        if (!entry.record.is_object())
            continue;
        // Just generic connections filter their records; for the others each record that is an
        // object goes to the store.
        if (generic) {
            const QString expectedHost = entry.launch ? launchHost : allowedHost;
            if (!cookieDomainCoversHost(stringValue(entry.record, "domain"), expectedHost))
                continue;
            // Dots are trimmed on both sides of the comparison, so ".example.edu" in a record
            // matches "example.edu" in the store.
            const QString domain = trimDots(stringValue(entry.record, "domain"));
            const QString name = stringValue(entry.record, "name");
            const QString path = stringValue(entry.record, "path");
            const bool present = std::any_of(presentCookies.begin(), presentCookies.end(), [&](const BrowserCookie& c) {
                return c.name == name && trimDots(c.domain) == domain && c.path == path;
            });
            // The store's own cookie wins over the saved one, which may be older and would undo a
            // newer sign-in.
            if (present)
                continue;
            const Json* expires = member(entry.record, "expires");
            // An expired cookie is left out. One without a numeric expiry cannot be judged and is
            // restored.
            if (expires && expires->is_number() && expires->get<double>() < nowSeconds)
                continue;
        }
        // Counted before the write starts, since its answer may come at once.
        ++*outstanding;
        m_store->addCookie(cookieFromRecord(entry.record), [settle](bool) { settle(); });
    }
    // Gives back the one the counter started with, which kept early answers from starting the load
    // inside the loop. With three cookies it rises to 4 and falls to 0 after three answers and
    // this call; with none, this call alone starts the load.
    settle();
}

// Picks the first address and opens it. An address from the caller comes first, then the receipt's
// course page, then the saved session's page for a connection that is not generic, and last the
// entry page.
void ExternalBrowser::loadEntryAfterRestore(const std::optional<QUrl>& url, const std::optional<Json>& session)
{
    const bool generic = isGeneric();
    bool direct = false;
    // The receipt must be usable now and name one of two strategies; with another strategy the run
    // begins at the entry page.
    if (generic && isUsableCourseContextReceipt(m_storedContextReceipt, m_connection, m_clock.now())) {
        const QString strategy = stringValue(m_storedContextReceipt, "reentry_strategy");
        direct = strategy == QLatin1String("DIRECT_STABLE_CONTEXT") || strategy == QLatin1String("SESSION_BOUND_CONTEXT");
    }
    QString address;
    if (url)
        address = url->toString(QUrl::FullyEncoded);
    else if (direct)
        address = stringValue(m_storedContextReceipt, "context_reference");
    else if (!generic && session)
        address = stringValue(*session, "url");
    else
        address = stringValue(m_connection, "entry_url");
    // Noted just when the receipt's address was really chosen; an explicit address overrides it
    // even if the receipt was usable.
    if (direct && !url) {
        m_contextReferenceAttempted = true;
        m_contextWasReentered = true;
        recordDiagnostic(QStringLiteral("course_context_direct_reentry"), nullptr, Json::object());
    }
    const QUrl target(address, QUrl::StrictMode);
    // The test for "https:" is case-sensitive and also turns away an empty address, as when the
    // connection has no entry page.
    if (!target.isValid() || target.scheme().isEmpty() || !address.startsWith(QLatin1String("https:"))) {
        handleAccessFailure(std::nullopt, QStringLiteral("authentication_required"));
        return;
    }
    if (!m_interactive) {
        const QString origin = httpsOrigin(address).value_or(QString());
        // In the background nobody sees where the page leads, so the first address must be the
        // generic entry page on an accepted sign-in origin, or a page of the platform itself. A
        // course index may open any address on an allowed platform origin; other runs need a page
        // that belongs to this connection.
        const bool mayOpen = (generic && address == stringValue(m_connection, "entry_url") && m_policy.authOrigins.contains(origin))
            || (m_courseIndex ? isAllowedPlatformOrigin(target, m_connection)
                              : isConnectionPlatformPage(target, m_connection));
        if (!mayOpen) {
            handleAccessFailure(std::nullopt, QStringLiteral("authentication_required"));
            return;
        }
    }
    if (session && !session->empty()) {
        const Json* auth = member(*session, "mathmatize_auth");
        if (auth && auth->is_object()) {
            const auto script = sessionRestoreScript(*auth, target, m_connection);
            if (!script) {
                handleAccessFailure(std::nullopt, QStringLiteral("authentication_required"));
                return;
            }
            // Has to be added before the load below, because a start script acts on pages that
            // begin loading afterwards.
            m_web->addMainFrameStartScript(*script);
            recordDiagnostic(QStringLiteral("owned_login_restore_prepared"), nullptr, Json::object());
        }
    }
    m_web->load(target, true, std::chrono::seconds(30));
    if (!m_interactive) {
        std::weak_ptr<bool> alive = m_alive;
        // Limits the whole background run, not one page. The retry in handleAccessFailure does not
        // restart it: if the first attempt fails after 20 seconds, the second has 25 left.
        // finish() drops the timer.
        m_timeout = m_clock.schedule(std::chrono::seconds(45), false, [this, alive] {
            if (alive.lock())
                handleAccessFailure(std::nullopt, QStringLiteral("timeout"));
        });
    }
}

// Decides what follows a failed access. For a generic background run with a saved sign-in, a first
// "authentication_required" reopens the entry page, a second one claims and fills the saved
// sign-in, and a third, after the fill, ends as "saved_login_invalid". An interactive run skips
// the recovery, since the user can sign in.
void ExternalBrowser::handleAccessFailure(const std::optional<Json>& result, const QString& failure)
{
    // A result, even with a failure beside it, is final and is not put at risk by a retry.
    if (result) {
        finish(result, failure);
        return;
    }
    if (!m_interactive) {
        const QString entry = stringValue(m_connection, "entry_url");
        const QUrl entryURL(entry, QUrl::StrictMode);
        if (isGeneric() && !m_officialRetryUsed && kRetryableFailures.contains(failure) && entryURL.isValid()
            && m_policy.authOrigins.contains(httpsOrigin(entry).value_or(QString()))) {
            // Set before the load, so that a failure of this second attempt cannot start a third.
            m_officialRetryUsed = true;
            setChecking(false);
            // Everything gathered on the first attempt is dropped. Old counters, visited pages or
            // a running inspection timer would otherwise cut the second attempt short.
            m_pendingReads = 0;
            m_genericNavigationSteps = 0;
            m_replayIndex = 0;
            m_genericPages.clear();
            m_genericVisited.clear();
            m_learnedSteps.clear();
            m_inspectionTimeout.reset();
            recordDiagnostic(QStringLiteral("official_entry_retry"), nullptr, Json::object());
            m_web->load(entryURL, true, std::chrono::seconds(20));
            return;
        }
        // The sign-in page must have been recognised as an ordinary login form, and the password
        // is tried once per run, since repeated wrong attempts can lock an account.
        if (failure == QLatin1String("authentication_required") && !m_passwordAttempted && !m_recoveringPassword
            && isGeneric() && !stringValue(m_connection, "password_credential_id").isEmpty()
            && stringValue(m_policy.loginProof, "kind") == QLatin1String("ordinary_login")) {
            claimSavedLogin();
            return;
        }
    }
    // The saved sign-in was filled and the platform still asks for one, so the more precise
    // failure is reported.
    if (m_recoveredWithPassword && failure == QLatin1String("authentication_required")) {
        finish(std::nullopt, QStringLiteral("saved_login_invalid"));
        return;
    }
    finish(std::nullopt, failure);
}

// Asks the engine for the right to use the saved sign-in before the password is read. Without a
// runtime there is nobody to ask, and the run ends with the original failure.
void ExternalBrowser::claimSavedLogin()
{
    if (!identityRuntime) {
        finish(std::nullopt, QStringLiteral("authentication_required"));
        return;
    }
    m_recoveringPassword = true;
    // Stays set after the recovery ends, unlike m_recoveringPassword, so handleAccessFailure does
    // not come back here.
    m_passwordAttempted = true;
    // The request carries identifiers only; the password itself stays in the vault.
    const Json request{{"action", "claim_saved_login"},
                       {"id", stdStringValue(m_connection, "id")},
                       {"credential_id", stdStringValue(m_connection, "credential_id")},
                       {"password_credential_id", stdStringValue(m_connection, "password_credential_id")}};
    // The claim goes through an action that changes data, so with writes off it is not attempted
    // and the sign-in counts as locked.
    if (m_services.externalWritesEnabled(*identityRuntime)) {
        std::weak_ptr<bool> alive = m_alive;
        m_services.runEngineSourceAction(*identityRuntime, request, [this, alive](bool succeeded) {
            if (alive.lock())
                handleSavedLoginClaim(succeeded);
        });
    } else if (!m_finished) {
        finish(std::nullopt, QStringLiteral("saved_login_locked"));
    }
}

void ExternalBrowser::handleSavedLoginClaim(bool claimed)
{
    // The 45-second limit may have ended the run while the engine was answering; the password is
    // then not read at all.
    if (m_finished)
        return;
    if (claimed)
        touchSavedPassword();
    else
        finish(std::nullopt, QStringLiteral("saved_login_locked"));
}

// Reads the saved password and stamps its use on a background queue, then fills it on the main
// thread. The stamp is stored first: if saving fails, the run ends and the password is not filled.
void ExternalBrowser::touchSavedPassword()
{
    const Json connection = m_connection;
    const ExternalBrowserServices services = m_services;
    // Taken here on the main thread, so the task needs neither the clock nor the browser.
    const QString stamp = internetDateTimeText(m_clock.now());
    std::weak_ptr<bool> alive = m_alive;
    runOnGlobalQueue([this, alive, connection, services, stamp] {
        try {
            Json record = services.readSavedPassword(connection);
            record["last_used_at"] = stamp.toStdString();
            services.saveVaultItem(record, stringValue(connection, "password_credential_id"));
            runOnMainThread([this, alive, record] {
                if (alive.lock())
                    fillSavedLogin(record);
            });
        } catch (...) {
            // Whatever went wrong, no text of it is kept: it may quote the record.
            runOnMainThread([this, alive] {
                if (alive.lock() && !m_finished)
                    finish(std::nullopt, QStringLiteral("keychain_unavailable"));
            });
        }
    });
}

// Fills the saved sign-in into the page now shown. The page may have moved on since the claim
// began, so its origin, and the form's own address and target, must equal what was stored with the
// password; one difference ends the run before the script gets the record.
void ExternalBrowser::fillSavedLogin(const Json& record)
{
    if (m_finished)
        return;
    WebView* target = m_activeWeb ? m_activeWeb : m_web.get();
    const auto origin = httpsOrigin(target->currentURL().toString(QUrl::FullyEncoded));
    if (!origin || *origin != stringValue(record, "login_origin")
        || stringValue(m_policy.loginProof, "login_url") != stringValue(record, "login_url")
        || stringValue(m_policy.loginProof, "action_url") != stringValue(record, "action_url")) {
        finish(std::nullopt, QStringLiteral("untrusted_auth_origin"));
        return;
    }
    const QUrl action(stringValue(record, "action_url"), QUrl::StrictMode);
    // Set before the script runs, because submitting the form starts a navigation to this address
    // that the policy has to recognise.
    m_policy.approvedLoginTarget = action.isValid() ? std::optional<QUrl>(action) : std::nullopt;
    m_recoveredWithPassword = true;
    std::weak_ptr<bool> alive = m_alive;
    // The identifier is kept instead of the pointer, since the view may be deleted before the
    // script answers.
    const WebViewId filled = idOf(*target);
    target->callFunction(scriptTemplate(ScriptTemplate::LoginForm),
                         loginFillPayload(m_connection, QStringLiteral("fill"), record), true,
                         [this, alive, filled](ScriptResult result) {
                             if (alive.lock())
                                 handleLoginFill(result, filled);
                         });
}

void ExternalBrowser::handleLoginFill(const ScriptResult& result, WebViewId view)
{
    // Cleared before the early return, or a closed window would leave the recovery marked as
    // running and handleAccessFailure would go on treating it so.
    m_recoveringPassword = false;
    // A window that closed before the fill answered proves nothing about
    // the saved sign-in; what became of it shows in the windows left.
    if (m_finished || !viewFor(view))
        return;
    if (result.ok && stringValue(result.value, "kind") == QLatin1String("login_requested")) {
        std::weak_ptr<bool> alive = m_alive;
        // Some pages sign in without a new page load, so the window is looked at again after three
        // seconds. If it is loading by then, this check leaves it alone.
        m_fillFollowUp = m_clock.schedule(std::chrono::seconds(3), false, [this, alive, view] {
            // The filled window may have closed itself meanwhile (a sign-in
            // window often does once signed in): its view is gone.
            WebView* filledView = alive.lock() && !m_finished ? viewFor(view) : nullptr;
            if (!filledView || filledView->isLoading())
                return;
            probePage(*filledView);
        });
        return;
    }
    finish(std::nullopt, QStringLiteral("saved_login_invalid"));
}

// Captures the filled form at the user's request. It does nothing in a background run, while an
// earlier capture is pending, or when the page was not recognised as an ordinary login form.
void ExternalBrowser::rememberLogin()
{
    if (!m_interactive || !m_canRememberLogin || m_policy.pendingPassword
        || stringValue(m_policy.loginProof, "kind") != QLatin1String("ordinary_login"))
        return;
    WebView* target = m_activeWeb ? m_activeWeb : m_web.get();
    std::weak_ptr<bool> alive = m_alive;
    const WebViewId captured = idOf(*target);
    // A window that closed before its form was read has nothing to keep.
    target->callFunction(scriptTemplate(ScriptTemplate::LoginForm),
                         loginFillPayload(m_connection, QStringLiteral("capture"), m_policy.loginProof), true,
                         [this, alive, captured](ScriptResult result) {
                             if (alive.lock() && viewFor(captured))
                                 handleLoginCapture(result);
                         });
}

// Turns the captured form into a pending record. Nothing is written to the vault here;
// takePendingPassword hands the record out later.
void ExternalBrowser::handleLoginCapture(const ScriptResult& result)
{
    if (m_finished)
        return;
    // The form may have been empty or replaced since it was recognised, so the user is asked to
    // fill it in first and may try again.
    if (!result.ok || !result.value.is_object()
        || stringValue(result.value, "kind") != QLatin1String("ordinary_login")) {
        setMessage(kCaptureFirstMessage);
        return;
    }
    Json record = result.value;
    record["kind"] = kSavedPasswordKind;
    record["source_id"] = stdStringValue(m_connection, "id");
    record["explicit_consent"] = true;
    record["created_at"] = internetDateTimeText(m_clock.now()).toStdString();
    record["last_used_at"] = nullptr;
    // Checked after the fields above are set, because the check judges the complete record against
    // the connection.
    if (!hasPasswordConsent(record, m_connection)) {
        setMessage(kCannotRememberMessage);
        return;
    }
    m_policy.pendingPassword = std::move(record);
    // A new capture starts as not submitted, so a mark from an earlier form cannot vouch for it.
    m_policy.pendingPasswordSubmitted = false;
    if (!m_rememberingLogin) {
        m_rememberingLogin = true;
        Q_EMIT rememberingLoginChanged();
    }
    // With a capture pending, rememberLogin would return at once, so the choice is withdrawn.
    setCanRememberLogin(false);
    setMessage(kRememberedMessage);
}

std::optional<Json> ExternalBrowser::takePendingPassword()
{
    // A password that was captured but whose form was not submitted is not handed out. It is
    // discarded below all the same, so a second call returns nothing in either case.
    std::optional<Json> value = m_policy.pendingPasswordSubmitted ? m_policy.pendingPassword : std::nullopt;
    m_policy.pendingPassword.reset();
    m_policy.pendingPasswordSubmitted = false;
    if (m_rememberingLogin) {
        m_rememberingLogin = false;
        Q_EMIT rememberingLoginChanged();
    }
    return value;
}

} // namespace fw
