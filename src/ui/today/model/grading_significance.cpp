/*
 * Builds a short grading record for an item: a summary chosen by a fixed order of precedence, and
 * a supporting line when the weight of its category is known.
 */
#include "grading_significance.h"

#include "core/bilingual_text.h"

namespace fw {
namespace {

// A weight stored as text, such as "20", counts as absent, so the summary falls through to the
// graded flag.
std::optional<double> numberOf(const Json& item, std::string_view key)
{
    const Json* value = member(item, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

// "%g" without the C library's locale: shortest round-trip decimal.
QString percentText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

Json gradingSignificanceText(const Json& item)
{
    // A record the item already carries is returned as it is, so passing an item through twice
    // does not rebuild it.
    if (const Json* own = member(item, "grading_significance"); own && own->is_object())
        return *own;
    Json record = Json::object();
    const Json* graded = member(item, "graded");
    const bool unconfirmed = boolValue(item, "needs_user_confirmation")
        || stringValue(item, "confidence").toLower() == QStringLiteral("low");
    QString summary;
    // Doubt wins over numbers: a low-confidence item with a weight of 20 reads "Grading
    // unconfirmed", without the 20%.
    if (unconfirmed)
        summary = bilingualText(QStringLiteral("计分方式待确认"), QStringLiteral("Grading unconfirmed"));
    else if (const auto weight = numberOf(item, "exact_course_weight"))
        summary = bilingualText(QStringLiteral("计分 · 占总评 %1%").arg(percentText(*weight)),
                                QStringLiteral("Graded · %1% of the course grade").arg(percentText(*weight)));
    else if (graded && graded->is_boolean())
        summary = graded->get<bool>() ? bilingualText(QStringLiteral("计分"), QStringLiteral("Graded"))
                                      : bilingualText(QStringLiteral("不计分"), QStringLiteral("Not graded"));
    else
        summary = bilingualText(QStringLiteral("计分情况未注明"), QStringLiteral("Grading not stated"));
    record["summary"] = summary.toStdString();
    if (const auto category = numberOf(item, "category_weight")) {
        const QString name = stringValue(item, "assessment_category");
        // The two-argument arg() fills both places in one pass, so a "%2" inside the category name
        // stays plain text. An empty name leaves a space in front, which trimmed() removes below.
        const QString line = bilingualText(QStringLiteral("%1 类别占总评 %2%").arg(name, percentText(*category)),
                                           QStringLiteral("%1 category: %2% of the course grade")
                                               .arg(name, percentText(*category)));
        record["supporting_lines"] = Json::array({line.trimmed().toStdString()});
    }
    return record;
}

} // namespace fw
