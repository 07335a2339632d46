#pragma once

#include "core/json_document.h"
#include "grade_mapping_review_model.h"
#include "ui/main/grades/course_grades_values.h"
#include "unopened_link_texts.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace fw {

class WhistleStore;

// The grade section of an expanded course card, for the course's grade
// document (one element of the store's gradeCourses): the display-ready
// content of courseGradesContent, the "How is this calculated?" state that
// the overview's performance panel toggles, and the category confirmation
// sheet while it is open.
class CourseGradesModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(CourseGradesModel)
    QML_UNCREATABLE("Created by the expanded course")
    // Where a source link was pressed that no browser opened ("" while
    // none): the view's own key for it; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
    Q_PROPERTY(bool available READ available NOTIFY contentChanged)
    // See courseGradesContent.
    Q_PROPERTY(fw::CourseGradesContent content READ content NOTIFY contentChanged)
    Q_PROPERTY(bool explanation READ explanation NOTIFY explanationChanged)
    // The open confirmation sheet, or null.
    Q_PROPERTY(fw::GradeMappingReviewModel* review READ review NOTIFY reviewChanged)
public:
    CourseGradesModel(WhistleStore& store, QObject* parent = nullptr);
    // Builds the content of an empty document first.

    // The grade document shown, or none (the section is then hidden), and
    // the course's code that the section's screen-reader names end in. A
    // newer document of the same course (each sync writes one) keeps what
    // the student opened; another course starts the section afresh.
    void setCourse(const std::optional<Json>& course, const QString& courseName = {});

    bool available() const { return m_course.has_value(); }
    CourseGradesContent content() const { return m_content; }
    bool explanation() const { return m_explanation; }
    GradeMappingReviewModel* review() const { return m_review; }

    // A source link of the section (https only, through the URL opener),
    // pressed at `place` (the view's key for it).
    Q_INVOKABLE void openLink(const QString& url, const QString& place);
    Q_INVOKABLE void toggleExplanation();
    // "Confirm grade categories": clears the store's last save error and
    // opens the sheet for this course.
    Q_INVOKABLE void openReview();

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void contentChanged();
    void explanationChanged();
    void reviewChanged();

private:
    void refresh();
    void closeReview();

    WhistleStore& m_store;
    std::optional<Json> m_course;
    QString m_courseName;
    CourseGradesContent m_content;
    bool m_explanation = false;
    QPointer<GradeMappingReviewModel> m_review;
};

} // namespace fw
