/*
 * Formats quotes from official sources as labelled lines, field rows or sized excerpts. Links come
 * from officialSourceURL, and a row without an accepted address keeps its quote and loses only the
 * link.
 */
#include "quoted_source_rows.h"

#include "source_links.h"

namespace fw {

QString labeledQuoteText(const TextRecord& row, const QString& suffix)
{
    const QString label = row.contains(QStringLiteral("label")) ? row.value(QStringLiteral("label"))
                                                                : QStringLiteral("日期原文");
    return label + QStringLiteral("：") + row.value(QStringLiteral("quote")) + suffix;
}

FieldEvidenceRowText fieldRow(const TextRecord& row, const RequirementStudentPresentation& presentation)
{
    const QString label = row.contains(QStringLiteral("label")) ? row.value(QStringLiteral("label"))
                                                                : QStringLiteral("来源原文");
    FieldEvidenceRowText text{label + QStringLiteral("：") + row.value(QStringLiteral("quote")), std::nullopt};
    // The link and time readers take JSON, so the text row is converted once and used for address,
    // title and check time.
    const Json record = anyValuedDictionary(row);
    if (const auto url = officialSourceURL(record))
        text.link = SourceLink{*url, knownText(record, "source_title").value_or(QStringLiteral("课程官方说明")),
                               presentation.checkTimeText(record)};
    return text;
}

SourceExcerptRow sourceExcerptRow(const Json& evidence, const QString& linkTitle, int pointSize)
{
    return {stringValue(evidence, "excerpt"), pointSize, linkTitle, officialSourceURL(evidence)};
}

SourceExcerptRow sourceExcerptRow(const Json& evidence, SourceExcerptVariant variant)
{
    // There is no default case: SharedRule breaks out to the final return, which also gives a
    // value outside the enum the shared-rule title and size 13.
    switch (variant) {
    case SourceExcerptVariant::Option:
        return sourceExcerptRow(evidence, QStringLiteral("本选项的来源原文"), 12);
    case SourceExcerptVariant::Panel:
        return sourceExcerptRow(evidence, QStringLiteral("这份来源的原文"), 12);
    case SourceExcerptVariant::SharedRule:
        break;
    }
    return sourceExcerptRow(evidence, QStringLiteral("共同规则来源"), 13);
}

} // namespace fw
