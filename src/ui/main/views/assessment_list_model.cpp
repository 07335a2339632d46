/*
 * Words assessments as maps of display text, one per card, and opens the links on those cards.
 * cardValues turns one item's data into a map keyed by the names in roleKeys, wordedRows does so
 * for the whole list, and data and rowValues read the finished maps from the inherited m_rows. The
 * open methods go back to m_items instead: they derive the link again from the item's data and
 * pass its URL to openAt. They take a row, and some a position within the card, so items, maps and
 * the lists inside them must keep the same order.
 */
#include "assessment_list_model.h"

#include "display_rows.h"

#include "core/display_text.h"

#include "platform/clock.h"
#include "ui/main/assessment_wording.h"
#include "ui/main/task_detail_texts.h"
#include "view_values.h"

#include <array>

namespace fw {
namespace {

// The role names, in role order from Qt::UserRole + 1.
constexpr std::array roleKeys = {
    "courseCode",      "needsReviewBadge", "title",           "time",           "location",
    "address",         "historicalHeading", "historicalTime", "historicalLocation", "historicalNote",
    "pointsBadge",     "gradingBadge",     "daysLeft",        "daysLeftTone",   "courseWeight",
    "gradingGroup",    "courseWeightMissing", "omittedFromTotal", "confirmationReasons", "conflictWarning",
    "syllabusLink",    "instructions",     "scopeTitle",      "scopeConflict",  "scope",
    "scopeEvidence",   "source",           "sourceLink",      "dayHeading",
};

// Turns an absent text into the empty string, so that its key still has a string in the map.
QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// The keys must be spelled as in roleKeys: a role added there needs its entry here under the same
// name.
QVariantMap cardValues(const Json& data, const Clock& clock)
{
    const AssessmentCardTexts texts = assessmentCardTexts(data, clock);
    // Keeps the order of texts.scopeEvidence, unlinked entries included. openScopeEvidence gets a
    // position in this list, so leaving one out would make later positions open the wrong link.
    QList<AssessmentEvidenceLink> evidence;
    for (const AssessmentLink& link : texts.scopeEvidence)
        evidence.append(AssessmentEvidenceLink{link.label, link.url.has_value()});
    // The triangle is put in front only when there is a text; otherwise the line stays empty
    // instead of showing a lone symbol.
    const auto warn = [](const std::optional<QString>& text) {
        return text ? symbolGlyph(QStringLiteral("exclamationmark.triangle")) + u' ' + *text : QString();
    };
    // Without a historical part all four historical lines are empty; with one, its time and
    // location can still be missing on their own. The tone has no empty case: a card without
    // daysLeft gets the name of Tone::Secondary.
    return {
        {QStringLiteral("courseCode"), texts.courseCode},
        {QStringLiteral("needsReviewBadge"), orEmpty(texts.needsReviewBadge)},
        {QStringLiteral("title"), texts.title},
        {QStringLiteral("time"), texts.time},
        {QStringLiteral("location"), texts.location},
        {QStringLiteral("address"), orEmpty(texts.address)},
        {QStringLiteral("historicalHeading"), texts.historical ? texts.historical->heading : QString()},
        {QStringLiteral("historicalTime"), texts.historical ? orEmpty(texts.historical->time) : QString()},
        {QStringLiteral("historicalLocation"), texts.historical ? orEmpty(texts.historical->location) : QString()},
        {QStringLiteral("historicalNote"), texts.historical ? texts.historical->note : QString()},
        {QStringLiteral("pointsBadge"), orEmpty(texts.pointsBadge)},
        {QStringLiteral("gradingBadge"), orEmpty(texts.gradingBadge)},
        {QStringLiteral("daysLeft"), texts.daysLeft ? texts.daysLeft->text : QString()},
        {QStringLiteral("daysLeftTone"), toneName(texts.daysLeft ? texts.daysLeft->tone : Tone::Secondary)},
        {QStringLiteral("courseWeight"), orEmpty(texts.courseWeight)},
        {QStringLiteral("gradingGroup"), orEmpty(texts.gradingGroup)},
        {QStringLiteral("courseWeightMissing"), orEmpty(texts.courseWeightMissing)},
        {QStringLiteral("omittedFromTotal"), orEmpty(texts.omittedFromTotal)},
        {QStringLiteral("confirmationReasons"), orEmpty(texts.confirmationReasons)},
        {QStringLiteral("conflictWarning"), warn(texts.conflictWarning)},
        {QStringLiteral("syllabusLink"), texts.syllabusLink ? texts.syllabusLink->label : QString()},
        {QStringLiteral("instructions"), QVariant::fromValue(instructionBlocksValue(officialInstructionBlocks(data, clock)))},
        {QStringLiteral("scopeTitle"), texts.scopeTitle},
        {QStringLiteral("scopeConflict"), warn(texts.scopeConflict)},
        {QStringLiteral("scope"), texts.scope},
        {QStringLiteral("scopeEvidence"), QVariant::fromValue(evidence)},
        {QStringLiteral("source"), texts.source},
        {QStringLiteral("sourceLink"), texts.sourceLink ? texts.sourceLink->label : QString()},
        // The day view's shorter row: "CODE · Title" over the same time and place.
        {QStringLiteral("dayHeading"), texts.courseCode + QStringLiteral(" · ") + texts.title},
    };
}

} // namespace

// The clock is kept as a reference, so it must outlive the model.
AssessmentListModel::AssessmentListModel(const Clock& clock, QObject* parent) : CardListModel(parent), m_clock(clock) {}

int AssessmentListModel::rowCount(const QModelIndex& parent) const
{
    return displayRowCount(parent, m_items.size());
}

QVariantMap AssessmentListModel::rowValues(int row) const
{
    // Checked against m_rows, the list read here, and not against m_items. A row outside it gives
    // an empty map.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row);
}

QList<QVariantMap> AssessmentListModel::wordedRows() const
{
    // One map per item in the same order, so map n describes item n, which the open methods count
    // on. The words are taken from m_items and the clock at the time of the call.
    QList<QVariantMap> rows;
    for (const AssessmentItem& item : m_items)
        rows.append(cardValues(item.data, m_clock));
    return rows;
}

QVariant AssessmentListModel::data(const QModelIndex& index, int role) const
{
    // "title" is the third name in roleKeys, hence + 3; putting a name before it there means
    // changing this number too.
    return displayRowValue(*this, m_rows, index, role, Qt::UserRole + 3 /* the title */);
}

QHash<int, QByteArray> AssessmentListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    // The role number follows from the position: index 0, "courseCode", becomes Qt::UserRole + 1,
    // and index 28, "dayHeading", becomes Qt::UserRole + 29. Reordering roleKeys therefore
    // renumbers the roles.
    for (std::size_t i = 0; i < roleKeys.size(); ++i)
        names.insert(Qt::UserRole + 1 + static_cast<int>(i), roleKeys.at(i));
    return names;
}

