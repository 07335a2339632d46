#include "located_occurrence_context.h"

#include "evidence_binding.h"
#include "core/number_text.h"
#include "requirements/analysis/text_comparisons.h"

#include <QSet>

namespace fw {

namespace {

// The platform's textual description of a location value, so the number 3
// and the text "3" name the same page.
QString describedValue(const Json* value)
{
    if (!value)
        return QString();
    if (value->is_string())
        return toQString(value->get<std::string>());
    if (value->is_boolean())
        return value->get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
    if (value->is_number())
        return describedNumberText(*value);
    if (value->is_null())
        return QStringLiteral("<null>");
    return toQString(value->dump());
}

} // namespace

JsonList nameCitationRows(const JsonList& citations, const QString& name)
{
    JsonList rows;
    for (const Json& citation : citations)
        if (stringValue(citation, "field") == QLatin1String("name")
            && stringValue(citation, "relation_type") == QLatin1String("DIRECT")
            && containsText(stringValue(citation, "excerpt"), name))
            rows.push_back(citation);
    return rows;
}

JsonList sameEvidenceCourseBlocks(const JsonList& blocks, const Json& block, const Json& candidate)
{
    const QString evidenceID = stringValue(block, "evidence_id");
    const QString courseID = stringValue(candidate, "course_id");
    JsonList matching;
    for (const Json& other : blocks)
        if (textsEqual(stringValue(other, "evidence_id"), evidenceID) && textsEqual(stringValue(other, "course_id"), courseID))
            matching.push_back(other);
    return matching;
}

std::optional<std::size_t> firstIndexOfLocation(const JsonList& blocks, const Json& block)
{
    const QString locationID = stringValue(block, "location_id");
    for (std::size_t index = 0; index < blocks.size(); ++index)
        if (textsEqual(stringValue(blocks[index], "location_id"), locationID))
            return index;
    return std::nullopt;
}

std::optional<Json> locatedOccurrenceContext(const Json& candidate, const JsonList& blocks)
{
    const Json session = objectValue(objectValue(candidate, "field_verification"), "session");
    const QString value = stringValue(session, "value");
    const QString name = stringValue(candidate, "name");
    const JsonList sessionEvidence = dictionaryArrayValue(session, "evidence");
    if (lenientBoolValue(candidate, "source_gap") || lenientBoolValue(candidate, "source_stale"))
        return std::nullopt;
    if (stringValue(session, "state") != QLatin1String("NEEDS_REVIEW"))
        return std::nullopt;
    if (value.isEmpty() || value == QLatin1String("UNKNOWN") || name.isEmpty() || sessionEvidence.empty())
        return std::nullopt;
    for (const Json& citation : sessionEvidence)
        if (stringValue(citation, "relation_type") != QLatin1String("CONTEXT")
            || !containsText(stringValue(citation, "excerpt"), value))
            return std::nullopt;
    const auto sessionBlocks = bindEvidenceCitations(sessionEvidence, candidate, blocks);
    if (!sessionBlocks)
        return std::nullopt;
    const auto nameBlocks =
        bindEvidenceCitations(nameCitationRows(dictionaryArrayValue(candidate, "evidence"), name), candidate, blocks);
    if (!nameBlocks || nameBlocks->empty())
        return std::nullopt;

    for (const Json& sessionBlock : *sessionBlocks) {
        const JsonList documentBlocks = sameEvidenceCourseBlocks(blocks, sessionBlock, candidate);
        QSet<QString> nameLocations;
        for (const Json& nameBlock : *nameBlocks)
            if (textsEqual(stringValue(nameBlock, "evidence_id"), stringValue(sessionBlock, "evidence_id")))
                nameLocations.insert(stringValue(nameBlock, "location_id").normalized(QString::NormalizationForm_C));
        if (nameLocations.size() != 1)
            return std::nullopt;
        const QString nameLocation = *nameLocations.begin();
        const auto sessionIndex = firstIndexOfLocation(documentBlocks, sessionBlock);
        const auto nameIndex = firstIndexOfLocation(documentBlocks, Json{{"location_id", nameLocation.toStdString()}});
        if (!sessionIndex || !nameIndex || *nameIndex < *sessionIndex)
            return std::nullopt;
        const Json sessionLocation = objectValue(documentBlocks[*sessionIndex], "location");
        const Json nameBlockLocation = objectValue(documentBlocks[*nameIndex], "location");
        for (const char* key : {"page", "section", "heading"})
            if (describedValue(member(sessionLocation, key)) != describedValue(member(nameBlockLocation, key)))
                return std::nullopt;
        if (member(sessionLocation, "table_id") && *sessionIndex != *nameIndex)
            return std::nullopt;
        for (std::size_t between = *sessionIndex + 1; between < *nameIndex; ++between)
            if (containsText(stringValue(documentBlocks[between], "excerpt"), name))
                return std::nullopt;
    }

    return Json{{"contract", "located-occurrence-context-1"},
                {"label", value.toStdString()},
                {"state", "SOURCE_CONTEXT_CANDIDATE"},
                {"evidence", *sessionBlocks},
                {"association", "NEEDS_REVIEW"},
                {"canonical_permission", false},
                {"formal_task_permission", false}};
}

} // namespace fw
