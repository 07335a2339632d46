#pragma once

// "Fernwhistle --identity-browser-probe write|read|delete": a windowless run
// that proves on this machine that a connection's persistent store keeps
// what it should. "write" stores a local-storage marker, a tab-only marker
// and a host-only secure cookie for a fixture host that never resolves;
// a later "read" in a new process checks that the local-storage marker and
// the cookie survived and the tab-only marker did not; "delete" clears the
// store. Each run prints {"browser_identity_check_success": <bool>} on one
// line and ends.

#include "core/json_document.h"
#include "platform/clock.h"

#include <QString>

#include <memory>

namespace fw {

class WebStore;
class WebView;

class AcademicIdentityFixtureDelegate {
public:
    explicit AcademicIdentityFixtureDelegate(QString action, Clock& clock = Clock::current());
    ~AcademicIdentityFixtureDelegate();

    // Application did finish launching.
    void runIdentityProbe();

    static Json fixtureConnection();
    static QString fixtureHost();

private:
    void checkFixtureMarkers();
    void writeFixtureCookie(bool scriptSucceeded);
    void checkFixtureCookie(bool scriptSucceeded);
    void finishIdentityCheckLater();
    void finishIdentityCheck(bool success);

    Json c;
    std::unique_ptr<WebView> web;
    QString action;
    Clock& m_clock;
    std::shared_ptr<WebStore> m_store;
    std::unique_ptr<ClockTimer> m_timeout;
    std::unique_ptr<ClockTimer> m_later;
    bool m_finished = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The mode's whole run; the process's exit status.
int runIdentityBrowserProbe(int argc, char** argv, const QString& action);

} // namespace fw
