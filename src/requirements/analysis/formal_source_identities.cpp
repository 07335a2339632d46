/*
 * Checks each schedule relation of a profile against saved evidence and turns it into one link
 * record, with separate verdicts for the source row and for the quiz link. identityLinks loads the
 * identities document, confirms its hash, contract and capture time, and then picks the two
 * identity rows of each relation. pageProven, officialMatches, rowProven and linkProven each test
 * one part of the evidence, and what officialMatches finds feeds the two checks after it. An unmet
 * proof only lowers a state in the record, while a broken or contradictory input ends the whole
 * projection with an error.
 */
#include "formal_source_identities.h"

#include "core/academic_dates.h"
#include "core/url_components.h"
#include "saved_input_file.h"
#include "saved_review_inputs.h"

namespace fw {
namespace {

// Goes into every link record unchanged, even one whose link is verified, so its presence says
// nothing about the outcome of the checks.
const char* const missingOfficialFields =
    "schedule row href to exact quiz_id OR quiz official schedule_page_id + schedule_row_label foreign keys";

// Texts copied from the official identity row. The URL ties pages, saved rows and receipts
// together, the label and quote select the saved row, the caption is searched in the receipt text,
// and the quote must also hold the quiz link.
struct OfficialRow {
    QString sourceURL;
    QString rowLabel;
    QString caption;
    QString quote;
};

// The one identity row of a course with a completion identity.
const Json& requireOneRow(const JsonList& rows, const QString& identity, const QString& course)
{
    // Points into the caller's list, so the returned reference is valid only while that list
    // lives.
    const Json* found = nullptr;
    int count = 0;
    for (const Json& row : rows) {
        if (stringValue(row, "completion_identity") == identity && stringValue(row, "course_id") == course) {
            found = &row;
            ++count;
        }
    }
    // A missing row and a repeated one are both refused; with two rows for one identity the choice
    // would depend on their order in the file.
    requireInput(count == 1);
    return *found;
}

// Looks for a saved page read with status 200, made no later than the reference time, taken from
// this course's pages API and showing the official URL.
bool pageProven(const QString& root, const Json& profile, const QString& course, const OfficialRow& official,
                const QDateTime& referenceTime)
{
    bool proven = false;
    for (const Json& source : dictionaryArrayValue(profile, "sources")) {
        const QString pageRead = stringValue(source, "page_read");
        if (pageRead.isEmpty())
            continue;
        const Json page = parseSavedJSON(readSavedInputFile(root, pageRead));
        if (!page.is_object())
            continue;
        const auto readAt = parseDate(stringValue(page, "read_at"));
        // The path is compared up to and including the pages part, so for course 12 a path under
        // /api/v1/courses/123/ does not pass as a longer form of the same number.
        if (strictIntValue(member(page, "status")) != 200 || !readAt || *readAt > referenceTime
            || !stringValue(page, "api_path").startsWith(QStringLiteral("/api/v1/courses/") + course + QStringLiteral("/pages/")))
            continue;
        const Json* payload = member(page, "payload");
        if (!payload || !payload->is_object())
            continue;
        const auto pageID = strictIntValue(member(*payload, "page_id"));
        if (!pageID || stringValue(*payload, "html_url") != official.sourceURL)
            continue;
        // Ties the profile's source to the payload itself: page_id 55 in course 12 needs the
        // source id page:12:55.
        if (stringValue(source, "official_source_id") == QStringLiteral("page:") + course + QLatin1Char(':') + QString::number(*pageID))
            proven = true; // every record is still examined: a broken later read fails the projection
    }
    return proven;
}

// Keeps the saved rows of this course and URL that carry the row label and whose date rows all
// agree with it. The caller uses both the list and its size, since only a single match can prove
// the row.
JsonList officialMatches(const JsonList& savedRows, const QString& course, const OfficialRow& official)
{
    JsonList matches;
    for (const Json& row : savedRows) {
        if (stringValue(row, "course_id") != course || stringValue(row, "source_url") != official.sourceURL
            || !stringValue(row, "excerpt").contains(official.rowLabel))
            continue;
        const JsonList dateRows = dictionaryArrayValue(row, "source_date_rows");
        // A row without date rows starts as false; otherwise it would match with no date compared.
        bool everyDateRowMatches = !dateRows.empty();
        for (const Json& dateRow : dateRows) {
            everyDateRowMatches = everyDateRowMatches && stringValue(dateRow, "row_label") == official.rowLabel
                && stringValue(dateRow, "raw").contains(official.quote);
        }
        if (everyDateRowMatches)
            matches.push_back(row);
    }
    return matches;
}

// Needs exactly one saved row, and a pinned receipt for the same URL whose text contains the
// caption. With no match or several, the receipts are not opened at all.
bool rowProven(const QString& root, const Json& profile, const QString& course, const OfficialRow& official,
               std::size_t officialMatchCount)
{
    if (officialMatchCount != 1)
        return false;
    bool proven = false;
    for (const Json& input : dictionaryArrayValue(profile, "review_inputs")) {
        if (stringValue(input, "course_id") != course || stringValue(input, "kind") != QStringLiteral("SAVED_OFFICIAL_TEXT"))
            continue;
        const QByteArray bytes = readSavedInputFile(root, stringValue(input, "receipt_read"));
        // Checked before parsing and for each official text receipt of the course, so a changed
        // file stops the projection even when an earlier receipt has already proven the row.
        requireInput(sha256Hex(bytes) == stringValue(input, "receipt_sha256"));
        const Json receipt = parseSavedObject(bytes);
        if (stringValue(receipt, "source_url") != official.sourceURL)
            continue;
        if (stringValue(receipt, "text").contains(official.caption))
            proven = true;
    }
    return proven;
}

// The quiz row's link, absolute: a path gets the official page's scheme and host.
QString absoluteQuizLink(const QString& link, const QString& officialURL)
{
    // A link that does not start with a slash is returned as it stands; linkProven then decides
    // whether its scheme and host fit.
    if (!link.startsWith(QLatin1Char('/')))
        return link;
    const auto official = urlComponents(officialURL);
    return (official ? official->scheme : QString()) + QStringLiteral("://") + (official ? official->host : QString()) + link;
}

// Demands that the native identity, the parsed link and the official evidence all name the same
// quiz. A mismatch gives false and leaves the link unconfirmed.
bool linkProven(const Json& quizRow, const QString& nativeIdentity, const QString& course, const OfficialRow& official,
                const QString& quizLink, const JsonList& matches)
{
    const auto quizID = strictIntValue(member(quizRow, "canvas_quiz_id"));
    if (!quizID || nativeIdentity != QStringLiteral("quiz:") + course + QLatin1Char(':') + QString::number(*quizID))
        return false;
    const auto officialParts = urlComponents(official.sourceURL);
    const auto linkParts = urlComponents(quizLink);
    const QString officialScheme = officialParts ? officialParts->scheme : QString();
    const QString officialHost = officialParts ? officialParts->host : QString();
    if (!linkParts || linkParts->scheme != officialScheme || linkParts->host != officialHost)
        return false;
    // The whole path is compared, so for course 12 and quiz 34 only /courses/12/quizzes/34 fits,
    // not a longer path below it.
    if (linkParts->path != QStringLiteral("/courses/") + course + QStringLiteral("/quizzes/") + QString::number(*quizID))
        return false;
    if (linkParts->hasQuery || linkParts->hasFragment || linkParts->hasUser || linkParts->hasPassword)
        return false;
    // The absolute link must stand in the official quote and in the first match's excerpt. Looking
    // at the first match is enough, because with several matches rowProven is false and no link
    // can be verified.
    return official.quote.contains(quizLink) && !matches.empty()
        && stringValue(matches.front(), "excerpt").contains(quizLink);
}

// The hash, contract and time of the identities document are settled before its rows are used, and
// the saved review rows are read once for all relations.
JsonList identityLinks(const QString& root, const Json& profile, const QDateTime& referenceTime)
{
    JsonList links;
    const QString identitiesPath = stringValue(profile, "schedule_identity_read");
    if (identitiesPath.isEmpty())
        return links;
    const QByteArray bytes = readSavedInputFile(root, identitiesPath);
    requireInput(sha256Hex(bytes) == stringValue(profile, "schedule_identity_sha256"));
    const Json identities = parseSavedObject(bytes);
    requireInput(stringValue(identities, "contract") == QStringLiteral("saved-formal-source-identities-1"));
    const auto capturedAt = parseDate(stringValue(identities, "captured_at"));
    requireInput(capturedAt && *capturedAt <= referenceTime);
    requireInput(!stringValue(identities, "original_snapshot_sha256").isEmpty());
    const JsonList rows = dictionaryArrayValue(identities, "rows");
    ReadResult<JsonList> savedRows = readSavedReviewInputs(root, profile, referenceTime);
    if (!savedRows)
        throw SavedInputFailure{savedRows.error()};

    for (const Json& relation : dictionaryArrayValue(profile, "schedule_relations")) {
        const QString course = stringValue(relation, "course_id");
        const QString sourceIdentity = stringValue(relation, "source_completion_identity");
        const QString nativeIdentity = stringValue(relation, "native_completion_identity");
        const Json& officialRow = requireOneRow(rows, sourceIdentity, course);
        const Json& quizRow = requireOneRow(rows, nativeIdentity, course);
        requireInput(stringValue(officialRow, "type") == QStringLiteral("official_schedule_requirement")
                     && stringValue(quizRow, "type") == QStringLiteral("quiz"));
        const OfficialRow official{stringValue(officialRow, "source_url"), stringValue(officialRow, "official_row_label"),
                                   stringValue(officialRow, "official_caption"), stringValue(officialRow, "official_quote")};

        // Runs whatever the row and link checks give, so an unreadable page fails the projection
        // even for a relation that would stay unconfirmed anyway.
        const bool page = pageProven(root, profile, course, official, referenceTime);
        const JsonList matches = officialMatches(savedRows.value(), course, official);
        const bool row = rowProven(root, profile, course, official, matches.size());
        const QString quizLink = absoluteQuizLink(stringValue(quizRow, "source_url"), official.sourceURL);
        const bool link = linkProven(quizRow, nativeIdentity, course, official, quizLink, matches);

        // Copied as saved, even when it is not a usable integer, and null when the row has no such
        // field.
        const Json* quizID = member(quizRow, "canvas_quiz_id");
        Json missingFields = Json::array();
        missingFields.push_back(missingOfficialFields);
        // The link counts as verified only when row, page and link all hold; a fitting link on an
        // unproven row stays unconfirmed. The last three values are constants, so no result of the
        // checks can grant a completion or a task.
        links.push_back(Json{
            {"id", sourceIdentity.toStdString()},
            {"source_row_state", row && page ? "VERIFIED_SOURCE_ROW" : "UNCONFIRMED_SOURCE_ROW"},
            {"source_url", official.sourceURL.toStdString()},
            {"row_label", official.rowLabel.toStdString()},
            {"native_completion_identity", nativeIdentity.toStdString()},
            {"native_source_url", quizLink.toStdString()},
            {"native_link_state", row && page && link ? "VERIFIED_EXPLICIT_ROW_HREF" : "UNCONFIRMED_MISSING_CROSS_REFERENCE"},
            {"candidate_native_quiz_id", quizID ? *quizID : Json(nullptr)},
            {"captured_at", stdStringValue(identities, "captured_at")},
            {"identity_receipt_sha256", stdStringValue(profile, "schedule_identity_sha256")},
            {"missing_official_fields", missingFields},
            {"personal_state", "UNKNOWN"},
            {"completion_propagated", false},
            {"formal_task_permission", false},
        });
    }
    return links;
}

} // namespace

// The helpers signal failure by throwing; readingSavedInputs runs them and hands the caller a
// ReadResult.
ReadResult<JsonList> formalSourceIdentityLinks(const QString& requirementRoot, const Json& profile,
                                               const QDateTime& referenceTime)
{
    return readingSavedInputs<JsonList>([&] { return identityLinks(requirementRoot, profile, referenceTime); });
}

} // namespace fw
