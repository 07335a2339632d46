#pragma once

#include "core/json_document.h"
#include "ui/main/grades/grade_mapping_review.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

class WhistleStore;

// The open grade category confirmation sheet of one course: the choices
// made so far (the engine's suggestions preselected when it opens), the
// sheet's texts and states, and the save through the store. Nothing is
// saved until "Confirm and recalculate" succeeds; the choices go with the
// sheet.
class GradeMappingReviewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(GradeMappingReviewModel)
    QML_UNCREATABLE("Created by the course grades")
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
    // The chosen category's source link (https only).
    Q_INVOKABLE void openLink(const QString& url);
    // "Not now": closes without saving, unless a save runs.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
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
