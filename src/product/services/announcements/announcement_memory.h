#pragma once

// What the announcement client remembers between runs (announcements.json):
// which source it belongs to, the ids already alerted and dismissed, the
// last accepted feed and when the last check succeeded.

#include "core/json_document.h"
#include "product/services/announcements/announcement_feed.h"

#include <QStringList>
#include <optional>

namespace fw {

inline constexpr qsizetype kAnnouncementMemoryByteLimit = 400'000;
inline constexpr qsizetype kAnnouncementIdListLimit = 2000;

struct AnnouncementMemory {
    qint64 schema = 1;
    QString source;
    QStringList seen;
    QStringList dismissed;
    std::optional<AnnouncementFeed> feed;
    // Seconds since 2001-01-01T00:00:00Z.
    std::optional<double> lastSuccess;

    // The default memory for a source.
    static AnnouncementMemory fresh(const AnnouncementDeployment& deployment);
    static std::optional<AnnouncementMemory> decode(const Json& object);
    Json encode() const;
    bool operator==(const AnnouncementMemory&) const = default;
};

// The memory read from disk as the client may use it: the decoded memory
// when it belongs to this deployment's source and within its bounds (with
// a stored feed that no longer passes the feed checks dropped), otherwise
// the default memory.
AnnouncementMemory acceptedMemory(const std::optional<AnnouncementMemory>& decoded,
                                  const AnnouncementDeployment& deployment);

// Seconds between 2001-01-01T00:00:00Z and the moment.
double secondsSinceReferenceDate(const QDateTime& moment);

} // namespace fw
