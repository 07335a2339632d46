#pragma once

#include "help_topic.h"

#include <QAbstractListModel>
#include <QObject>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

class HelpSelection;

// One section of a guide topic.
struct HelpSectionValue {
    Q_GADGET
    QML_VALUE_TYPE(helpSection)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString body MEMBER body)
public:
    QString heading;
    QString body;
    bool operator==(const HelpSectionValue&) const = default;
};

// The filtered topic list on the left of the guide.
class HelpTopicListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { TitleRole = Qt::UserRole + 1, TopicIndexRole, SelectedRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(const QList<HelpTopic>& topics, HelpTopic selected, bool chinese);

private:
    QList<HelpTopic> m_topics;
    HelpTopic m_selected = HelpTopic::start;
    bool m_chinese = true;
};

// Everything the guide window shows, display-ready in the interface
// language. The window binds to it; it owns no state beyond the selection.
class HelpViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HelpViewModel)
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY textsChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY textsChanged)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY textsChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY textsChanged)
    Q_PROPERTY(QString localContentCaption READ localContentCaption NOTIFY textsChanged)
    Q_PROPERTY(QString feedbackLabel READ feedbackLabel NOTIFY textsChanged)
    Q_PROPERTY(QString betaTestLabel READ betaTestLabel NOTIFY textsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(fw::HelpTopicListModel* topics READ topics CONSTANT)
    Q_PROPERTY(bool hasMatches READ hasMatches NOTIFY contentChanged)
    Q_PROPERTY(QString topicTitle READ topicTitle NOTIFY contentChanged)
    Q_PROPERTY(QString topicSummary READ topicSummary NOTIFY contentChanged)
    Q_PROPERTY(QList<fw::HelpSectionValue> sections READ sections NOTIFY contentChanged)
public:
    HelpViewModel(HelpSelection* selection, QObject* parent = nullptr);

    void setChinese(bool chinese);
    bool chinese() const { return m_chinese; }

    QString windowTitle() const;
    QString heading() const;
    QString searchPlaceholder() const;
    QString noMatchText() const;
    QString localContentCaption() const;
    QString feedbackLabel() const;
    QString betaTestLabel() const;
    QString query() const;
    void setQuery(const QString& query);
    HelpTopicListModel* topics() { return &m_topics; }
    bool hasMatches() const { return m_topics.rowCount() > 0; }
    QString topicTitle() const;
    QString topicSummary() const;
    QList<HelpSectionValue> sections() const;

    Q_INVOKABLE void selectTopic(int topicIndex);
    Q_INVOKABLE void requestFeedback() { Q_EMIT feedbackRequested(); }
    Q_INVOKABLE void requestBetaSummary() { Q_EMIT betaSummaryRequested(); }

Q_SIGNALS:
    void textsChanged();
    void queryChanged();
    void contentChanged();
    void feedbackRequested();
    void betaSummaryRequested();

private:
    void refresh();
    QString pick(const char* zh, const char* en) const;

    HelpSelection* m_selection;
    HelpTopicListModel m_topics;
    bool m_chinese = true;
};

} // namespace fw
