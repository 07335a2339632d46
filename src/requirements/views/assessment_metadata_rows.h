#pragma once

// The grading and requirement statements that validated sources attach to
// one candidate: each statement's kind, its exact wording, what is still
// unverified about it and where it was read. No statement becomes a task,
// a weight of the single item or a deadline.

#include "read_model.h"

#include <QUrl>
#include <optional>

namespace fw {

QString assessmentAttributeTitle(const Json& attribute);
QString assessmentRuleScopeNote(const Json& attribute);
QString assessmentAttributeOwnershipNote(const Json& attribute);
std::optional<QString> memberIdentityNote(const Json& attribute);

enum class MetadataTone { Primary, Secondary, Orange };

// One line of an attribute: a text, or a link titled by the text.
struct MetadataLine {
    QString text;
    MetadataTone tone = MetadataTone::Primary;
    int pointSize = 12;
    bool strong = false;
    bool selectable = false;
    std::optional<QUrl> link;
};

struct MetadataAttributeRows {
    std::vector<MetadataLine> leading;
    // "查看完整来源上下文", only for a source requirement: its excerpts.
    std::optional<QStringList> contextExcerpts;
    std::vector<MetadataLine> trailing;
};

struct AssessmentMetadataPanel {
    QString heading; // empty: the panel draws nothing
    std::vector<MetadataAttributeRows> attributes;
};

MetadataAttributeRows assessmentAttributeRows(const Json& attribute);
AssessmentMetadataPanel assessmentMetadataPanel(const JsonList& attributes);

} // namespace fw
