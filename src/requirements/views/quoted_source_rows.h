#pragma once

// The three rows that every saved-review view uses to quote a piece of an
// official source: a labelled quote line for a dated row, a field row with
// a link to its source and the check time, and an evidence excerpt with a
// link. Each shows the source's words as they stand; no date in them is
// converted and no row makes a task or a deadline.

#include "read_model.h"
#include "student_presentation.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace fw {

// "label" (or "日期原文" without the key) + "：" + "quote" + suffix; a label
// that is there but empty stays empty.
QString labeledQuoteText(const TextRecord& row, const QString& suffix);

// A link with its title and the check time under it.
struct SourceLink {
    QUrl url;
    QString title;
    QString checkTime;
};

// A field row: "label" (or "来源原文") + "：" + "quote", and, only for an
// acceptable official address, the link titled by the row's known
// source_title (else "课程官方说明") with the check time under it.
struct FieldEvidenceRowText {
    QString quoteLine;
    std::optional<SourceLink> link;
};
FieldEvidenceRowText fieldRow(const TextRecord& row, const RequirementStudentPresentation& presentation);

// Where an evidence excerpt stands decides its link title and size.
enum class SourceExcerptVariant {
    Option,     // a conditional source option's member: "本选项的来源原文", 12
    Panel,      // a source aspect panel's member: "这份来源的原文", 12
    SharedRule, // the assessment metadata's context: "共同规则来源", 13
};

// An evidence excerpt (empty when missing), shown at its point size, and a
// link with the title only for an acceptable official address.
struct SourceExcerptRow {
    QString excerpt;
    int pointSize = 12;
    QString linkTitle;
    std::optional<QUrl> link;
};
SourceExcerptRow sourceExcerptRow(const Json& evidence, const QString& linkTitle, int pointSize);
SourceExcerptRow sourceExcerptRow(const Json& evidence, SourceExcerptVariant variant);

} // namespace fw
