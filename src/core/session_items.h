#pragma once

// Which items of a class session count, their three sections, the short
// indicator labels of a session and the course-code prefix of timetable
// blocks. The store computes the labels and the prefix once per week-grid
// build and stores them into the occurrence data, so the grid's redraws
// compute nothing; that is why these live in core.

#include "core/json_document.h"

#include <QString>
#include <QStringList>

namespace fw {

// The counted items of one item array: none for a cancelled session; else
// those with "confidence" exactly "high" whose "needs_user_confirmation" is
// not the boolean true.
JsonList sessionItems(const Json& session, std::string_view key);

// "prep", "classroom" or "needs" (anything else is empty), repeated ids removed.
JsonList sessionSectionItems(const Json& session, const QString& section);

// The items whose "id" text was not seen before, in order.
JsonList uniqueItemsByID(const JsonList& items);

// Chinese label keys, at most two, in priority order; labels stored under
// "_display_indicators" are returned as they stand.
QStringList sessionIndicatorLabels(const Json& session);

// The leading "letters, optional blank or hyphen, 2-4 digits" of a course
// code (MATH 1010A Calculus gives MATH 1010); the text itself otherwise.
QString courseCodePrefix(const QString& code);

} // namespace fw
