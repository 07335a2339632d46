// The review sheet's edits of the drafts under review: each finds its draft
// by id, changes that one record and writes it back in place, so observers
// see one change per edit and the list order never changes but by removal.
#include "meeting_drafts.h"
#include "whistle_store.h"

namespace fw {

Json WhistleStore::draftRecord(const QString& id) const
{
    const auto index = draftIndex(m_state.scheduleDraft, id);
    return index ? m_state.scheduleDraft.at(*index).data : Json::object();
}

void WhistleStore::replaceDraftRecord(const QString& id, const std::function<Json(Json)>& edit)
{
    const auto index = draftIndex(m_state.scheduleDraft, id);
    if (!index)
        return; // the draft was removed meanwhile: the edit is dropped
    MeetingDraftList drafts = m_state.scheduleDraft;
    drafts[*index].data = edit(drafts.at(*index).data);
    setScheduleDraft(drafts);
}

void WhistleStore::editDraftField(const QString& id, const QString& key, const QString& text)
{
    replaceDraftRecord(id, [&](Json record) { return editedDraftField(std::move(record), key.toStdString(), text); });
}

void WhistleStore::editDraftDateRange(const QString& id, const QString& key, const QString& text)
{
    replaceDraftRecord(id, [&](Json record) { return editedDraftDateRange(std::move(record), key.toStdString(), text); });
}

void WhistleStore::selectDraftCourse(const QString& id, std::int64_t courseID)
{
    replaceDraftRecord(id, [&](Json record) { return selectedDraftCourse(std::move(record), courseID, m_state.courses); });
}

void WhistleStore::setDraftWeekday(const QString& id, int day)
{
    replaceDraftRecord(id, [&](Json record) { return editedDraftWeekday(std::move(record), day); });
}

void WhistleStore::setDraftSectionResolution(const QString& id, bool confirmed)
{
    replaceDraftRecord(id, [&](Json record) { return editedSectionResolution(std::move(record), confirmed); });
}

void WhistleStore::removeDraft(const QString& id)
{
    MeetingDraftList drafts = m_state.scheduleDraft;
    drafts.removeIf([&](const MeetingDraft& draft) { return draft.id() == id; });
    setScheduleDraft(drafts);
}

void WhistleStore::appendManualDraft()
{
    MeetingDraftList drafts = m_state.scheduleDraft;
    drafts.append(MeetingDraft{ensureMeetingID(Json{{"source", "manual"}})});
    setScheduleDraft(drafts);
}

} // namespace fw
