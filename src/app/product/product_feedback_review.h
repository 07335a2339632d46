#pragma once

// The review sheet of a feedback message for the developer: the exact record
// that would be queued, a confirmation that the student checked it, and the
// confirm action that queues it with the registered receiver. Each opening
// of the sheet gets a fresh review, so its flags start over.

#include "core/json_document.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

// The feedback review sheet's texts in the interface language.
struct FeedbackReviewTexts {
    Q_GADGET
    QML_VALUE_TYPE(feedbackReviewTexts)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString close MEMBER close)
    Q_PROPERTY(QString onlyThis MEMBER onlyThis)
    Q_PROPERTY(QString retention MEMBER retention)
    Q_PROPERTY(QString checkedToggle MEMBER checkedToggle)
    Q_PROPERTY(QString mustNotInclude MEMBER mustNotInclude)
    Q_PROPERTY(QString filterNote MEMBER filterNote)
    Q_PROPERTY(QString queuedNote MEMBER queuedNote)
    Q_PROPERTY(QString failedNote MEMBER failedNote)
    Q_PROPERTY(QString confirm MEMBER confirm)
public:
    QString title;
    QString close;
    QString onlyThis;
    QString retention;
    QString checkedToggle;
    QString mustNotInclude;
    QString filterNote;
    QString queuedNote;
    QString failedNote;
    QString confirm;
    bool operator==(const FeedbackReviewTexts&) const = default;
};

class ProductFeedbackReview : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProductFeedbackReview)
    QML_UNCREATABLE("Made by the feedback form for each preview")
    Q_PROPERTY(fw::FeedbackReviewTexts texts READ texts NOTIFY changed)
    Q_PROPERTY(QString outgoingFeedbackJSON READ outgoingFeedbackJSON CONSTANT)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool queued READ queued NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool confirmEnabled READ confirmEnabled NOTIFY changed)
public:
    explicit ProductFeedbackReview(Json feedback, QObject* parent = nullptr);

    const Json& feedback() const { return m_feedback; }
    // The record pretty-printed with sorted keys: what the student checks,
    // with the same keys and values the upload carries.
    QString outgoingFeedbackJSON() const;

    FeedbackReviewTexts texts() const;
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    bool sending() const { return m_sending; }
    bool queued() const { return m_queued; }
    bool failed() const { return m_failed; }
    bool confirmEnabled() const;

    // Queues the record with the current receiver; the answer sets queued
    // or failed.
    Q_INVOKABLE void sendReviewedFeedback();

Q_SIGNALS:
    void changed();

private:
    void finishSending(bool queued);

    const Json m_feedback;
    bool m_checked = false;
    bool m_sending = false;
    bool m_queued = false;
    bool m_failed = false;
};

} // namespace fw
