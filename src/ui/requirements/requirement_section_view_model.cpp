/*
 * Turns a requirement document into the section value the views bind to, and keeps what the
 * student did with it: opened views, rows asked for, a link that did not open. A changed document
 * is built into a full value, a copy is cut to the shown rows, and sectionChanged announces it;
 * asking for more rows repeats only the cut. Link addresses stay here in two vectors and the views
 * pass back an index, so both vectors are refilled together with the section. Expanded states and
 * row counts are kept by string key and outlive a rebuild.
 */
#include "requirement_section_view_model.h"

#include "displayed_text.h"

#include "core/ui_language_preference.h"
#include "requirement_card_values_builder.h"
#include "requirement_shown_rows.h"
#include "requirements/views/coverage_texts.h"
#include "requirements/views/requirement_section_model.h"

namespace fw {
namespace {

RequirementCoverageValue coverageValue(const RequirementSectionModel& model)
{
    RequirementCoverageValue value;
    if (model.linkedCoverage) {
        value.linkedShown = true;
        value.linkedTitle = model.linkedCoverage->disclosureTitle;
        value.linkedContext = model.linkedCoverage->context;
        for (const Json& group : model.linkedCoverage->groups) {
            RequirementLinkedGroupValue row;
            row.id = stringValue(group, "id");
            row.heading = displayedText(linkedCoverageGroupHeading(group));
            row.address = displayedText(linkedCoverageGroupAddress(group));
            for (const Json& record : dictionaryArrayValue(group, "records"))
                row.records.append(RequirementLinkedRecordValue{displayedTexts(linkedRecordLines(record))});
            value.linkedGroups.append(row);
        }
    }
    if (model.courseCoverage) {
        value.courseShown = true;
        value.courseHeading = model.courseCoverage->heading;
        value.courseSummaryLine = displayedText(model.courseCoverage->summaryLine);
        value.courseTitle = model.courseCoverage->disclosureTitle;
        value.courseContext = displayedText(model.courseCoverage->context);
        for (const CourseCoverageCard& card : model.courseCoverage->cards)
            value.courseCards.append(RequirementCourseCardValue{card.id, displayedText(card.courseCode), card.stateLabel,
                                                                displayedText(card.summary),
                                                                displayedText(card.surfacesLine), card.link.has_value()});
    }
    return value;
}

// The model's optional texts become empty strings here. The parts are left unfilled: the caller
// adds them, because building them also needs its link vector.
RequirementSectionValue sectionValue(const RequirementSectionModel& model)
{
    RequirementSectionValue value;
    const RequirementSummaryCard& summary = model.summary;
    value.entryTitle = summary.entryTitle;
    value.showsEntryButton = summary.hasItems;
    value.applicabilityWarning = summary.applicabilityWarning;
    value.simulationNotice = summary.mockInferenceNotice.value_or(QString());
    value.refreshStateLine = summary.refreshStateLine.value_or(QString());
    value.summaryGapNotice = summary.gapNotice.value_or(QString());
    value.incompleteScanNotices = displayedTexts(summary.incompleteScanNotices);
    value.linkedCoverageSummary = summary.linkedCoverageSummary.value_or(QString());
    value.heading = model.heading;
    value.headingNote = model.headingNote;
    value.emptyStateText = model.emptyState.value_or(QString());
    value.gapNotice = model.gapNotice.value_or(QString());
    value.coverage = coverageValue(model);
    return value;
}

} // namespace

RequirementSectionViewModel::RequirementSectionViewModel(QObject* parent) : QObject(parent) {}

void RequirementSectionViewModel::setDocument(const Json& document, bool studentFacing, const QDateTime& now)
{
    const UILanguagePreference& language = UILanguagePreference::shared();
    const int languageKey = static_cast<int>(language.current());
    const QDate day = requirementSectionDay(document, now);
    if (languageKey == m_language && studentFacing == m_studentFacing && day == m_day && document == m_document)
        return;
    m_document = document;
    m_studentFacing = studentFacing;
    m_language = languageKey;
    m_day = day;
    const RequirementSectionModel model = buildRequirementSectionModel(document, studentFacing, language, now);
    m_courseLinks.clear();
    if (model.courseCoverage) {
        // A card without a link still takes a place: with a link, none and a link, index 2 reaches
        // the third card's address.
        for (const CourseCoverageCard& card : model.courseCoverage->cards)
            m_courseLinks.push_back(card.link);
    }
    m_full = sectionValue(model);
    m_links.clear();
    m_full.parts = requirementPartsValue(model, m_links);
    boundLists();
    Q_EMIT sectionChanged();
    // The place of an unopened link is an index into the old vectors, so the note is withdrawn
    // once those are replaced.
    if (m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
}

// Starts again from m_full, because the cut drops rows that m_section could not give back. The set
// is emptied first, since the cut only adds keys.
void RequirementSectionViewModel::boundLists()
{
    m_listsWithMore.clear();
    m_section = m_full;
    boundSectionLists(m_section, m_shownRows, m_listsWithMore);
}

void RequirementSectionViewModel::showMore(const QString& list)
{
    if (!m_listsWithMore.contains(list))
        return;
    // With no stored count the first press gives 20 + 20 = 40 rows and the next 60. A list of 45
    // rows is then whole, its key is gone from the set, and a third press returns above.
    m_shownRows.insert(list, m_shownRows.value(list, kRowsAtATime) + kRowsAtATime);
    boundLists();
    Q_EMIT sectionChanged();
}

bool RequirementSectionViewModel::isExpanded(const QString& identity, bool firstValue)
{
    const auto found = m_expanded.constFind(identity);
    if (found != m_expanded.constEnd())
        return *found;
    // Stored without a signal or a new revision: bindings call this while they are evaluated, and
    // expandedChanged would make them run again.
    m_expanded.insert(identity, firstValue);
    return firstValue;
}

void RequirementSectionViewModel::setExpanded(const QString& identity, bool expanded)
{
    const auto found = m_expanded.constFind(identity);
    if (found != m_expanded.constEnd() && *found == expanded)
        return;
    m_expanded.insert(identity, expanded);
    ++m_expandedRevision;
    Q_EMIT expandedChanged();
}

void RequirementSectionViewModel::toggleExpanded(const QString& identity)
{
    setExpanded(identity, !isExpanded(identity, false));
}

void RequirementSectionViewModel::openCourseCoverageLink(int index)
{
    if (index < 0 || std::size_t(index) >= m_courseLinks.size() || !m_courseLinks[std::size_t(index)])
        return;
    // The prefix keeps course card 3 (course-3) apart from section link 3 (3) when the views look
    // for the place of the note.
    openAt(*m_courseLinks[std::size_t(index)], QStringLiteral("course-%1").arg(index));
}

void RequirementSectionViewModel::openLink(int index)
{
    if (index < 0 || std::size_t(index) >= m_links.size())
        return;
    openAt(m_links[std::size_t(index)], QString::number(index));
}

void RequirementSectionViewModel::openAt(const QUrl& url, const QString& place)
{
    m_unopenedLink.open(this, url, LinkSchemes::HttpsOnly, place, [this] { Q_EMIT unopenedLinkChanged(); });
}

} // namespace fw
