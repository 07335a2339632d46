/*
 * Shows the store's timetable drafts as list rows and passes edits back to the store by draft id.
 * Edits do not touch the rows here: the store's scheduleDraftChanged signal leads to
 * followDrafts(), which compares the new list with the held copy and signals in-place changes,
 * insertions, removals or a reset. The picker options are a second held copy, rebuilt by
 * refreshAll(), and the index roles are worked out against them.
 */
#include "meeting_draft_list_model.h"

#include "view_values.h"

#include "core/store/whistle_store.h"
#include "core/store/timetable_import_flow.h"
#include "ui/main/schedule/review_provenance_lines.h"

#include <QUrl>

namespace fw {
namespace {

// Cut for display: a line quotes what the record holds, of any length.
QVariant linesValue(const QList<ReviewLine>& lines)
{
    QList<ReviewLineValue> list;
    for (const ReviewLine& line : lines) {
        // A kind other than Badge or Link falls back to "text".
        const char* kind = line.kind == ReviewLine::Kind::Badge ? "badge" : line.kind == ReviewLine::Kind::Link ? "link" : "text";
        list.append(ReviewLineValue{QString::fromLatin1(kind), line.text, line.tone, line.pixelSize, line.url});
    }
    return QVariant::fromValue(displayValue(list));
}

QString dateRangeText(const Json& draft, std::string_view key)
{
    return stringValue(objectValue(draft, "date_range"), key);
}

QStringList ids(const MeetingDraftList& drafts)
{
    QStringList list;
    for (const MeetingDraft& draft : drafts)
        list.append(draft.id());
    return list;
}

// Whether `shorter` is `longer` with some entries left out, order kept.
bool isSubsequence(const QStringList& shorter, const QStringList& longer)
{
    // One pass, matching greedily: for a,c against a,b,c the count goes 1, 1, 2 and equals the
    // size, so true; for c,a it ends at 1, so false. An empty shorter list is a subsequence of
    // anything.
    qsizetype at = 0;
    for (const QString& id : longer) {
        if (at < shorter.size() && shorter.at(at) == id)
            ++at;
    }
    return at == shorter.size();
}

} // namespace

// Drafts and options are read here at once, so the rows are complete before the first signal. Of
// the two reasons for refreshAll(), only new courses are connected here; a language change has to
// come from a caller.
MeetingDraftListModel::MeetingDraftListModel(WhistleStore& store, QObject* parent)
    : QAbstractListModel(parent), m_store(store), m_drafts(store.timetableImport().scheduleDraft()),
      m_options(draftPickerOptions(store.courses()))
{
    connect(&m_store.timetableImport(), &TimetableImport::scheduleDraftChanged, this, &MeetingDraftListModel::followDrafts);
    connect(&m_store, &WhistleStore::coursesChanged, this, &MeetingDraftListModel::refreshAll);
}

int MeetingDraftListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_drafts.size());
}

QVariant MeetingDraftListModel::data(const QModelIndex& index, int role) const
{
    // Turns away indexes of another model or past the last row before at() is reached, which
    // requires a valid position.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Json& draft = m_drafts.at(index.row()).data;
    switch (role) {
    case DraftIdRole: return m_drafts.at(index.row()).id();
    case CourseIndexRole: return courseOptionIndex(draft, m_options);
    case CourseCodeRole: return stringValue(draft, "course_code");
    case CourseNameRole: return stringValue(draft, "course_name");
    case OriginalImageLineRole: return displayText(originalImageLine(draft));
    case CanvasMatchLineRole: return displayText(canvasMatchLine(draft));
    case TypeIndexRole: return typeOptionIndex(draft, m_options);
    case SectionRole: return stringValue(draft, "section");
    case WeekdayIndexRole: return weekdayOptionIndex(draft);
    case StartTimeRole: return stringValue(draft, "start_time");
    case EndTimeRole: return stringValue(draft, "end_time");
    case TimeNoticesRole: return linesValue(timeNoticeLines(draft));
    case LocationRole: return stringValue(draft, "location");
    case LocationLinesRole: return linesValue(locationProvenanceLines(draft));
    case DateStartRole: return dateRangeText(draft, "start");
    case DateEndRole: return dateRangeText(draft, "end");
    // The section roles each work out sectionMatchLines() afresh from the draft, so nothing cached
    // can fall behind an edit.
    case SectionLinesRole: return linesValue(sectionMatchLines(draft).lines);
    case ShowSectionConfirmationRole: return sectionMatchLines(draft).showConfirmation;
    case SectionConfirmedRole: return sectionMatchLines(draft).confirmed;
    case SectionConfirmationLabelRole: return displayText(sectionMatchLines(draft).confirmationLabel);
    default: return {};
    }
}

