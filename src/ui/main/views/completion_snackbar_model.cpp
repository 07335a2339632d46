#include "completion_snackbar_model.h"

#include "core/display_text.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "ui/main/store_inputs.h"

namespace fw {

CompletionSnackbarModel::CompletionSnackbarModel(WhistleStore& store, UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_store(store)
{
    connect(&m_store, &WhistleStore::completionToastChanged, this, &CompletionSnackbarModel::changed);
    connect(&language, &UILanguagePreference::currentChanged, this, &CompletionSnackbarModel::changed);
}

bool CompletionSnackbarModel::visible() const { return completionSnackbarTexts(m_store).has_value(); }

QString CompletionSnackbarModel::label() const
{
    const auto texts = completionSnackbarTexts(m_store);
    return texts ? texts->label : QString();
}

QString CompletionSnackbarModel::taskTitle() const
{
    const auto texts = completionSnackbarTexts(m_store);
    return texts ? displayText(texts->taskTitle) : QString();
}

QString CompletionSnackbarModel::undoButton() const
{
    const auto texts = completionSnackbarTexts(m_store);
    return texts ? texts->undoButton : QString();
}

QString CompletionSnackbarModel::accessibilityLabel() const
{
    const auto texts = completionSnackbarTexts(m_store);
    return texts ? texts->accessibilityLabel : QString();
}

void CompletionSnackbarModel::undo() { m_store.undoCompletion(); }

} // namespace fw
