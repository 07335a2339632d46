#pragma once

#include <QList>
#include <QString>

namespace fw {

// The guide's eleven topics, in list order. A topic is named by its Chinese
// title, as the rest of the program refers to it.
enum class HelpTopic {
    start,
    canvasToken,
    today,
    history,
    grading,
    status,
    classes,
    sync,
    external,
    privacy,
    faq,
};

const QList<HelpTopic>& allHelpTopics();
// The Chinese title (the topic's raw value).
QString helpTopicRawValue(HelpTopic topic);

struct HelpSection {
    QString heading;
    QString body;
};

// Content in one language; `chinese` selects the Chinese tables.
QString helpTopicTitle(HelpTopic topic, bool chinese);
QString helpTopicSummary(HelpTopic topic, bool chinese);
QList<HelpSection> helpTopicSections(HelpTopic topic, bool chinese);

// The topics whose text contains the query, case-insensitively, in list
// order: title (current language), Chinese title, summary and every
// heading and body, joined without separators. An empty query lists all.
QList<HelpTopic> filteredHelpTopics(const QString& query, bool chinese);

} // namespace fw
