#pragma once

// The ordinary refresh interface check: with "--ordinary-refresh-ui-check"
// on the command line, the requirement entry button and the refresh and
// rollback buttons record where they stand in the window, so a check run can
// confirm they are laid out and reachable. Nothing in the program reads the
// frames back; the check's runner (and the tests) do.

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace fw {

inline constexpr const char* kOrdinaryRefreshUICheckOption = "--ordinary-refresh-ui-check";
// The objectName of the window's root item, the space the frames are in.
inline constexpr const char* kRequirementFixtureRoot = "requirement-fixture-root";

// Whether one argument is exactly the check option (a value appended after
// "=" or any other spelling does not count).
bool asksForRefreshFrameCheck(const QStringList& arguments);

class RequirementRefreshFrames {
public:
    // Whether this process reports frames: the check option among the
    // application's arguments, unless a test decided otherwise.
    static bool enabled();
    static void setEnabledForTesting(bool enabled);
    static void clearEnabledOverrideForTesting();

    // Merges one report: a frame already held under the id is replaced.
    static void record(const QString& id, const QRectF& frame);
    // Every id with the last frame reported for it.
    static QHash<QString, QRectF> frames();
    static void clearForTesting();
};

} // namespace fw
