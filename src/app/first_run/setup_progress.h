#pragma once

// While the engine connects, it writes the stage it is in to
// setup_progress.json; the store's stage text follows that document, read
// once a second until the connection has ended.

#include "core/json_document.h"

#include <QPointer>
#include <QString>

#include <optional>

namespace fw {

class WhistleStore;

// Arms the next poll one second from now on the store's clock. The poll runs
// only when the store still exists and is still connecting by then. A newer
// schedule replaces an older one, so one store never has two polls pending.
void scheduleSetupPoll(WhistleStore& store);

// Reads the progress document off the main thread and applies the result
// back on it.
void pollSetupProgress(WhistleStore& store);

// The progress document's object, or nothing when the file cannot be read
// or is not a JSON object. Any thread.
std::optional<Json> readSetupProgress(const QString& path);

// Main thread. Ends the polling when the store is gone or no longer
// connecting; otherwise takes the document's "message" as the stage (the
// empty text when it is missing or not a text; an unreadable document leaves
// the stage alone) and arms the next poll.
void applySetupProgress(const QPointer<WhistleStore>& store, const std::optional<Json>& progress);

} // namespace fw
