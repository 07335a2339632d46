/*
 * Builds the explanatory lines under a draft meeting's time, location and section, in the order
 * they are to be shown. Three independent functions each read the draft and append styled lines
 * through the text and link helpers; none of them changes the draft. Orange marks what the user
 * should check, green a verified personal group, and the secondary tone plain information. The
 * section part also reports whether a confirmation is asked for and whether it has been given.
 */
#include "review_provenance_lines.h"

#include "core/bilingual_text.h"
#include "platform/url_opener.h"

#include <QSet>
#include <QUrl>

#include <algorithm>

namespace fw {
namespace {

// The defaults suit the small grey lines of the time and location parts; most section lines pass
// 12 to stand slightly larger. The empty last field is the address, which only links fill.
ReviewLine text(const QString& words, const QString& tone = QStringLiteral("secondary"), int size = 11)
{
    return ReviewLine{ReviewLine::Kind::Text, words, tone, size, {}};
}

// A link only to an address the URL opener will open: https, with a host.
std::optional<ReviewLine> link(const QString& words, const QString& address)
{
    // Checking here lets callers leave out the whole line when the address is refused, rather than
    // show a link that cannot open.
    if (!isOpenableUrl(QUrl(address), LinkSchemes::HttpsOnly))
        return std::nullopt;
    return ReviewLine{ReviewLine::Kind::Link, words, QStringLiteral("accent"), 11, address};
}

// Every candidate room of every evidence entry, once each, in code-point order.
QStringList candidateRooms(const JsonList& evidence)
{
    // The set only answers whether a room was already met, since it keeps no order, and the list
    // collects the result. Entries with "BA 1130", "AB 120" and again "BA 1130" give "AB 120", "BA
    // 1130" after the sort.
    QSet<QString> seen;
    QStringList rooms;
    for (const Json& entry : evidence) {
        for (const QString& room : stringArrayValue(entry, "candidates").value_or(QStringList())) {
            if (!seen.contains(room)) {
                seen.insert(room);
                rooms.append(room);
            }
        }
    }
    // QString's operator< compares UTF-16 units, which orders surrogate
    // pairs wrongly against U+E000 and above; compare code points.
    std::sort(rooms.begin(), rooms.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return rooms;
}

// Appends to the caller's list, so these lines follow whatever is already there. They take the
// place of the usual source lines, since an unconfirmed room has no settled source to name.
void appendNeedsConfirmation(QList<ReviewLine>& lines, const Json& draft)
{
    lines.append(text(bilingualText(QStringLiteral("Canvas 中发现可能的地点信息，需要确认"),
                                    QStringLiteral("Possible location information found in Canvas; confirmation required")),
                      QStringLiteral("orange")));
    const JsonList evidence = dictionaryArrayValue(draft, "location_evidence");
    lines.append(text(bilingualText(QStringLiteral("可能的教室："), QStringLiteral("Possible classroom: "))
                      + candidateRooms(evidence).join(QStringLiteral("、"))));
    // Needed before the link below, because front() on an empty list is undefined.
    if (evidence.empty())
        return;
    // The rooms above come from all the evidence, but the link leads only to the first entry, so
    // the order of the stored evidence decides which page is offered.
    if (auto canvas = link(bilingualText(QStringLiteral("查看 Canvas · "), QStringLiteral("View Canvas · "))
                               + stringValue(evidence.front(), "title"),
                           stringValue(evidence.front(), "url")))
        lines.append(*canvas);
}

} // namespace

QList<ReviewLine> timeNoticeLines(const Json& draft)
{
    QList<ReviewLine> lines;
    if (stringValue(draft, "time_source") == QLatin1String("visual_time_axis")) {
        lines.append(text(bilingualText(QStringLiteral("时间来自原图独立课程块与时间轴；该块未印出完整时间文字，请核对。"),
                                        QStringLiteral("Time was read from the course block and time axis. The block "
                                                       "does not print the full time; review it.")),
                          QStringLiteral("orange")));
    }
    // Checked apart from the time source, so a draft can show both lines, with the note about the
    // time axis first.
    if (lenientBoolValue(draft, "time_conflict")) {
        lines.append(ReviewLine{ReviewLine::Kind::Badge,
                                bilingualText(QStringLiteral("时间冲突 · 课程已全部保留"),
                                              QStringLiteral("Time conflict · all classes retained")),
                                QStringLiteral("orange"), 13, {}});
    }
    return lines;
}

// Works in two stages. The personal group and "tba" blocks add lines without ending the function,
// and the chain after them then picks one of confirmation, known source or not found. A verified
// group "Group 3" with a stored room thus gets its green line first and "✓ From Canvas · Group 3"
// further down.
QList<ReviewLine> locationProvenanceLines(const Json& draft)
{
    QList<ReviewLine> lines;
    const QString source = stringValue(draft, "location_source");
    const QString status = stringValue(draft, "location_status");
    const QString location = stringValue(draft, "location");
    const QString sourceTitle = stringValue(draft, "location_source_title");

    if (source == QLatin1String("canvas_personal_group")) {
        lines.append(text(bilingualText(QStringLiteral("✓ 已核实 Canvas 本人分组："),
                                        QStringLiteral("✓ Your Canvas group verified: "))
                              + sourceTitle,
                          QStringLiteral("green")));
        // The line pairs the timetable's room with the assigned one, as in "Original timetable: BA
        // 1130 → your assigned location: AB 120". It is left out when no original room was kept.
        const QString original = stringValue(draft, "original_schedule_location");
        if (!original.isEmpty()) {
            lines.append(text(bilingualText(QStringLiteral("原课表："), QStringLiteral("Original timetable: ")) + original
                              + bilingualText(QStringLiteral(" → 本人分配地点："), QStringLiteral(" → your assigned location: "))
                              + stringValue(draft, "resolved_location")));
        }
        // Depends on the stored flag alone; the two rooms are not compared here.
        if (lenientBoolValue(draft, "location_conflict")) {
            lines.append(text(bilingualText(QStringLiteral("个人分配地点与原地点不同，两个来源均已保留，请核对。"),
                                            QStringLiteral("Your assigned location differs from the original. Both "
                                                           "sources are retained; review them.")),
                              QStringLiteral("orange")));
        }
    }
    // If a room is stored despite the "tba" status, this line is skipped and the chain below names
    // the room's source instead.
    if (status == QLatin1String("tba") && location.isEmpty()) {
        lines.append(text(bilingualText(QStringLiteral("地点待公布 · 来自原课表：TBA（无需手填）"),
                                        QStringLiteral("Location unannounced · original timetable says TBA (no manual "
                                                       "entry needed)"))));
    }
    // Either sign is enough, and it is tested before the stored room, so a room still awaiting
    // confirmation is not presented as coming from a settled source.
    if (status == QLatin1String("needs_confirmation") || lenientBoolValue(draft, "location_needs_confirmation")) {
        appendNeedsConfirmation(lines, draft);
    } else if (!location.isEmpty()) {
        // Manual entry is tested first, so a source title still present in the draft does not
        // credit Canvas with a room the user typed in.
        if (source == QLatin1String("manual"))
            lines.append(text(bilingualText(QStringLiteral("手动填写"), QStringLiteral("Entered manually"))));
        else if (sourceTitle.isEmpty())
            lines.append(text(bilingualText(QStringLiteral("来自原课表"), QStringLiteral("From the original timetable"))));
        else
            lines.append(text(bilingualText(QStringLiteral("✓ 来自 Canvas · "), QStringLiteral("✓ From Canvas · "))
                              + sourceTitle));
        // Stands after the whole choice above, so it applies to all three wordings; the link
        // appears whenever the stored address can be opened.
        if (auto origin = link(bilingualText(QStringLiteral("查看地点来源"), QStringLiteral("View location source")),
                               stringValue(draft, "location_source_url")))
            lines.append(*origin);
    } else if (status != QLatin1String("tba")) {
        lines.append(text(bilingualText(QStringLiteral("地点未找到"), QStringLiteral("Location not found"))));
    }
    return lines;
}

SectionMatchLines sectionMatchLines(const Json& draft)
{
    SectionMatchLines result;
    const QString raw = stringValue(draft, "raw_section_text");
    if (!raw.isEmpty())
        result.lines.append(text(bilingualText(QStringLiteral("原始 Section："), QStringLiteral("Original Section: ")) + raw));
    // A missing list is treated like an empty one, and neither adds a line. Two sections appear as
    // "LEC0101 / TUT0201".
    const QStringList canvas = stringArrayValue(draft, "canvas_sections").value_or(QStringList());
    if (!canvas.isEmpty()) {
        result.lines.append(text(bilingualText(QStringLiteral("Canvas 登记："), QStringLiteral("Canvas enrollment: "))
                                     + canvas.join(QStringLiteral(" / ")),
                                 QStringLiteral("secondary"), 12));
    }
    // Separate from the conflict below: this says there was nothing to compare with, the other
    // that the sources disagree.
    if (stringValue(draft, "canvas_section_match") == QLatin1String("unverified")) {
        result.lines.append(text(bilingualText(QStringLiteral("Canvas 没有可交叉核验的同类 Section，请按原课表确认。"),
                                               QStringLiteral("Canvas has no matching Section to cross-check. Confirm "
                                                              "against your original timetable.")),
                                 QStringLiteral("orange"), 12));
    }
    if (lenientBoolValue(draft, "section_conflict")) {
        result.lines.append(text(bilingualText(QStringLiteral("Section 信息不一致，请确认。可以修改上面的 Section，或明确使用课表中的选择。"),
                                               QStringLiteral("Section information conflicts. Edit the Section above or "
                                                              "explicitly confirm the timetable's selection.")),
                                 QStringLiteral("orange"), 12));
        // The confirmation belongs to a conflict, so it is switched on together with the warning
        // that explains it.
        result.showConfirmation = true;
        // The tick is read back from the draft: "schedule" counts as confirmed, and another value
        // or none leaves the question open.
        result.confirmed = stringValue(draft, "section_resolution") == QLatin1String("schedule");
        result.confirmationLabel
            = bilingualText(QStringLiteral("我确认使用上面填写的 Section"), QStringLiteral("I confirm the Section entered above"));
    }
    return result;
}

} // namespace fw
