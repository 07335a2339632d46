#pragma once

// Course-level source text beside the requirements: the official course
// documents chapter by chapter, each passage in full with its saved review
// card, and the course rule contexts. Every block says that scope and
// personal applicability are still open.

#include "saved_review_texts.h"

#include <optional>

namespace fw {

class UILanguagePreference;

// The attributes that belong to the document but to no single requirement.
JsonList documentMetadataAttributes(const JsonList& attributes, const Json& document);
// The course name of the first item of the context's course (else
// "课程来源"), " · " and the context's title.
QString ruleContextLabel(const Json& context, const JsonList& items);

struct CourseSourceBlock {
    QString identity; // "course-source-block-" + known id
    QString scopeNote;
    SavedReviewCard card;
};

struct CourseSourceChapter {
    QString identity; // the known id, or ""
    QString heading;
    QString scopeNote;
    std::vector<CourseSourceBlock> blocks;
};

struct CourseSourceDocumentCard {
    QString title;
    JsonList metadataAttributes;
    std::vector<CourseSourceChapter> chapters;
};

struct CourseSourceSection {
    QString heading; // identity "course-source-context"
    QString note;
    std::vector<CourseSourceDocumentCard> documents;
};

CourseSourceSection courseSourceSection(const std::vector<Json>& documents, const QTimeZone& timezone,
                                        const JsonList& attributes, bool studentFacing,
                                        const UILanguagePreference& preference);

struct RuleContextDisclosure {
    QString label;
    JsonList attributes;
};

struct RuleContextSection {
    QString heading;
    QString note;
    std::vector<RuleContextDisclosure> contexts;
};

// Nothing at all without contexts.
std::optional<RuleContextSection> ruleContextSection(const JsonList& contexts, const JsonList& items);

} // namespace fw
