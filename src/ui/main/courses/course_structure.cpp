/*
 * Turns one course intelligence document into the texts of the structure panel.
 * courseStructureTexts first picks the selected syllabus sources: with none it sets a note,
 * otherwise syllabusBlock builds the source links, grading components and rule sections. The
 * review items, category associations and discovery note are read from the same document
 * afterwards and do not depend on a syllabus being found. An optional field left unset means that
 * its part of the panel has nothing to show.
 */
#include "course_structure.h"

#include "core/bilingual_text.h"

#include <QSet>

namespace fw {
namespace {

GradingComponentRow gradingComponentRow(const Json& component)
{
    GradingComponentRow row;
    row.name = stringValue(component, "component_name");
    row.weight = percentTextOf(component, "weight_percent");
    // The flag adds a badge but does not remove the row, so an unconfirmed component is still
    // listed with its evidence.
    if (strictBoolValue(component, "needs_user_confirmation"))
        row.reviewBadge = bilingualText(QStringLiteral("待确认"), QStringLiteral("Needs review"));
    row.evidenceLabel = bilingualText(QStringLiteral("查看依据"), QStringLiteral("View evidence"));
    row.sourceText = stringValue(component, "source_text");
    row.source = sourceReferenceLink(component);
    return row;
}

UnresolvedItemRow unresolvedItemRow(const Json& record)
{
    UnresolvedItemRow row;
    row.message = stringValue(record, "message");
    const QString text = stringValue(record, "source_text");
    // An empty source text leaves the field unset, so the panel can tell no text from a text to
    // show. The message is kept even when it is empty.
    if (!text.isEmpty())
        row.sourceText = text;
    row.source = sourceReferenceLink(record);
    return row;
}

SyllabusBlock syllabusBlock(const Json& data, const JsonList& sources)
{
    SyllabusBlock block;
    for (const Json& source : sources) {
        // A selected source without a usable link is skipped here, yet the block is still built.
        // The link list can therefore be shorter than the source list, or empty.
        if (auto link = sourceReferenceLink(source))
            block.sourceLinks.append(*link);
    }
    if (strictBoolValue(data, "stale"))
        block.staleNote = bilingualText(QStringLiteral("本次未能刷新；显示上一次成功读取的规则。"),
                                        QStringLiteral("Refresh failed this time. Rules from the last successful read are shown."));
    block.gradingTitle = bilingualText(QStringLiteral("评分构成"), QStringLiteral("Grading structure"));
    const Json grading = gradingStructure(data);
    for (const Json& component : dictionaryArrayValue(grading, "components")) {
        // Components are listed whatever their confidence: the grading
        // structure is shown as the syllabus states it.
        if (stringValue(component, "applicability") == u"applicable")
            block.components.append(gradingComponentRow(component));
    }
    // The test is on the filtered list, so the note also appears when the document has components
    // but none of them is marked "applicable".
    if (block.components.isEmpty())
        block.noComponentNote = bilingualText(
            QStringLiteral("尚未可靠识别单一评分结构，请查看大纲与下方待确认项。"),
            QStringLiteral("No single grading structure was reliably identified. Review the syllabus and unresolved items below."));
    // This flag belongs to the grading structure, while "stale" above is read from the whole
    // document. Weights are not summed or scaled here: components of 100 and 5 stay two rows with
    // their own weights.
    if (strictBoolValue(grading, "explicit_bonus_scheme"))
        block.bonusNote = bilingualText(
            QStringLiteral("大纲含额外分；保留原始权重，不归一化为 100%。"),
            QStringLiteral("The syllabus includes bonus credit. Original weights are retained, not normalized to 100%."));
    // The rule sections get the whole document, not the grading part, because they read several
    // other parts of it.
    block.rules = courseRuleSections(data);
    return block;
}

} // namespace

Json gradingStructure(const Json& data)
{
    return objectValue(data, "grading_structure");
}

// Collects the wanted ids in a set, then walks the references once and keeps the matches. With ids
// b, a, b and references a, b, c the result is a, b: a repeated id adds nothing, and the
// references set the order.
JsonList selectedSources(const Json& data)
{
    QSet<QString> ids;
    if (const Json* list = member(data, "selected_source_ids"); list && list->is_array()) {
        // An array that holds anything but strings is not a list of ids.
        bool allStrings = true;
        // One wrong entry rejects the whole list: ["a", 3] selects nothing rather than just a. The
        // check also has to finish before the loop below, since get<std::string> throws on a value
        // that is not a string.
        for (const Json& id : *list)
            allStrings = allStrings && id.is_string();
        if (allStrings) {
            for (const Json& id : *list)
                ids.insert(toQString(id.get<std::string>()));
        }
    }
    JsonList selected;
    if (ids.isEmpty())
        return selected;
    for (const Json& reference : dictionaryArrayValue(data, "source_references")) {
        if (ids.contains(stringValue(reference, "id")))
            selected.push_back(reference);
    }
    return selected;
}

CourseStructureTexts courseStructureTexts(const Json& data)
{
    CourseStructureTexts texts;
    texts.title = bilingualText(QStringLiteral("课程结构"), QStringLiteral("Course structure"));
    // The badge follows the document's own flag and not the lists below, so it does not change
    // with the number of unresolved records.
    texts.badge = strictBoolValue(data, "needs_user_confirmation")
        ? ToneText{bilingualText(QStringLiteral("有待确认项"), QStringLiteral("Items need review")), Tone::Orange}
        : ToneText{bilingualText(QStringLiteral("来源可核对"), QStringLiteral("Sources available for review")), Tone::Secondary};

    const JsonList sources = selectedSources(data);
    if (sources.empty()) {
        // A limited scan cannot show that a syllabus is missing, so that case gets a wording which
        // leaves the question open.
        texts.noSyllabusNote = strictBoolValue(data, "discovery_incomplete")
            ? bilingualText(QStringLiteral("大纲扫描受限，暂时无法确认是否存在。"),
                            QStringLiteral("Syllabus discovery is limited; its availability cannot be confirmed."))
            : bilingualText(QStringLiteral("未检测到课程大纲"), QStringLiteral("No syllabus detected"));
    } else {
        texts.syllabus = syllabusBlock(data, sources);
    }

    const JsonList unresolved = dictionaryArrayValue(data, "unresolved");
    if (!unresolved.empty()) {
        // The count and the rows come from the same list, so two records give "Needs review · 2
        // items" above two rows.
        const QString count = QString::number(unresolved.size());
        UnresolvedDisclosure disclosure;
        disclosure.label = bilingualText(QStringLiteral("需要确认 · ") + count + QStringLiteral(" 项"),
                                         QStringLiteral("Needs review · ") + count + QStringLiteral(" items"));
        for (const Json& record : unresolved)
            disclosure.rows.append(unresolvedItemRow(record));
        texts.needsReview = disclosure;
    }

    QStringList mappings;
    for (const Json& mapping : dictionaryArrayValue(data, "assessment_mappings")) {
        // Both conditions must hold: a mapping that awaits confirmation but is not marked
        // "applicable" is neither listed nor counted. A title is appended even when empty, which
        // keeps the count equal to the number of list entries.
        if (strictBoolValue(mapping, "needs_user_confirmation") && stringValue(mapping, "applicability") == u"applicable")
            mappings.append(stringValue(mapping, "title"));
    }
    if (!mappings.isEmpty()) {
        const QString count = QString::number(mappings.size());
        texts.associations = CategoryAssociationDisclosure{
            bilingualText(count + QStringLiteral(" 个 Canvas 项目的类别关联待核验"),
                          count + QStringLiteral(" Canvas category associations unverified")),
            bilingualText(QStringLiteral("标题或类型相似不足以分摊权重；这些项目没有自动绑定大纲类别。"),
                          QStringLiteral("Similar titles or types are insufficient to distribute weights. These items "
                                         "were not automatically linked to syllabus categories.")),
            mappings};
    }

    // Set whether or not a syllabus was selected, because a limited scan may also have missed a
    // newer version of one that was found.
    if (strictBoolValue(data, "discovery_incomplete"))
        texts.discoveryNote = bilingualText(
            QStringLiteral("部分 Canvas 索引受学校权限限制，可能仍有未发现的新版本。"),
            QStringLiteral("School permissions limit some Canvas indexes. Newer versions may remain undiscovered."));
    texts.footer = bilingualText(
        QStringLiteral("仅整理课程规则，不计算成绩，也不生成每节课的任务。"),
        QStringLiteral("Organizes course rules only; does not calculate grades or create tasks for every class."));
    return texts;
}

} // namespace fw
