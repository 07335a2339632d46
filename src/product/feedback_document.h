#pragma once

// The feedback report as a document: its categories, the narrow diagnostic
// snapshot that may go with it, and the document that the student copies
// or exports as feedback.json. Everything here but the snapshot is pure.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace fw {

class WhistleStore;

// The stored (Chinese) labels of the categories, in picker order.
const QStringList& feedbackCategories();
// The label in the interface language; a text outside the list unchanged.
QString feedbackCategoryLabel(const QString& category);
// "missing_task", ...; "other" for a text outside the list.
QString feedbackCategoryKey(const QString& category);

// "2026-12-12T21:00:00Z": the UTC hour of the moment.
QString hourBucket(const QDateTime& date);

// One academic source as the diagnostics show it: the course code only when
// it is short and plain, a keyed one-way reference instead of the source's
// identity, its family and its state words. `salt` is the installation's
// own random text, so references of different installations cannot be
// matched against each other or against guessed course codes.
Json feedbackSourceSummary(const Json& source, const QString& salt);

// Sources, sync health, whether the documents could be read, and two
// performance counters. Main thread.
Json feedbackDiagnosticSnapshot(const WhistleStore& store, const QString& salt);

// What the document says about the program and the computer it runs on.
struct FeedbackOrigin {
    QString version;
    QString build;
    QString system;
    QDateTime now;
};
// The program's own origin: the bundle's version and build, the system's
// name, and the clock's now.
FeedbackOrigin currentFeedbackOrigin();

// The feedback document: the category (the stored label, "其他" outside the
// list), the description after the local redaction, and the diagnostics
// when given.
Json buildFeedbackDocument(const QString& category, const QString& description, const Json* diagnostics,
                           const FeedbackOrigin& origin);

} // namespace fw
