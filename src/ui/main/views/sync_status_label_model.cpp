/*
 * Gathers the sync presentation and the store's sync state into the headline, glyph, tone,
 * sentences and health details that the label shows. Every path leads through refresh(): the
 * signals connected in the constructor, the repeating timer and wake() all call it. It rewrites
 * the members as one set and then emits the single changed() signal that all properties share.
 */
#include "sync_status_label_model.h"

#include "view_values.h"

#include "core/display_text.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "ui/main/header_wording.h"

namespace fw {
namespace {

// Runs on each read of an issue property, since the model keeps the rows only inside m_details.
QList<SyncIssueValue> issueValues(const QList<HealthIssueRow>& rows)
{
    QList<SyncIssueValue> values;
    for (const HealthIssueRow& row : rows)
        values.append(SyncIssueValue{.line = row.line, .detail = row.detail});
    return displayValue(values);
}

} // namespace

SyncStatusLabelModel::SyncStatusLabelModel(WhistleStore& store, UILanguagePreference& language, QObject* parent,
                                           PageStart start)
    : QObject(parent), m_store(store), m_sleep(start)
{
    SyncPresentation* sync = store.syncPresentation();
    for (auto signal : {&SyncPresentation::stateChanged, &SyncPresentation::detailsChanged,
                        &SyncPresentation::localErrorChanged})
        connect(sync, signal, this, &SyncStatusLabelModel::refresh);
    for (auto signal : {&WhistleStore::busyChanged, &WhistleStore::fullSyncRunningChanged, &WhistleStore::errorChanged,
                        &WhistleStore::justSyncedChanged, &WhistleStore::lastSyncChanged})
        connect(&store, signal, this, &SyncStatusLabelModel::refresh);
    connect(&language, &UILanguagePreference::currentChanged, this, &SyncStatusLabelModel::refresh);
    m_minuteTimer = store.clock().schedule(std::chrono::seconds(60), true, [this] { refresh(); });
    refresh();
}

SyncStatusLabelModel::~SyncStatusLabelModel() = default;

QList<SyncIssueValue> SyncStatusLabelModel::coreIssues() const { return issueValues(m_details.coreIssues); }
QList<SyncIssueValue> SyncStatusLabelModel::additionalIssues() const { return issueValues(m_details.additionalIssues); }

void SyncStatusLabelModel::wake()
{
    if (m_sleep.wake())
        refresh();
}

void SyncStatusLabelModel::refresh()
{
    // While the sleep state puts the work off, the members keep their old values and changed() is
    // not emitted. The constructor's own refresh passes through here as well.
    if (m_sleep.putOff())
        return;
    const SyncPresentation& sync = *m_store.syncPresentation();
    m_headline = sync.currentSyncHeadline();
    m_glyph = symbolGlyph(sync.syncAttentionLevel() > 0 ? QStringLiteral("exclamationmark.circle")
                                                        : QStringLiteral("arrow.triangle.2.circlepath"));
    // There is no default branch: a colour added to the enum without a case here would leave the
    // tone of the previous refresh standing.
    switch (sync.syncStatusColor()) {
    case SyncPresentation::StatusColor::Red:
        m_tone = QStringLiteral("red");
        break;
    case SyncPresentation::StatusColor::Orange:
        m_tone = QStringLiteral("orange");
        break;
    case SyncPresentation::StatusColor::Secondary:
        m_tone = QStringLiteral("secondary");
        break;
    }
    SyncStatusState state;
    state.busy = m_store.busy();
    state.fullSyncRunning = m_store.fullSyncRunning();
    state.error = m_store.syncError();
    state.justSynced = m_store.justSynced();
    state.lastSync = m_store.lastSync();
    m_statusSentence = displayText(syncStatusText(state, m_store.clock()));
    // Under a headline that asks for attention ("1 个来源需要重新连接"),
    // the sync's tick would tell a listener that all is well; the time of
    // the sync is what the sentence adds there.
    m_accessibleDescription = m_statusSentence;
    // Drops the tick and the space after it, so "✓ Synced" becomes "Synced". At level 0 the
    // description stays equal to the sentence.
    if (sync.syncAttentionLevel() > 0 && m_accessibleDescription.startsWith(u'✓'))
        m_accessibleDescription = m_accessibleDescription.mid(1).trimmed();
    m_details = healthDetailsTexts(sync);
    // Emitted last, so a binding that reads several properties finds them all from the same
    // refresh.
    Q_EMIT changed();
}

} // namespace fw
