#pragma once

// The controls of the isolated read refresh on the Courses page of internal
// builds: permit or forbid the refresh of the bound public source, start
// it, and roll the requirement display back. The title of the bound source
// is shown only when its baseline receipt still matches its pinned digest,
// so an unverified title never appears. The texts are single Chinese
// literals, as the refresh self-check looks them up.

#include "core/json_document.h"
#include "refresh_controls_value.h"

#include <QString>
#include <optional>

namespace fw {

inline constexpr const char* kRequirementRefreshEnabledID = "requirement-refresh-enabled";
inline constexpr const char* kRequirementSourceRefreshID = "requirement-source-refresh";
inline constexpr const char* kRequirementSourceRollbackID = "requirement-source-rollback";

// The title of the bound source: the profile's "public_source" title (or
// "绑定的公开来源"), else the title in the payload of the baseline receipt
// whose bytes match "baseline_sha256", else "绑定的一条公告".
// profile: readIsolatedRefreshProfile of the project, none without one.
QString boundSourceTitle(const QString& project, const std::optional<Json>& profile);

struct RequirementRefreshState {
    bool refreshRunning = false;
    std::optional<QString> message;
    bool connectionReadAllowed = false;
};

RefreshControlsValue requirementRefreshControls(const QString& project, const std::optional<Json>& profile,
                                                const RequirementRefreshState& state);

} // namespace fw
