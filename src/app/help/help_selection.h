#pragma once

#include "help_topic.h"

#include <QObject>
#include <QString>

namespace fw {

// Which topic the guide shows and what the search field holds.
class HelpSelection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    HelpTopic topic() const { return m_topic; }
    void setTopic(HelpTopic topic);
    QString query() const { return m_query; }
    void setQuery(const QString& query);

Q_SIGNALS:
    void topicChanged();
    void queryChanged();

private:
    HelpTopic m_topic = HelpTopic::start;
    QString m_query;
};

} // namespace fw
