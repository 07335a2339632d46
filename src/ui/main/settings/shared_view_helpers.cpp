/*
 * Answers small questions about one JSON record at a time for the views: how its title reads,
 * which connect action applies, which evidence it holds, whether a grade item is dropped. The
 * functions keep no state; score choices live in a map that the caller owns and passes in.
 */
#include "shared_view_helpers.h"

#include "ui/main/link_rules.h"

namespace fw {

TitleLinkOrText titleLinkOrText(const Json& record)
{
    const QString title = stringValue(record, "title");
    if (const auto url = httpsLinkURL(stringValue(record, "url")))
        return TitleLinkOrText{title + QStringLiteral(" ↗"), url};
    return TitleLinkOrText{title, std::nullopt};
}

PlatformConnectAction platformConnectAction(const Json& record)
{
    return stringValue(record, "reader_kind") == u"generic" ? PlatformConnectAction::PrepareGeneric
                                                             : PlatformConnectAction::OpenConnection;
}

bool openCapturedPage(const OpenPage& open, const QUrl& url)
{
    return open(url, LinkSchemes::HttpsOnly);
}

JsonList manualCandidates(const Json& record)
{
    return dictionaryArrayValue(record, "manual_candidates");
}

JsonList mappingEvidence(const Json& row)
{
    return dictionaryArrayValue(row, "mapping_evidence");
}

// Any number will do, 0 included; a grade written as a string such as "87" does not allow totals.
bool allowsGradeTotals(const Json& courseGradeRecord)
{
    const Json* value = member(courseGradeRecord, "current_performance");
    return value && value->is_number();
}

bool isDroppedGradeItem(const Json& item, const Json& category)
{
    const Json* excluded = member(category, "excluded_item_ids");
    if (!excluded || !excluded->is_array())
        return false;
    const std::string id = stdStringValue(item, "id");
    // The whole array is checked before any id is compared, so ["7", 8] drops nothing, not even
    // item "7".
    for (const Json& value : *excluded) {
        // An array holding anything but texts is not a list of ids.
        if (!value.is_string())
            return false;
    }
    for (const Json& value : *excluded) {
        if (value.get<std::string>() == id)
            return true;
    }
    return false;
}

Json gradingEvidenceDocument(const Json& evidence, std::string_view key)
{
    return objectValue(evidence, key);
}

// A row without a choice gives an empty string, and reading it adds no entry to the map.
QString scoreChoice(const ScoreSelections& selections, int index)
{
    return selections.value(QString::number(index));
}

void setScoreChoice(ScoreSelections& selections, int index, const QString& value)
{
    selections.insert(QString::number(index), value);
}

} // namespace fw
