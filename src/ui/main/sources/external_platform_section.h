#pragma once

// The external task and grade platforms section of Settings: every
// connection the engine recorded, grouped by platform, one row per course
// connection, with the texts and the buttons each row offers. The section
// only reads; every button names an action the Settings model carries out.

#include "core/json_document.h"
#include "platform/clock.h"
#include "ui/main/wording_tone.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace fw {

// Which action a button starts.
enum class ExternalAction {
    Connect,          // prepare a generic platform, or open the connection
    FreshConnection,
    Check,            // a user-initiated background check
    Disconnect,
    View,             // the platform page, in the browser
    ImportGrades,     // personal grade CSV
    ForgetSignIn,
    PlatformCheck,    // the Gradescope header's check
    PlatformReconnect,
    PlatformDisconnect,
};

struct ExternalButton {
    ExternalAction action;
    QString title;
    bool enabled = true;
};

struct ExternalConnectionRow {
    Json record;
    QString heading;
    ToneText stateLine;
    QString failureReason; // why the last check left it unavailable
    QString lastVerified;
    QString readCounts;
    QString savedSignIn;
    QString itemStatus;
    QList<ExternalButton> buttons;
    QString candidatesTitle;
    QStringList candidates;
    QString matchingNote;
    std::optional<QUrl> viewUrl;
};

struct ExternalPlatformBlock {
    QString name;
    std::optional<ToneText> summary;
    QString failureReason; // why the last check left the shared connection unavailable
    // "Checking sources…" while a check the student started here runs; the
    // Settings model fills it in.
    QString checking;
    QList<ExternalButton> headerButtons;
    // The records the header buttons act on.
    Json automaticRecord;
    Json reconnectRecord;
    QList<ExternalConnectionRow> rows;
};

struct ExternalPlatformSection {
    QString title;
    QString intro;
    QList<ExternalPlatformBlock> blocks;
    QString emptyText;
    QString message;
};

// The line a platform shows while a check the student started there runs.
QString externalCheckRunningText();

// busy: the store's sync or external work is running (disables the CSV import).
ExternalPlatformSection externalPlatformSection(const Json& document, const std::optional<QString>& message, bool busy,
                                               const Clock& clock = Clock::current());

} // namespace fw
