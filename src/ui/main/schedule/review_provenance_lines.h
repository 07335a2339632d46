#pragma once

// The provenance and match lines under each meeting of the timetable review:
// where its time, location and section came from, whether Canvas confirmed
// them, and what still needs the student's decision. They never claim more
// than the record holds: a room Canvas only suggests is a suggestion, a time
// read from the picture's time axis asks to be checked, a section that
// disagrees with Canvas asks for an explicit confirmation.

#include "core/json_document.h"

#include <QList>
#include <QString>

namespace fw {

struct ReviewLine {
    enum class Kind { Text, Badge, Link };
    Kind kind = Kind::Text;
    QString text;
    QString tone = QStringLiteral("secondary"); // colour key of the views
    int pixelSize = 11;
    QString url; // links only: an https address
};

// Above the location field: the time-axis notice and the conflict badge.
QList<ReviewLine> timeNoticeLines(const Json& draft);

// Below the location field: the Canvas group block, the TBA line, then the
// needs-confirmation block, the location's source or "Location not found".
QList<ReviewLine> locationProvenanceLines(const Json& draft);

struct SectionMatchLines {
    QList<ReviewLine> lines;
    bool showConfirmation = false; // the section disagrees with Canvas
    bool confirmed = false;        // the student stands by the entered section
    QString confirmationLabel;
};

SectionMatchLines sectionMatchLines(const Json& draft);

} // namespace fw
