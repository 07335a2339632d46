#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace fw {

// The application bundle: the folder that holds the main program, with
// Resources/ (Info.plist, engine modules, Runtime) beside it. The root is the
// folder of the running executable, unless a test overrides it.
class Bundle {
public:
    static QString rootPath();
    // Resources folder, or the empty text when the bundle has none.
    static QString resourcesPath();
    // Full path of a resource file, or the empty text when it does not exist.
    static QString resourcePath(const QString& name);
    // Info.plist as a JSON object, re-read on every call; empty when unreadable.
    static nlohmann::json infoDictionary();
    static QString infoString(const char* key);

    // Tests link the libraries, not the executable, so they point the bundle
    // at the build tree's bundle folder (or a temporary copy) explicitly.
    static void overrideRootForTesting(const QString& root);
};

} // namespace fw
