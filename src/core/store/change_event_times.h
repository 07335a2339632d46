#pragma once

// When each change the engine detected was first seen. A change-detection
// event carries no time of its own: the engine's document gives all of them
// the time the document was written, which every sync renews. The store
// keeps the stamp under which an event key first appeared, so an event
// keeps its place in the Activity feed while syncs come and go. Shared by
// the live store and the scratch stores of its loads (which run one at a
// time on the load queue; the lock guards the hand-over between threads).

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

namespace fw {

class ChangeEventTimes {
public:
    // The stamps of one document's events, key by key: the stamp a key was
    // first seen with, or `stamp` for a key seen now for the first time.
    // Keys the document no longer lists are forgotten, so the record never
    // outgrows one document. An empty key always gets `stamp`.
    std::vector<std::string> firstSeen(const QStringList& keys, const std::string& stamp);

private:
    std::mutex m_lock;
    QHash<QString, std::string> m_stamps;
};

} // namespace fw