// The order of the condition matters: the note is withdrawn only if replaceItems returns true, and
// the signal goes out only if withdraw then does too.
void AssessmentListModel::setAssessments(const QList<AssessmentItem>& assessments)
{
    // Other rows: a note would stand under another assessment's link.
    if (replaceItems(m_items, assessments) && m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
}

void AssessmentListModel::openAt(const QUrl& url, int row, const QString& link)
{
    // The place names the row and the link pressed: evidence 0 on row 2 arrives as "evidence-0"
    // and becomes "2-evidence-0". QML compares against this form, so it must stay in step with the
    // one described at unopenedLinkPlace.
    m_unopenedLink.open(this, url, LinkSchemes::HttpsOnly, QStringLiteral("%1-%2").arg(row).arg(link),
                        [this] { Q_EMIT unopenedLinkChanged(); });
}

void AssessmentListModel::openSource(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    // An item without a source URL opens nothing.
    if (const auto url = sourceURL(m_items.at(row).data))
        openAt(*url, row, QStringLiteral("source"));
}

void AssessmentListModel::openSyllabus(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    // Worded again from the item because the row's map holds only the link's label, not its URL.
    const auto link = assessmentCardTexts(m_items.at(row).data, m_clock).syllabusLink;
    if (link && link->url)
        openAt(*link->url, row, QStringLiteral("syllabus"));
}

void AssessmentListModel::openScopeEvidence(int row, int index)
{
    if (row < 0 || row >= m_items.size())
        return;
    // The same call that filled the card's evidence list, so the index means the same entry here.
    const auto rows = assessmentCardTexts(m_items.at(row).data, m_clock).scopeEvidence;
    // The index is checked before at() is reached, and an entry without a URL, shown as unlinked,
    // does nothing.
    if (index >= 0 && index < rows.size() && rows.at(index).url)
        openAt(*rows.at(index).url, row, QStringLiteral("evidence-%1").arg(index));
}

void AssessmentListModel::openInstruction(int row, int index)
{
    if (row < 0 || row >= m_items.size())
        return;
    // Built by the same function as the card's "instructions" value, so positions match, blocks
    // without a link included.
    const auto blocks = officialInstructionBlocks(m_items.at(row).data, m_clock);
    if (index >= 0 && index < blocks.size() && blocks.at(index).linkURL)
        openAt(*blocks.at(index).linkURL, row, QStringLiteral("instruction-%1").arg(index));
}

} // namespace fw
