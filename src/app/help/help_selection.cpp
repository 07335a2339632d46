#include "help_selection.h"

#include "core/assign_if_changed.h"

namespace fw {

void HelpSelection::setTopic(HelpTopic topic)
{
    if (!assignIfChanged(m_topic, topic))
        return;
    Q_EMIT topicChanged();
}

void HelpSelection::setQuery(const QString& query)
{
    if (!assignIfChanged(m_query, query))
        return;
    Q_EMIT queryChanged();
}

} // namespace fw
