#pragma once

#include "core/assessment_item.h"
#include "card_list_model.h"
#include "unopened_link_texts.h"

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace fw {

class Clock;

// A piece of evidence for an assessment's scope; unlinked ones are shown
// but cannot be opened.
struct AssessmentEvidenceLink {
    Q_GADGET
    QML_VALUE_TYPE(assessmentEvidenceLink)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool linked MEMBER linked)
public:
    QString label;
    bool linked = false;
    bool operator==(const AssessmentEvidenceLink&) const = default;
};

// Assessment cards (the Today page's next assessments) or the day view's
// assessment rows, display-ready in the interface language. Each role is
// one line of the card; a line that does not apply is the empty string.
// Links open only through the https-only opener.
class AssessmentListModel : public fw::CardListModel, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(AssessmentListModel)
    QML_UNCREATABLE("Created by the main view")
    // Where a link was pressed that no browser opened ("" while none): the
    // row, "-" and "source", "syllabus", "instruction-" or "evidence-" with
    // the position; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    explicit AssessmentListModel(const Clock& clock, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;

    // The view builds a column of cards, so it gets the first rows only

    // (core/display_text.h); count() still tells how many there are.

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setAssessments(const QList<AssessmentItem>& assessments);
    // Every role of a row by its name, as QML sees it.
    QVariantMap rowValues(int row) const;

    Q_INVOKABLE void openSource(int row);
    Q_INVOKABLE void openSyllabus(int row);
    Q_INVOKABLE void openScopeEvidence(int row, int index);
    Q_INVOKABLE void openInstruction(int row, int index);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();

private:
    void openAt(const QUrl& url, int row, const QString& link);

    QList<QVariantMap> wordedRows() const override;

    const Clock& m_clock;
    QList<AssessmentItem> m_items;
};

} // namespace fw
