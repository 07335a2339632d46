#pragma once

#include "core/json_document.h"
#include "ui/main/grades/grade_mapping_review.h"
#include "unopened_link_texts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

class WhistleStore;

// The open grade category confirmation sheet of one course: the choices
// made so far (the engine's suggestions preselected when it opens), the
// sheet's texts and states, and the save through the store. Nothing is
// saved until "Confirm and recalculate" succeeds; the choices go with the
// sheet.
class GradeMappingReviewModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(GradeMappingReviewModel)
    QML_UNCREATABLE("Created by the course grades")
    // Where a card's source link was pressed that no browser opened ("" while
    // none): the card's position; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
    // See gradeMappingReviewContent.
    Q_PROPERTY(fw::GradeMappingContent content READ content NOTIFY contentChanged)
public:
    GradeMappingReviewModel(WhistleStore& store, Json course, QObject* parent = nullptr);

    GradeMappingContent content() const { return m_content; }
    const GradeCategoryChoices& choices() const { return m_choices; }

    // A card's picker: option 0 clears the choice, option i picks offered
    // category i - 1.
    Q_INVOKABLE void choose(int card, int option);
    // Saves the choices and asks for a recalculation; the sheet closes on
    // success and stays open (with the store's message) on failure.
    Q_INVOKABLE void confirm();
    // The chosen category's source link of a card (https only).
    Q_INVOKABLE void openLink(int card, const QString& url);
    // "Not now": closes without saving, unless a save runs.
    Q_INVOKABLE void dismiss();

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void contentChanged();
    void closed();

private:
    void refresh();

    WhistleStore& m_store;
    Json m_course;
    GradeCategoryChoices m_choices;
    GradeMappingContent m_content;
};

} // namespace fw
