#pragma once

// Reads one calendar date, or one span of days within a month, out of a
// short date phrase of an official course source, and says on what grounds.
// It never guesses: two dates in one phrase, a numeric date whose order the
// source does not settle, a wrong ordinal suffix, a weekday that contradicts
// the date or an impossible day give the blank record (`date_state`
// "UNKNOWN"). Pure: no clock, locale or time zone; safe on any thread.

#include "core/json_document.h"

#include <QString>

namespace fw {

// The date record: `year`, `month`, `day`, `year_basis`, `date_state`, and
// `range_end_day` / `numeric_order_basis` where they apply.
//  - phrase: the text that should name one date;
//  - sourceText: the whole source it came from (decides the order of
//    numeric dates and vouches for the year context);
//  - yearContext: a piece of the source expected to carry the year; used
//    only when it occurs in the source text and the phrase writes no year.
Json parseSourceDate(const QString& phrase, const QString& sourceText, const QString& yearContext = QString());

// The record that settles nothing.
Json blankSourceDateRecord();

} // namespace fw
