#pragma once

// Small helpers the main window lends to views outside it: a record's
// title as link or text, the external platform settings' connect choice
// and page opening, and the list and predicate helpers of the grade and
// source views. Each decides from one document; the views place them.

#include "core/json_document.h"
#include "ui/main/link_rules.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

namespace fw {

// A record's "title" with " ↗" and its link when "url" is an https URL;
// otherwise the title alone, as secondary text.
struct TitleLinkOrText {
    QString text;
    std::optional<QUrl> url;

    bool operator==(const TitleLinkOrText&) const = default;
};

TitleLinkOrText titleLinkOrText(const Json& record);

// How the connect button of an external platform starts: the generic
// reader's preparation for "reader_kind" exactly "generic", the
// interactive connection otherwise (a missing kind included).
enum class PlatformConnectAction {
    PrepareGeneric,
    OpenConnection,
};

PlatformConnectAction platformConnectAction(const Json& record);

// Opens a captured platform page through `open` (the view's way to the
// browser), https only whatever the caller checked; false when refused.
bool openCapturedPage(const OpenPage& open, const QUrl& url);

// The record's "manual_candidates" documents (empty unless an array of objects).
JsonList manualCandidates(const Json& record);
// A graded item row's "mapping_evidence" documents.
JsonList mappingEvidence(const Json& row);
// Totals are shown only when the course grade record has a numeric "current_performance".
bool allowsGradeTotals(const Json& courseGradeRecord);
// The item's "id" text is listed in the category's "excluded_item_ids" texts.
bool isDroppedGradeItem(const Json& item, const Json& category);
// The evidence document under a key of the captured evidence dictionary.
Json gradingEvidenceDocument(const Json& evidence, std::string_view key);

// The manual score review's selections, keyed by the row position in decimal.
using ScoreSelections = QMap<QString, QString>;
QString scoreChoice(const ScoreSelections& selections, int index);
void setScoreChoice(ScoreSelections& selections, int index, const QString& value);

// The primary action card's "complete": the store's completion action.
template <typename Store, typename Task>
void completePrimaryAction(Store& store, const Task& task)
{
    store.applyCompletionAction(task, QStringLiteral("complete"), {});
}

} // namespace fw
