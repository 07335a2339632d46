#pragma once

// The announcement feed as the operator publishes it, and every rule that
// decides whether an item, and so the whole feed, is acceptable and whether
// an item applies to the running version and build at a given moment.

#include "core/json_document.h"
#include "product/services/announcements/announcement_deployment.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <compare>
#include <optional>

namespace fw {

struct AnnouncementCopy {
    QString chinese; // "zh-Hans"
    QString english; // "en"
    bool operator==(const AnnouncementCopy&) const = default;
};

// Both texts are non-blank, at most `limit` characters, and hold no control
// character other than TAB and LINE FEED.
bool isValidCopy(qsizetype limit, const AnnouncementCopy& copy);

struct AnnouncementVersion {
    QList<qint64> numbers;
    std::optional<QString> tag;

    // "1.2.3" or "1.2.3-beta" (tag of lower-case letters and digits).
    static std::optional<AnnouncementVersion> parse(const QString& text);
    std::strong_ordering operator<=>(const AnnouncementVersion& other) const;
    bool operator==(const AnnouncementVersion& other) const { return (*this <=> other) == 0; }
};

// UTC with whole seconds only: "2026-03-01T08:00:00Z".
std::optional<QDateTime> parseTimestamp(const QString& text);

struct ProductAnnouncement {
    QString id;
    QString kind;       // "notice" or "update"
    QString importance; // "normal" or "important"
    AnnouncementCopy title;
    AnnouncementCopy body;
    QString published_at;
    QString expires_at;
    QString min_version;
    std::optional<QString> max_version;
    std::optional<qint64> min_build;
    std::optional<qint64> max_build;
    std::optional<QString> update_version;
    std::optional<QString> download_url;
    std::optional<QString> sha256;

    static std::optional<ProductAnnouncement> decode(const Json& object);
    Json encode() const;
    bool isValid(const AnnouncementDeployment& deployment) const;
    bool isApplicable(const QString& version, qint64 build, const QDateTime& now) const;
    bool operator==(const ProductAnnouncement&) const = default;
};

struct AnnouncementFeed {
    qint64 schema = 1;
    QList<ProductAnnouncement> items;

    static std::optional<AnnouncementFeed> decode(const Json& object);
    Json encode() const;
    // Schema 1, at most 100 items, distinct ids, every item valid.
    bool passesRecheck(const AnnouncementDeployment& deployment) const;
    bool operator==(const AnnouncementFeed&) const = default;
};

// The largest feed response the client accepts.
inline constexpr qsizetype kAnnouncementFeedByteLimit = 65'536;

// The accepted feed of a response body, or nothing when the body is
// refused; a single bad item refuses the whole feed.
std::optional<AnnouncementFeed> decodeFeed(const QByteArray& body, const AnnouncementDeployment& deployment);

} // namespace fw
