#pragma once

// The requirement section of the Courses page as its views bind to it:
// built once each time the store publishes another isolated requirement
// document (or the language changes), and the expanded state of every
// disclosure and card, kept by the view's identity so that a republished
// document leaves open what the student opened.

#include "core/json_document.h"
#include "requirement_card_values.h"
#include "requirement_coverage_values.h"
#include "ui/main/views/unopened_link_texts.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace fw {

struct RequirementSectionValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementSection)
    Q_PROPERTY(QString entryTitle MEMBER entryTitle)
    Q_PROPERTY(bool showsEntryButton MEMBER showsEntryButton)
    Q_PROPERTY(QString applicabilityWarning MEMBER applicabilityWarning)
    Q_PROPERTY(QString simulationNotice MEMBER simulationNotice)
    Q_PROPERTY(QString refreshStateLine MEMBER refreshStateLine)
    Q_PROPERTY(QString summaryGapNotice MEMBER summaryGapNotice)
    Q_PROPERTY(QStringList incompleteScanNotices MEMBER incompleteScanNotices)
    Q_PROPERTY(fw::RequirementMoreValue incompleteScanNoticesMore MEMBER incompleteScanNoticesMore)
    Q_PROPERTY(QString linkedCoverageSummary MEMBER linkedCoverageSummary)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString headingNote MEMBER headingNote)
    Q_PROPERTY(QString emptyStateText MEMBER emptyStateText)
    Q_PROPERTY(QString gapNotice MEMBER gapNotice)
    Q_PROPERTY(fw::RequirementCoverageValue coverage MEMBER coverage)
    Q_PROPERTY(fw::RequirementPartsValue parts MEMBER parts)
public:
    QString entryTitle;
    bool showsEntryButton = false;
    QString applicabilityWarning;
    // "" when the document's explanations are not an offline simulation.
    QString simulationNotice;
    // "" in the student build.
    QString refreshStateLine;
    QString summaryGapNotice;
    QStringList incompleteScanNotices;
    QString linkedCoverageSummary;
    QString heading;
    QString headingNote;
    // "" while the document has items.
    QString emptyStateText;
    QString gapNotice;
    RequirementCoverageValue coverage;
    // Rule contexts, associations, the candidate cards, the saved schedule,
    // course source documents, saved reviews and platform observations.
    RequirementPartsValue parts;
    RequirementMoreValue incompleteScanNoticesMore;
    bool operator==(const RequirementSectionValue&) const = default;
};

class RequirementSectionViewModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the Courses page model")
    Q_PROPERTY(fw::RequirementSectionValue section READ section NOTIFY sectionChanged)
    // Rises with every change of an expanded state, so that bindings that
    // ask isExpanded() are evaluated again.
    Q_PROPERTY(int expandedRevision READ expandedRevision NOTIFY expandedChanged)
    // Where a link was pressed that no browser opened ("" while none): the
    // link's index, or "course-" and the course coverage card's index; and
    // what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    explicit RequirementSectionViewModel(QObject* parent = nullptr);

    // Builds the section for a published document in this build and the
    // current interface language; `now` stands in where the document has no
    // reference time. The same document, build and language again change
    // nothing unless the day the texts are worded against has changed with
    // `now` (a deadline that passed at midnight reads as past).
    void setDocument(const Json& document, bool studentFacing, const QDateTime& now);

    RequirementSectionValue section() const { return m_section; }
    int expandedRevision() const { return m_expandedRevision; }

    // The expanded state of the view with this identity. The first value
    // counts only the first time the identity is asked for; after that the
    // stored state holds, whatever the caller's first value.
    Q_INVOKABLE bool isExpanded(const QString& identity, bool firstValue);
    Q_INVOKABLE void setExpanded(const QString& identity, bool expanded);
    Q_INVOKABLE void toggleExpanded(const QString& identity);

    // Shows the next rows of the bounded list with this key (a more
    // control's key); a list with every row shown, or an unknown key,
    // changes nothing.
    Q_INVOKABLE void showMore(const QString& list);

    // How many rows a bounded list shows at first and adds at each press:
    // the views lay out no more rows than the student asked for.
    static constexpr int kRowsAtATime = 20;

    // Opens the official address of the course coverage card at the index
    // through the URL opener; a card without one opens nothing.
    Q_INVOKABLE void openCourseCoverageLink(int index);
    // Opens the official address with this index of the section's cards
    // through the URL opener; -1 or an unknown index opens nothing.
    Q_INVOKABLE void openLink(int index);
    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }


Q_SIGNALS:
    void sectionChanged();
    void expandedChanged();
    void unopenedLinkChanged();

private:
    void boundLists();
    void openAt(const QUrl& url, const QString& place);

    Json m_document = nullptr;
    bool m_studentFacing = false;
    int m_language = -1;
    QDate m_day;
    // Everything built from the document; the section shows the bounded
    // lists cut to their shown rows.
    RequirementSectionValue m_full;
    RequirementSectionValue m_section;
    QHash<QString, int> m_shownRows;
    QSet<QString> m_listsWithMore;
    std::vector<std::optional<QUrl>> m_courseLinks;
    std::vector<QUrl> m_links;
    // The link indexes above name other addresses once the document changes.
    QHash<QString, bool> m_expanded;
    int m_expandedRevision = 0;
};

} // namespace fw
