#pragma once

// The announcement source settings, read once at launch from the bundle's
// AnnouncementsDeployment.json, and the rules that decide whether the source
// may be used at all and which download links an update may offer.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace fw {

struct AnnouncementDeployment {
    std::optional<QString> source_url;
    QStringList download_hosts;
    bool enabled = false;
    // Allows a plain-HTTP feed on 127.0.0.1 and turns off network
    // path monitoring (a local test feed).
    bool localFixture = false;

    // The switched-off default: no source, no hosts.
    static AnnouncementDeployment disabled() { return {}; }
    // The bundle resource, or the disabled default when it is missing,
    // unreadable or does not decode, and also when it asks for a local
    // fixture outside a test run (FERNWHISTLE_TESTING=1).
    static AnnouncementDeployment loadBundled();
    static std::optional<AnnouncementDeployment> decode(const Json& object);
    Json encode() const;

    // Whether the announcement source may be used at all.
    bool isValidSourceURL() const;
    // The link as a URL when it is an acceptable download link for this
    // deployment; nothing otherwise.
    std::optional<QUrl> validatedDownloadURL(const QString& text) const;

    // The memory's `source`: the source URL, or the empty text.
    QString sourceText() const { return source_url.value_or(QString()); }

    bool operator==(const AnnouncementDeployment&) const = default;
};

// No backslash and no scalar below U+0021 (no space, no control character).
bool hasOnlyVisibleScalars(const QString& text);

} // namespace fw
