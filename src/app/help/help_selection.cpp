#include "help_selection.h"

namespace fw {

void HelpSelection::setTopic(HelpTopic topic)
{
    if (m_topic == topic)
        return;
    m_topic = topic;
    Q_EMIT topicChanged();
}

void HelpSelection::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
}

} // namespace fw
