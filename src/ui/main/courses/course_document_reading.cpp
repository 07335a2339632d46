#include "course_document_reading.h"

#include "core/bilingual_text.h"
#include "ui/main/link_rules.h"
#include "core/number_text.h"

namespace fw {

std::optional<std::int64_t> optionalCourseInteger(const Json& document, std::string_view key)
{
    return strictIntValue(member(document, key));
}

bool matchesCourse(const Json& record, std::string_view recordKey, const Json& course)
{
    return optionalCourseInteger(record, recordKey) == optionalCourseInteger(course, "canvas_course_id");
}

QString percentText(double value)
{
    return shortestNumberText(value) + u'%';
}

std::optional<QString> percentText(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    return percentText(value.get<double>());
}

std::optional<QString> percentTextOf(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    return value ? percentText(*value) : std::nullopt;
}

std::optional<SourceLinkText> sourceReferenceLink(const Json& record)
{
    const auto url = httpsLinkURL(stringValue(record, "source_url"));
    if (!url)
        return std::nullopt;
    QString page;
    if (const auto pageNumber = optionalCourseInteger(record, "source_page")) {
        const QString number = QString::number(*pageNumber);
        page = bilingualText(QStringLiteral(" · 第 ") + number + QStringLiteral(" 页"),
                             QStringLiteral(" · page ") + number);
    }
    return SourceLinkText{bilingualText(QStringLiteral("来源："), QStringLiteral("Source: "))
                              + stringValue(record, "source_title") + page + QStringLiteral(" ↗"),
                          *url};
}

} // namespace fw
