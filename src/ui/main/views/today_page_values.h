#pragma once

// Everything the student Today page shows, as display-ready values built
// from one projection: texts in the interface language, rows in their
// order, positions as fractions. The page's own view state (panels and
// lists the student opened, the assessment whose sheet is open) is passed
// in, so the values can be checked without a window.

#include "today_page_types.h"
#include "ui/today/page/today_page_lists.h"

#include <QSet>
#include <QUrl>
#include <optional>

namespace fw {

struct TodayPageState {
    bool riskExpanded = false;
    bool showAllUpcoming = false;
    bool showAllDue = false;
    std::optional<AssessmentItem> selectedAssessment;
    // The selected assessment's source that no browser opened.
    QUrl unopenedSource;
};

struct TodayStoreFlags {
    bool dailyWritesEnabled = true;
    QSet<QString> completionSaving;
    std::optional<QString> completionError;
};

TodayPageValue todayPageValues(const FusionTodayProjection& p, const TodayPageState& state,
                               const TodayPreferences& preferences, const TodayStoreFlags& flags);

// The layout editor's rows for the current mode.
TodayLayoutEditorValue todayLayoutEditorValues(const TodayPreferences& preferences);

// The text of the due badge: "Past deadline" once the exact due moment has
// passed, "Due soon" otherwise.
QString dueBadgeText(const TaskItem& task, const QDateTime& now);

} // namespace fw
