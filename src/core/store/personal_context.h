#pragma once

// The exchange with the engine's personal-context module: one JSON request
// on the module's standard input, one JSON object back on its standard
// output, one short-lived process per exchange. The timetable import asks it
// to parse, enrich, review and confirm meetings; the load asks it to
// classify items.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace fw {

// Everything one exchange needs, copied from the store so that it can run
// on any thread without touching the store.
struct PersonalContextRunner {
    QString python;
    QString project;
    QString resources;   // the bundle's resource folder; "" when there is none
    QByteArray timeZone; // the clock's zone, handed to the engine
    // Answers in place of the module (tests, benchmarks); nothing means the
    // module could not answer.
    std::function<std::optional<Json>(const Json& request)> answer;

    // Blocks until the module exited and its whole output was read. Fails
    //  - in a read-only project for every operation but "classify", with the
    //    permission error (code 257), before any process starts;
    //  - when the module cannot be started or the request not written;
    //  - when the output is not JSON (code 3840) or not an object (259);
    //  - with a "Schedule" error 4 whose description is the reply's "error"
    //    text ("" when it is not a text) when the reply has "error" (even
    //    null) or the module's exit status is not 0.
    ReadResult<Json> run(const Json& request) const;
};

} // namespace fw
