/*
 * Remembers under a lock which stamp each event key first came with, and returns one stamp per
 * key, in the order given.
 */
#include "change_event_times.h"

namespace fw {

std::vector<std::string> ChangeEventTimes::firstSeen(const QStringList& keys, const std::string& stamp)
{
    const std::lock_guard guard(m_lock);
    QHash<QString, std::string> kept;
    std::vector<std::string> stamps;
    stamps.reserve(static_cast<std::size_t>(keys.size()));
    for (const QString& key : keys) {
        if (key.isEmpty()) {
            stamps.push_back(stamp);
            continue;
        }
        const std::string seen = kept.value(key, m_stamps.value(key, stamp));
        kept.insert(key, seen);
        stamps.push_back(seen);
    }
    // Keys absent from this call are forgotten; one that returns later starts with a new stamp.
    m_stamps = std::move(kept);
    return stamps;
}

} // namespace fw
