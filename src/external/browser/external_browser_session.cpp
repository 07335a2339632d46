// What the browser hands the connection controller after a reading: the
// secure cookies of the verified page's host, the page address, a pending
// access challenge and, for the practice platform whose sign-in lives in
// the page's storage, the captured sign-in record; only from the cookie
// store verified with the student's page. And the one course access code a
// generic platform may ask for, entered only into the page's one
// access-code form aimed at the connection's own origin.
#include "external_browser.h"

#include "web_store.h"

#include "external/platform_rules.h"
#include "external/script_templates.h"

namespace fw {

// The five export methods below all come through here and differ only in their two callbacks.
// unverified runs at once, before this call returns, when there is no verified store or exportable
// page; otherwise step later gets the snapshot, or nullopt if building it fails.
void ExternalBrowser::exportSession(SnapshotStep step, std::function<void()> unverified)
{
    if (!m_verifiedCookieStore || !hasExportableSession(m_verifiedPage, true, m_connection)) {
        unverified();
        return;
    }
    // Copied so that the cookies are matched with the page verified now, even if m_verifiedPage
    // changes while the store is being read.
    const QUrl page = *m_verifiedPage;
    std::weak_ptr<bool> alive = m_alive;
    m_verifiedCookieStore->allCookies(
        [this, alive, page, step = std::move(step)](std::optional<std::vector<BrowserCookie>> cookies) {
            // The browser may be destroyed while the store answers. No member may be touched then,
            // but step is still told, so its caller is not left waiting.
            if (!alive.lock()) {
                step(std::nullopt);
                return;
            }
            // A store that could not be read counts as one without cookies; sessionSnapshot then
            // decides whether a snapshot is possible.
            buildSessionSnapshot(cookies.value_or(std::vector<BrowserCookie>{}), page, step);
        });
}

void ExternalBrowser::exportSessionForConfirmation(SnapshotStep confirmVerifiedAccount)
{
    // Both endings reach the same callback, so nullopt covers a missing verified page as well as a
    // snapshot that failed.
    exportSession(confirmVerifiedAccount, [confirmVerifiedAccount] { confirmVerifiedAccount(std::nullopt); });
}

void ExternalBrowser::exportSessionForResult(SnapshotStep handleBackgroundSession,
                                             std::function<void(const QString& failure)> handleSessionResult)
{
    // Only a session missing from the start is reported as session_unavailable. A failure after
    // the cookies were requested reaches handleBackgroundSession as nullopt.
    exportSession(std::move(handleBackgroundSession), [handleSessionResult = std::move(handleSessionResult)] {
        handleSessionResult(QStringLiteral("session_unavailable"));
    });
}

void ExternalBrowser::exportSessionOrRefuse(ExternalBrowser& receiver, SnapshotStep handleLoginSession)
{
    // The refusal appears in receiver, which may be another browser than the one exporting. The
    // plain pointer is enough because exportSession runs this callback before it returns.
    ExternalBrowser* refused = &receiver;
    exportSession(std::move(handleLoginSession), [refused] { refused->refuseSessionExport(SessionExport::OrRefuse); });
}

void ExternalBrowser::exportSessionAfterRead(ExternalBrowser& receiver, SnapshotStep handleReplaySession,
                                             std::function<void(ExternalBrowser& reader)> becomeReader)
{
    ExternalBrowser* refused = &receiver;
    exportSession(std::move(handleReplaySession), [refused, becomeReader = std::move(becomeReader)] {
        // The refusal comes first because it clears the checking and finished flags; becomeReader
        // then takes over a receiver that is open for work again. It may be empty, and calling an
        // empty std::function would throw.
        refused->refuseSessionExport(SessionExport::AfterRead);
        if (becomeReader)
            becomeReader(*refused);
    });
}

void ExternalBrowser::exportSessionForCheck(SnapshotStep recordCheckResult)
{
    exportSession(recordCheckResult, [recordCheckResult] { recordCheckResult(std::nullopt); });
}

void ExternalBrowser::buildSessionSnapshot(const std::vector<BrowserCookie>& cookies, const QUrl& page,
                                           std::function<void(std::optional<Json>)> completion)
{
    const QString address = page.toString(QUrl::FullyEncoded);
    std::optional<Json> snapshot = sessionSnapshot(cookies, address, m_accessChallenge);
    // Other platforms are done with cookies, address and challenge, and a failed snapshot ends
    // here too. Only the practice platform goes on to a second wait, for the page's own record.
    if (!snapshot || stringValue(m_connection, "source_platform") != QLatin1String("Mathmatize")) {
        completion(std::move(snapshot));
        return;
    }
    // The practice platform's sign-in is read only from the verified page
    // itself, in its main frame.
    WebView* verified = viewFor(m_verifiedWeb);
    // A page verified inside a sub-frame, or one whose view has closed, gives no snapshot at all,
    // not one with cookies alone.
    if (!verified || m_verifiedFrame) {
        completion(std::nullopt);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    verified->evaluate(sessionCaptureScript(), true,
                       [this, alive, page, snapshot = std::move(*snapshot), completion](ScriptResult capture) {
                           if (!alive.lock()) {
                               completion(std::nullopt);
                               return;
                           }
                           attachPracticeSignIn(capture, page, snapshot, completion);
                       });
}

void ExternalBrowser::attachPracticeSignIn(const ScriptResult& capture, const QUrl& page, Json snapshot,
                                           std::function<void(std::optional<Json>)> completion)
{
    // The restore script is built only as a test and then dropped: a record that could not be
    // restored for this page and connection is not handed over.
    if (capture.ok && capture.value.is_object() && sessionRestoreScript(capture.value, page, m_connection)) {
        snapshot["mathmatize_auth"] = capture.value;
        snapshot["url"] = practiceSnapshotURL(page.toString(QUrl::FullyEncoded)).toStdString();
        recordDiagnostic(QStringLiteral("owned_login_state_captured"), nullptr, Json::object());
        completion(std::move(snapshot));
        return;
    }
    recordDiagnostic(QStringLiteral("owned_login_state_unavailable"), nullptr, Json::object());
    completion(std::nullopt);
}

// The same script runs twice. This first run passes an empty code and only asks for the form's
// target; submitAccessCode checks that target and runs the script again with the real code.
// m_accessChallenge must be set before the call.
void ExternalBrowser::probeAccessCode(WebView& view)
{
    m_accessChallengeAttempted = true;
    const WebViewId asked = idOf(view);
    const ViewBoundWait::Number probe = m_accessProbe.begin(asked);
    // Copied so that the second run uses the same challenge as this one, whatever happens to the
    // member meanwhile.
    const Json challenge = *m_accessChallenge;
    runPageScript(view, std::nullopt, QString(), scriptTemplate(ScriptTemplate::AccessCode),
                  Json{{"origin", stdStringValue(challenge, "origin")}, {"code", ""}, {"approvedTarget", ""}},
                  [this, probe, asked, challenge](ScriptResult result) {
                      // Its window or page went first, and the try with them.
                      if (!m_accessProbe.take(probe))
                          return;
                      if (WebView* still = viewFor(asked))
                          submitAccessCode(result, *still, challenge);
                  });
}

void ExternalBrowser::endAccessProbeIn(const WebView& view)
{
    // Only a probe still waiting in this very view gives the attempt back, so the challenge can be
    // tried again; closing another window changes nothing.
    if (m_accessProbe.endIn(idOf(view)))
        m_accessChallengeAttempted = false;
}

void ExternalBrowser::submitAccessCode(const ScriptResult& result, WebView& view, const Json& challenge)
{
    if (m_finished)
        return;
    // A failed script or an answer that is not a string becomes empty text and takes the refusal
    // path below.
    const QString text = result.ok && result.value.is_string() ? QString::fromStdString(result.value.get<std::string>())
                                                               : QString();
    const QUrl target(text, QUrl::StrictMode);
    // The scheme is tested separately because a relative address can be valid: "/join" parses, but
    // names no origin to compare with the connection's.
    if (text.isEmpty() || !target.isValid() || target.scheme().isEmpty()
        || !isAllowedPlatformOrigin(target, m_connection)) {
        // Inspection goes on without the code, which has not been given to the page at this point.
        startInspection();
        return;
    }
    // Set before the second run, so that the policy already holds the target when the page acts on
    // the code.
    m_policy.approvedAccessTarget = target;
    recordDiagnostic(QStringLiteral("official_access_challenge"), &view, Json::object());
    m_accessChallengePending = 8;
    runPageScript(view, std::nullopt, QString(), scriptTemplate(ScriptTemplate::AccessCode),
                  Json{{"origin", stdStringValue(challenge, "origin")},
                       {"code", stdStringValue(challenge, "code")},
                       {"approvedTarget", target.toString(QUrl::FullyEncoded).toStdString()}},
                  [this](ScriptResult filled) {
                      if (!filled.ok) {
                          handleAccessFailure(std::nullopt, QStringLiteral("access_code_required"));
                          return;
                      }
                      // The page gets a second to react before it is inspected again, and finished
                      // is tested only then because the reading may end during the wait.
                      after(std::chrono::seconds(1), [](ExternalBrowser& self) {
                          if (!self.m_finished)
                              self.startInspection();
                      });
                  });
}

} // namespace fw
