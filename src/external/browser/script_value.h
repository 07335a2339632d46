#pragma once

// Values crossing between the program and page scripts: script arguments
// go in as a GLib variant (never pasted into a script's source), results
// come back as JSON text from the engine and are read through the
// program's bounded JSON reader. An error stays apart from a null result.

#include "core/json_document.h"

#include <QString>

#include <optional>

typedef struct _GVariant GVariant;
typedef struct _JSCValue JSCValue;

namespace fw {

struct ScriptResult {
    bool ok = false;
    Json value;    // the result (null for undefined or null) when ok
    QString error; // why not, when !ok; never the page's text
    // The engine's error domain and code when it raised one.
    QString errorDomain{};
    int errorCode = 0;
};

// The largest result text a script may hand back.
inline constexpr qsizetype kMaxScriptResultBytes = 4 * 1024 * 1024;

// WebKit turns a variant's strings, numbers and dictionaries into script
// values but refuses booleans and arrays; so the named arguments travel as
// one JSON text under kScriptArgumentsName, and scriptFunctionSource
// unpacks them into the body's free variables. Values never enter the
// source; only the argument names do, and those must be plain identifiers.
inline constexpr const char* kScriptArgumentsName = "__fernwhistleArguments";

// "a{sv}" holding the JSON text (floating reference); nothing when the
// arguments are not an object or cannot be written as JSON.
GVariant* scriptArguments(const Json& arguments);

// The body wrapped so that each argument is a free variable of it; nothing
// when an argument's name is not a plain identifier.
std::optional<QString> scriptFunctionSource(const QString& body, const Json& arguments);

// The JSON of a script's value, through jsc_value_to_json and the bounded
// reader. Undefined reads as null.
ScriptResult scriptResultFromValue(JSCValue* value);

} // namespace fw
