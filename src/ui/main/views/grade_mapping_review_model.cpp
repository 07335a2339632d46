/*
 * Drives the confirmation sheet from two pieces of state: the picks in m_choices and the display
 * content in m_content. A pick, a change in the store's busy, saving or error state, and a
 * language switch each end in refresh(), which rebuilds the content whole and announces it.
 * Confirming hands the picks to the store, whose callback closes the sheet after a successful
 * save.
 */
#include "grade_mapping_review_model.h"

#include "view_values.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "ui/main/courses/link_actions.h"

#include <QPointer>

namespace fw {

GradeMappingReviewModel::GradeMappingReviewModel(WhistleStore& store, Json course, QObject* parent)
    : QObject(parent), m_store(store), m_course(std::move(course))
{
    m_choices = preselectGradeSuggestions(m_course, {});
    for (auto signal : {&WhistleStore::busyChanged, &WhistleStore::savingGradeMappingChanged,
                        &WhistleStore::gradeMappingErrorChanged})
        connect(&store, signal, this, &GradeMappingReviewModel::refresh);
    connect(&UILanguagePreference::shared(), &UILanguagePreference::currentChanged, this,
            &GradeMappingReviewModel::refresh);
    refresh();
}

void GradeMappingReviewModel::refresh()
{
    m_content = displayValue(gradeMappingReviewContent(
        m_course, m_choices, {m_store.savingGradeMapping(), m_store.busy(), m_store.gradeMappingError()}));
    m_content.cards = displayValue(m_content.cards);
    for (GradeMappingCard& card : m_content.cards)
        card.link = displayValue(card.link);
    Q_EMIT contentChanged();
}

void GradeMappingReviewModel::choose(int card, int option)
{
    const JsonList entries = dictionaryArrayValue(m_course, "mapping_review");
    const JsonList offered = gradeCategoryChoices(m_course);
    // The upper bounds differ because option 0 means no choice: with 3 offered categories, options
    // 0 to 3 pass and option 3 reads offered[2].
    if (card < 0 || static_cast<std::size_t>(card) >= entries.size() || option < 0
        || static_cast<std::size_t>(option) > offered.size())
        return;
    const QString id = stringValue(entries[static_cast<std::size_t>(card)], "id");
    m_choices[id] = option == 0 ? QString() : stringValue(offered[static_cast<std::size_t>(option) - 1], "id");
    refresh();
}

void GradeMappingReviewModel::confirm()
{
    if (!m_content.confirmEnabled)
        return;
    // The save may finish after the sheet is destroyed; the guarded pointer is null by then, so
    // the callback does nothing.
    QPointer<GradeMappingReviewModel> self(this);
    m_store.requestGradeMappingSave(m_course, m_choices, true, [self](bool saved) {
        if (self && saved)
            Q_EMIT self->closed();
    });
}

void GradeMappingReviewModel::openLink(int card, const QString& url)
{
    // The card's position as text names the place of an unopened link; strict parsing makes a
    // malformed address an invalid QUrl instead of repairing it.
    openSourceLink(m_unopenedLink.opener(this, QString::number(card), [this] { Q_EMIT unopenedLinkChanged(); }),
                   QUrl(url, QUrl::StrictMode));
}

void GradeMappingReviewModel::dismiss()
{
    if (!m_store.savingGradeMapping())
        Q_EMIT closed();
}

} // namespace fw
