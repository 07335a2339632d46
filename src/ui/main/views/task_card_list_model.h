#pragma once

#include "core/task_item.h"

#include "ui/main/task_wording.h"
#include "card_list_model.h"
#include "unopened_link_texts.h"

#include <QtQml/qqmlregistration.h>

#include <map>

namespace fw {

class WhistleStore;

// Task cards of one list (the day's tasks, the head-start suggestions, what
// comes next, what was completed today), each row display-ready in the
// interface language, with the completion controls of its task. The rows'
// actions (details, the Canvas link, completion choices) go to the store.
class TaskCardListModel : public fw::CardListModel, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskCardListModel)
    QML_UNCREATABLE("Created by the main view")
    // Where a Canvas link was pressed that no browser opened ("" while
    // none): the row; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        CourseCodeRole,
        BadgeRole,
        BadgeToneRole,
        DeadlineRole,
        DeadlineToneRole,
        FocusNoteRole,
        FactsRole,
        ApplicabilityBadgeRole,
        SuggestionHeadingRole,
        SuggestionNoteRole,
        PriorityReasonRole,
        RequirementChangedRole,
        ConflictNoteRole,
        ExternalVerificationRole,
        ControlsRole,
        StateSourcesTitleRole,
        StateSourcesLinesRole,
        LocalOnlyNoteRole,
        SourceLabelRole,
        DetailsButtonRole,
        ViewTaskButtonRole,
        CompactRole,
        IdentityRole,
        CompletionIdentityRole,
    };

    // context: the list section ("today", "suggested", "upcoming" or empty);
    // compact: the smaller title and tighter spacing of the section's cards.
    TaskCardListModel(QString context, bool compact, WhistleStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;

    // The view builds a column of cards, so it gets the first rows only

    // (core/display_text.h); count() still tells how many there are.

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setTasks(const QList<TaskItem>& tasks);
    const QList<TaskItem>& tasks() const { return m_tasks; }
    void setCompact(bool compact);

    // Opens the task detail sheet on the row's task.
    Q_INVOKABLE void openDetails(int row);
    // Opens the row's Canvas page in the browser.
    Q_INVOKABLE void openTask(int row);
    // One completion choice ("complete", "ignore", "keep_completed",
    // "reopen") for the row's task.
    Q_INVOKABLE void applyAction(int row, const QString& action);
    // A card of a Today focus section came on screen or left it: on coming,
    // and at each new last successful sync while shown, it reports a Today
    // page open with its verdict on whether it shows a current Canvas task.
    Q_INVOKABLE void cardAppeared(const QString& identity);
    Q_INVOKABLE void cardDisappeared(const QString& identity);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();

private:
    const TaskItem* taskAt(int row) const;
    QVariantMap rowValues(const TaskItem& task) const;
    QList<QVariantMap> wordedRows() const override;

    QString m_context;
    bool m_compact;
    WhistleStore& m_store;
    QList<TaskItem> m_tasks;
    std::map<QString, TodayOpenReporter> m_openReporters;
    void reportTodayOpen(const QString& identity);
};

} // namespace fw
