/*
 * Builds the content a review view binds from a connection's source record, the store's grade
 * courses and the picks made so far, and sends the finished import to the engine. Changes to these
 * inputs end in refresh(), which rebuilds the content and emits contentChanged. The engine runs on
 * a background queue; its result comes back to the main thread, which clears the saving state and
 * reloads the store.
 */
#include "manual_external_review_model.h"

#include "view_values.h"

#include "core/engine/engine_source_action.h"
#include "core/service_message_redaction.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "core/write_gate.h"
#include "platform/serial_queue.h"

#include <QPointer>

namespace fw {

ManualExternalReviewModel::ManualExternalReviewModel(WhistleStore& store, Json source, QObject* parent)
    : QObject(parent), m_store(store), m_source(std::move(source))
{
    connect(&store, &WhistleStore::gradeCoursesChanged, this, &ManualExternalReviewModel::refresh);
    connect(&UILanguagePreference::shared(), &UILanguagePreference::currentChanged, this,
            &ManualExternalReviewModel::refresh);
    refresh();
}

void ManualExternalReviewModel::setSource(const Json& source)
{
    if (source == m_source)
        return;
    // Picks are keyed by candidate position, so they hold only for an unchanged list; otherwise
    // the pick for candidate 2 would pass to whatever now sits there. This needs the old source,
    // so it runs before the assignment.
    if (member(source, "manual_candidates") == nullptr
        || stringValue(source, "manual_candidates_fingerprint") != stringValue(m_source, "manual_candidates_fingerprint")
        || dictionaryArrayValue(source, "manual_candidates") != dictionaryArrayValue(m_source, "manual_candidates"))
        m_choices.clear();
    m_source = source;
    refresh();
}

void ManualExternalReviewModel::refresh()
{
    m_content = displayValue(manualReviewContent(m_store.gradeCourses(), m_source, m_choices, m_saving));
    m_content.pickers = displayValue(m_content.pickers);
    Q_EMIT contentChanged();
}

void ManualExternalReviewModel::choose(int candidate, int option)
{
    const JsonList categories = manualReviewCategories(m_store.gradeCourses(), m_source);
    if (candidate < 0 || static_cast<std::size_t>(candidate) >= dictionaryArrayValue(m_source, "manual_candidates").size()
        || option < 0 || static_cast<std::size_t>(option) > categories.size())
        return;
    // Option 0 stores an empty id, option n the category at n - 1: with three categories, options
    // 0 to 3 pass the check above and 3 takes categories[2].
    m_choices[QString::number(candidate)] =
        option == 0 ? QString() : stringValue(categories[static_cast<std::size_t>(option) - 1], "id");
    refresh();
}

void ManualExternalReviewModel::confirmImport()
{
    if (m_saving || !manualReviewComplete(m_source, m_choices))
        return;
    m_saving = true;
    refresh();
    const Json request = manualImportRequest(m_source, m_choices);
    if (!dailyWritesEnabled(m_store.project())) {
        m_saving = false;
        m_store.setExternalMessage(QStringLiteral("只读浏览未开启数据写入。"));
        m_store.startLoad();
        refresh();
        return;
    }
    QPointer<ManualExternalReviewModel> self(this);
    QPointer<WhistleStore> store(&m_store);
    const ExternalRuntime runtime{m_store.project(), m_store.python()};
    runOnGlobalQueue([self, store, runtime, request] {
        const EngineSourceActionOutcome outcome = runEngineSourceAction(runtime, request);
        // The engine's words may quote what it read: shown only redacted.
        const QString message = redactServiceMessage(outcome.message);
        // Either object may be gone by now, so each is tested on its own: a closed review still
        // lets the store show the message and reload.
        runOnMainThread([self, store, message] {
            if (self) {
                self->m_saving = false;
                self->refresh();
            }
            if (store) {
                store->setExternalMessage(message);
                store->startLoad();
            }
        });
    });
}

} // namespace fw
