#include "help_view_model.h"

#include "help_selection.h"

namespace fw {

int HelpTopicListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_topics.size());
}

QVariant HelpTopicListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HelpTopic topic = m_topics.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return helpTopicTitle(topic, m_chinese);
    case TopicIndexRole:
        return static_cast<int>(topic);
    case SelectedRole:
        return topic == m_selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> HelpTopicListModel::roleNames() const
{
    return {{TitleRole, "title"}, {TopicIndexRole, "topicIndex"}, {SelectedRole, "selected"}};
}

void HelpTopicListModel::update(const QList<HelpTopic>& topics, HelpTopic selected, bool chinese)
{
    if (topics != m_topics) {
        beginResetModel();
        m_topics = topics;
        m_selected = selected;
        m_chinese = chinese;
        endResetModel();
        return;
    }
    if (selected != m_selected || chinese != m_chinese) {
        m_selected = selected;
        m_chinese = chinese;
        if (!m_topics.isEmpty())
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_topics.size()) - 1));
    }
}

HelpViewModel::HelpViewModel(HelpSelection* selection, QObject* parent)
    : QObject(parent), m_selection(selection)
{
    connect(m_selection, &HelpSelection::topicChanged, this, &HelpViewModel::refresh);
    connect(m_selection, &HelpSelection::queryChanged, this, [this] {
        Q_EMIT queryChanged();
        refresh();
    });
    refresh();
}

void HelpViewModel::setChinese(bool chinese)
{
    if (m_chinese == chinese)
        return;
    m_chinese = chinese;
    Q_EMIT textsChanged();
    refresh();
}

QString HelpViewModel::pick(const char* zh, const char* en) const
{
    return QString::fromUtf8(m_chinese ? zh : en);
}

QString HelpViewModel::windowTitle() const { return pick("Fernwhistle 使用手册", "Fernwhistle guide"); }
QString HelpViewModel::heading() const { return pick("使用手册", "User guide"); }
QString HelpViewModel::searchPlaceholder() const { return pick("搜索帮助", "Search help"); }
QString HelpViewModel::noMatchText() const { return pick("没有匹配的主题", "No matching topics"); }
QString HelpViewModel::localContentCaption() const { return pick("本地内容 · 无需联网", "Local content · no network needed"); }
QString HelpViewModel::feedbackLabel() const { return pick("反馈问题", "Share feedback"); }
QString HelpViewModel::betaTestLabel() const { return pick("Beta 测试 · 7 天摘要", "Beta test · 7-day summary"); }
QString HelpViewModel::query() const { return m_selection->query(); }
void HelpViewModel::setQuery(const QString& query) { m_selection->setQuery(query); }

QString HelpViewModel::topicTitle() const { return helpTopicTitle(m_selection->topic(), m_chinese); }
QString HelpViewModel::topicSummary() const { return helpTopicSummary(m_selection->topic(), m_chinese); }

QList<HelpSectionValue> HelpViewModel::sections() const
{
    QList<HelpSectionValue> list;
    for (const auto& section : helpTopicSections(m_selection->topic(), m_chinese))
        list.append(HelpSectionValue{.heading = section.heading, .body = section.body});
    return list;
}

void HelpViewModel::selectTopic(int topicIndex)
{
    if (topicIndex < 0 || topicIndex >= allHelpTopics().size())
        return;
    // Choosing a row keeps the query.
    m_selection->setTopic(static_cast<HelpTopic>(topicIndex));
}

void HelpViewModel::refresh()
{
    m_topics.update(filteredHelpTopics(m_selection->query(), m_chinese), m_selection->topic(), m_chinese);
    Q_EMIT contentChanged();
}

} // namespace fw
