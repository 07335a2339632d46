/*
 * Builds two independent sections of course-level text. The first walks documents, then their
 * chapters, then the rows of each chapter, and turns every row into a saved review card; the
 * attributes are filtered anew for each document. The second lists rule contexts under a label
 * that joins course name and title.
 */
#include "course_source_sections.h"

#include "saved_review_rows.h"

namespace fw {

namespace {

// Shared by each chapter and its blocks, so the warning about scope reads the same at both levels.
const QString kScopeNote = QStringLiteral("适用范围与例外请按原文核对；个人适用情况 UNKNOWN。");

} // namespace

// All five conditions must hold, so an attribute taken from another version of the same source is
// left out. The document calls its version "source_version", while the attribute's source calls it
// "version".
JsonList documentMetadataAttributes(const JsonList& attributes, const Json& document)
{
    JsonList kept;
    for (const Json& attribute : attributes) {
        const Json source = objectValue(attribute, "source");
        if (stringValue(attribute, "state") == QLatin1String("DOCUMENT_METADATA_OWNER_UNKNOWN")
            && stringValue(attribute, "course_id") == stringValue(document, "course_id")
            && stringValue(source, "source_id") == stringValue(document, "source_id")
            && stringValue(source, "version") == stringValue(document, "source_version")
            && stringValue(source, "evidence_id") == stringValue(document, "evidence_id"))
            kept.push_back(attribute);
    }
    return kept;
}

QString ruleContextLabel(const Json& context, const JsonList& items)
{
    QString course = QStringLiteral("课程来源");
    const QString courseID = stringValue(context, "course_id");
    for (const Json& item : items) {
        // The first item of the course decides. If it has no known name, the general label stays
        // and later items are not consulted.
        if (stringValue(item, "course_id") == courseID) {
            course = knownText(item, "course_name").value_or(course);
            break;
        }
    }
    return course + QStringLiteral(" · ") + stringValue(context, "title");
}

CourseSourceSection courseSourceSection(const std::vector<Json>& documents, const QTimeZone& timezone,
                                        const JsonList& attributes, bool studentFacing,
                                        const UILanguagePreference& preference)
{
    CourseSourceSection section;
    section.heading = QStringLiteral("课程政策与来源说明");
    section.note = QStringLiteral("按官方文档章节保留原文；具体作业的规则关联仍待核实。");
    // Documents without chapters, and chapters without rows, still get their card and heading.
    for (const Json& document : documents) {
        CourseSourceDocumentCard card;
        card.title = knownText(document, "title").value_or(QStringLiteral("课程官方来源"));
        card.metadataAttributes = documentMetadataAttributes(attributes, document);
        for (const Json& chapter : recordList(document, "chapters")) {
            CourseSourceChapter view;
            view.identity = knownOrEmpty(chapter, "id");
            view.heading = knownText(chapter, "heading").value_or(QStringLiteral("来源未提供章节标题"));
            view.scopeNote = kScopeNote;
            for (const Json& row : recordList(chapter, "rows"))
                view.blocks.push_back({QStringLiteral("course-source-block-") + knownOrEmpty(row, "id"), kScopeNote,
                                       savedReviewCard(row, timezone, true, studentFacing, preference)});
            // The chapter is moved away here, which is fine because each pass of the loop builds a
            // new one.
            card.chapters.push_back(std::move(view));
        }
        section.documents.push_back(std::move(card));
    }
    return section;
}

std::optional<RuleContextSection> ruleContextSection(const JsonList& contexts, const JsonList& items)
{
    // Differs from the document section, which returns its heading and note even when it has no
    // documents.
    if (contexts.empty())
        return std::nullopt;
    RuleContextSection section;
    section.heading = QStringLiteral("课程与评分类别背景");
    section.note = QStringLiteral("保留课程文档范围；本项类别归属、单项权重和个人适用情况仍待核对。");
    for (const Json& context : contexts)
        section.contexts.push_back({ruleContextLabel(context, items), backgroundCourseAttributes(context)});
    return section;
}

} // namespace fw
