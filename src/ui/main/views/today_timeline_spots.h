#pragma once

// The day rail's classes and deadlines placed at the rail's width: markers
// at their times, labels measured in the fonts the rail draws them in and
// placed where they keep apart (placeTimelineLabels).

#include "today_page_types.h"

class QFont;

namespace fw {

TodayTimelineLayout todayTimelineLayout(const TodayTimelineValue& values, double railWidth, const QFont& labelFont,
                                        const QFont& classFont, const QFont& courseFont);

} // namespace fw