QHash<int, QByteArray> MeetingDraftListModel::roleNames() const
{
    return {{DraftIdRole, "draftId"},
            {CourseIndexRole, "courseIndex"},
            {CourseCodeRole, "courseCode"},
            {CourseNameRole, "courseName"},
            {OriginalImageLineRole, "originalImageLine"},
            {CanvasMatchLineRole, "canvasMatchLine"},
            {TypeIndexRole, "typeIndex"},
            {SectionRole, "section"},
            {WeekdayIndexRole, "weekdayIndex"},
            {StartTimeRole, "startTime"},
            {EndTimeRole, "endTime"},
            {TimeNoticesRole, "timeNotices"},
            {LocationRole, "location"},
            {LocationLinesRole, "locationLines"},
            {DateStartRole, "dateStart"},
            {DateEndRole, "dateEnd"},
            {SectionLinesRole, "sectionLines"},
            {ShowSectionConfirmationRole, "showSectionConfirmation"},
            {SectionConfirmedRole, "sectionConfirmed"},
            {SectionConfirmationLabelRole, "sectionConfirmationLabel"}};
}

void MeetingDraftListModel::followDrafts()
{
    // A copy (shared, so cheap): the row signals below run the sheet's
    // bindings, whose edits replace the store's list meanwhile.
    const MeetingDraftList next = m_store.timetableImport().scheduleDraft();
    // The ids alone decide which kind of change this is; the contents are compared afterwards, row
    // by row.
    const QStringList before = ids(m_drafts);
    const QStringList after = ids(next);
    if (before == after) {
        for (qsizetype row = 0; row < next.size(); ++row) {
            if (next.at(row) == m_drafts.at(row))
                continue;
            m_drafts[row] = next.at(row);
            Q_EMIT dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
        }
        return;
    }
    // The old ids are an exact prefix of the new ones, so drafts were only appended. Going from 3
    // to 5 drafts inserts rows 3 to 4, the last row being inclusive. An empty list is a prefix
    // too, so the first drafts also arrive as an insertion.
    if (after.size() > before.size() && after.mid(0, before.size()) == before) {
        beginInsertRows({}, static_cast<int>(before.size()), static_cast<int>(after.size() - 1));
        m_drafts = next;
        endInsertRows();
    } else if (after.size() < before.size() && isSubsequence(after, before)) {
        // Rows leave one at a time, the others keep their delegates.
        qsizetype kept = 0;
        // The row advances only when it is kept, since after a removal the next draft slides into
        // the same position. From a,b,c to a,c: a is kept, b at row 1 is removed, then c at row 1
        // is kept.
        for (qsizetype row = 0; row < m_drafts.size();) {
            if (kept < after.size() && m_drafts.at(row).id() == after.at(kept)) {
                ++row;
                ++kept;
                continue;
            }
            beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
            m_drafts.removeAt(row);
            endRemoveRows();
        }
        // The held rows now line up with the new list by id, so drafts that were edited in the
        // same change can be refreshed in place.
        for (qsizetype row = 0; row < next.size(); ++row) {
            if (!(next.at(row) == m_drafts.at(row))) {
                m_drafts[row] = next.at(row);
                Q_EMIT dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
            }
        }
    } else {
        // Anything else, such as a reordering or a removal together with an addition, has no
        // simple row signal here and rebuilds the list.
        beginResetModel();
        m_drafts = next;
        endResetModel();
    }
    Q_EMIT countChanged();
}

void MeetingDraftListModel::refreshAll()
{
    // The options come first because the course and type index roles look up their position in
    // them; signalling the rows earlier would give indexes into the old lists.
    m_options = draftPickerOptions(m_store.courses());
    Q_EMIT optionsChanged();
    // With no drafts the last row would be -1, which is no valid index to signal.
    if (!m_drafts.isEmpty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_drafts.size() - 1)));
}

void MeetingDraftListModel::setField(const QString& id, const QString& key, const QString& text)
{
    m_store.timetableImport().editDraftField(id, key, text);
}

// The dates are kept inside the draft's date_range object, so they take a different store call
// from the plain fields.
void MeetingDraftListModel::setDate(const QString& id, const QString& key, const QString& text)
{
    m_store.timetableImport().editDraftDateRange(id, key, text);
}

// The view picks from courseTexts while the store gets the entry of courseTags at the same
// position, so the two lists must stay parallel. An option of -1 or past the end is ignored.
void MeetingDraftListModel::selectCourse(const QString& id, int option)
{
    if (option >= 0 && option < m_options.courseTags.size())
        m_store.timetableImport().selectDraftCourse(id, m_options.courseTags.at(option));
}

void MeetingDraftListModel::selectType(const QString& id, int option)
{
    if (option >= 0 && option < m_options.typeTags.size())
        m_store.timetableImport().editDraftField(id, QStringLiteral("meeting_type"), m_options.typeTags.at(option));
}

// The day goes to the store as the number itself, with no tag lookup: 0 to 7 are accepted, -1 and
// 8 are dropped.
void MeetingDraftListModel::selectWeekday(const QString& id, int day)
{
    if (day >= 0 && day <= 7)
        m_store.timetableImport().setDraftWeekday(id, day);
}

void MeetingDraftListModel::setSectionConfirmed(const QString& id, bool confirmed)
{
    m_store.timetableImport().setDraftSectionResolution(id, confirmed);
}

void MeetingDraftListModel::remove(const QString& id)
{
    m_store.timetableImport().removeDraft(id);
}

void MeetingDraftListModel::openLink(const QString& id, int line, const QString& url)
{
    m_unopenedLink.open(this, QUrl(url), LinkSchemes::HttpsOnly, QStringLiteral("%1-%2").arg(id).arg(line),
                        [this] { Q_EMIT unopenedLinkChanged(); });
}

} // namespace fw
