#pragma once

#include <QDateTime>
#include <QString>
#include <QList>

namespace fw {

// One row of the activity feed. The feed's builder fills these from the
// school state and the notification log; the store only holds the list.
struct ActivityItem {
    QString id;
    QDateTime time;
    QString course;
    QString title;
    QString label;
    QString detail;
    QString icon;
    QString colour;
    QString taskIdentity;

    bool operator==(const ActivityItem&) const = default;
};
using ActivityList = QList<ActivityItem>;

} // namespace fw
