#pragma once

// Regular-expression matches with ICU, the engine the timetable patterns
// were written for: "\S" is any character that is not Unicode white space,
// and offsets are UTF-16 units, the same as QString indexes.

#include <QList>
#include <QString>

namespace fw {

struct TextMatch {
    int start = 0;
    int length = 0;
    QString text;
};

// Every non-overlapping match of pattern in text, in order; none when the
// pattern does not compile.
QList<TextMatch> textMatches(const QString& text, const QString& pattern, bool caseInsensitive = false);
bool containsMatch(const QString& text, const QString& pattern, bool caseInsensitive);

// The runs of non-white-space characters of text (the pattern "\S+").
inline QList<TextMatch> textTokens(const QString& text)
{
    return textMatches(text, QStringLiteral("\\S+"));
}

} // namespace fw
