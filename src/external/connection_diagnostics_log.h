#pragma once

// What a connection's browser saw, kept per connection under cache/ for
// support: the newest 80 events, with only neutral keys, so page text,
// addresses and account data never reach the file. A copy of the last
// written connection file sits under a fixed name. Written only while data
// writes are allowed; nothing is ever reported back.

#include "core/json_document.h"
#include "core/store/store_services.h"

#include <QString>

#include <functional>

namespace fw {

inline constexpr int kConnectionDiagnosticsKept = 80;

// The event with only the keys the log may keep.
Json filteredConnectionDiagnostic(const Json& event);
// "external-connection-" + the id with every character outside
// [A-Za-z0-9.-] replaced by "_", cut to 160 characters, + ".json".
QString connectionDiagnosticsFileName(const QString& connectionID);

// Main thread; returns at once, the write follows on the log's own queue.
void recordConnectionDiagnostic(const QString& connectionID, const Json& event, const ExternalRuntime& runtime);
// The write itself, on the log's queue (tests call it directly).
void appendConnectionDiagnostic(const QString& connectionID, const QString& project, const Json& event);
// Blocks until every queued write has run (tests).
void waitForConnectionDiagnostics();
// Runs before each queued write, on the log's queue; set before the first
// diagnostic is recorded (tests slow the writer down with it).
void setConnectionDiagnosticsWriteHook(std::function<void()> hook);

} // namespace fw
