#pragma once

// The wording of saved observations of external course platform pages:
// the page's own words and quoted dates, and where the observation came
// from. No date is parsed or converted.

#include "read_model.h"

#include <QUrl>
#include <optional>

namespace fw {

bool isNativeReaderObservation(const Json& record);
bool isFreshNativeReaderObservation(const Json& record);
QString observationAvailabilityLine(const Json& record, const Json& entry);
QStringList observationDateLines(const Json& entry);
QStringList observationDateLineTexts(const QStringList& values, const QString& label, const QString& timezone);
// The provenance line under an entry.
QString observationProvenanceLine(const Json& record);

// One entry's block, in display order.
struct PlatformObservationEntry {
    QString title;
    QString availabilityLine;
    QStringList dateLines;
    QString provenanceLine;
};

// One observation card, in display order; absent parts are empty/nullopt.
struct PlatformObservationCard {
    QString id;
    QString courseTitle;
    QString observedLine;
    std::optional<QString> readFailure;
    std::vector<PlatformObservationEntry> entries;
    std::optional<QString> unlistedNote;
    std::optional<QUrl> link; // titled "查看平台来源"
};

PlatformObservationCard platformObservationCard(const RequirementViewRow& row);
PlatformObservationEntry platformObservationDetails(const Json& entry, const Json& record);

} // namespace fw
