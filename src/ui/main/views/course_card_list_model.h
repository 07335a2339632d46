#pragma once

#include "core/course_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace fw {

class ExpandedCourseModel;
class TaskCoverageModel;
class WhistleStore;

// The Courses page's cards, one per visible course in the store's order,
// each row display-ready in the interface language. An expanded card also
// carries its expanded content. A click on a card's header toggles the
// store's expansion set; the hide button asks the store to hide the course.
class CourseCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(CourseCardListModel)
    QML_UNCREATABLE("Created by the Courses page")
    // Every row, also those past the ones the view builds.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        CourseCodeRole = Qt::UserRole + 1,
        ShortCodeRole,
        TitleRole,
        AccessibilityLabelRole,
        ExpandedRole,
        ChevronRole,
        ResourceHintRole,
        HideButtonRole,
        HideAccessibilityLabelRole,
        HideTooltipRole,
        GradeSummaryRole,
        NextTaskTitleRole,
        NextTaskTimeRole,
        NextTaskTimeToneRole,
        SummaryLineRole,
        BadgesRole,
        NextAssessmentTitleRole,
        NextAssessmentTimeRole,
        NextAssessmentWeightRole,
        ContentRole,
        CoverageRole,
    };

    explicit CourseCardListModel(WhistleStore& store, QObject* parent = nullptr);
    ~CourseCardListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;

    // The view builds a column of cards, so it gets the first rows only

    // (core/display_text.h); count() still tells how many there are.

    int count() const { return static_cast<int>(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Re-reads the visible courses and every card's texts from the store.
    void reload();

    // Expands or collapses the row's course at once.
    void toggleExpansion(int row);
    // The card's own click: the same toggle, once the click has been
    // delivered, for the course the row shows now.
    Q_INVOKABLE void toggleExpansionAfterClick(int row);
    Q_INVOKABLE void hideCourse(int row);

Q_SIGNALS:
    void countChanged();

private:
    WhistleStore& m_store;
    QList<CourseItem> m_courses;
    QList<QVariantMap> m_rows;
    // The expanded content of each card, by row, filled while the card is
    // expanded; kept across reloads of the same cards so open disclosures
    // stay open.
    // Each row's expanded content, from a pool kept by course code for the
    // model's lifetime: a card leaving the list (hidden, dropped by a sync)
    // may still be bound to its content while the view tears it down, so a
    // content object is never deleted under it. The pool holds one small
    // object per course seen.
    QList<ExpandedCourseModel*> m_content;
    QHash<QString, ExpandedCourseModel*> m_contentByCourse;
    // Each row's task source coverage notice, pooled the same way.
    QList<TaskCoverageModel*> m_coverage;
    QHash<QString, TaskCoverageModel*> m_coverageByCourse;
};

} // namespace fw
