/*
 * Matches "No ... this week" sentences in official source rows against the candidates that cite
 * those rows. applyNoActivityThisWeekExceptions asks noActivityExceptionSources for the fitting
 * rows of each candidate, and mentionsExceptionActivity decides whether the activity called off is
 * the one in the candidate's action.
 */
#include "no_activity_exceptions.h"

namespace fw {
namespace {

// Group 1 takes a single word: "No lab this week" yields "lab", while "No lab report this week"
// does not match. The tail runs on to the end of the sentence or line.
const QString exceptionPattern = QStringLiteral("(?i)\\bNo ([a-z]+) this week\\b[^\\n.!?]*");

bool citesSourceVersion(const Json& candidate, const Json& row)
{
    const QString url = stringValue(row, "source_url");
    const QString version = stringValue(row, "source_version");
    for (const Json& evidence : dictionaryArrayValue(candidate, "evidence")) {
        if (stringValue(evidence, "source_url") == url && stringValue(evidence, "version") == version)
            return true;
    }
    return false;
}

} // namespace

bool mentionsExceptionActivity(const RegexMatch& match, const QString& excerpt, const QString& meaning)
{
    const QString word = matchGroupText(excerpt, match, 1);
    // An empty word is refused because the pattern built from it would match at any word boundary.
    return !word.isEmpty()
        && matchesPattern(QStringLiteral("(?i)\\b") + regexEscapedLiteral(word) + QStringLiteral("\\b"), meaning);
}

JsonList noActivityExceptionSources(const JsonList& sourceRows, const Json& candidate, const QString& pattern,
                                    const QString& meaning)
{
    JsonList sources;
    const QString course = stringValue(candidate, "course_id");
    for (const Json& row : sourceRows) {
        const QString kind = stringValue(row, "kind");
        if (kind != QStringLiteral("OFFICIAL_SOURCE_TEXT") && kind != QStringLiteral("AUTOMATIC_OFFICIAL_SOURCE"))
            continue;
        // Without this test, a row lacking a version could match evidence that lacks one too.
        if (stringValue(row, "course_id") != course || stringValue(row, "source_version").isEmpty())
            continue;
        if (!citesSourceVersion(candidate, row))
            continue;
        const QString excerpt = stringValue(row, "excerpt");
        for (const RegexMatch& match : regexMatches(pattern, excerpt)) {
            if (mentionsExceptionActivity(match, excerpt, meaning)) {
                sources.push_back(row);
                // One fitting match is enough; stopping here keeps a row from being listed twice.
                break;
            }
        }
    }
    return sources;
}

JsonList applyNoActivityThisWeekExceptions(const JsonList& candidates, const JsonList& sourceRows)
{
    JsonList result;
    result.reserve(candidates.size());
    // Each candidate is a copy, so the input list stays unchanged.
    for (Json candidate : candidates) {
        const QString meaning = stringValue(candidate, "action_meaning_candidate");
        JsonList exceptions = noActivityExceptionSources(sourceRows, candidate, exceptionPattern, meaning);
        // Without exceptions, an action_supported value already present is left as it is.
        if (!exceptions.empty()) {
            candidate["context_exceptions"] = std::move(exceptions);
            candidate["action_supported"] = false;
        }
        result.push_back(std::move(candidate));
    }
    return result;
}

} // namespace fw
