/*
 * Opens an observation profile, checks what a browser read against it, and writes the outcome as
 * one new JSON file beside the profile. openObservationProfile comes first: it yields an object
 * holding the expected connection, course and origin, the profile's hash and an open descriptor of
 * its folder. writeObservationResult then repeats the identity checks on profile and folder,
 * rebuilds the observation through normaliseObservationRows, and creates the file relative to that
 * descriptor. Texts taken from the page go through screenObservedText, and addresses also through
 * validatedObservationURL. A failed check throws at once through require, and content checks
 * finish before a file is created, so a refused observation leaves no partial result.
 */
#include "external_observation_output.h"

#include "core/character_count.h"
#include "core/platform_error.h"
#include "core/regex_search.h"
#include "core/url_components.h"
#include "platform/bounded_file.h"
#include "platform/live_temporary.h"
#include "platform/temporary_write_hook.h"
#include "requirements/analysis/zoned_date_time.h"
#include "requirements/reviews/platform_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

// These numbers leave the process inside the PlatformError as the only description of the failure,
// so changing one changes what callers see.
constexpr int kFolderRefused = 2;
constexpr int kConnectionRefused = 3;
constexpr int kContentRefused = 4;
constexpr int kNotWritten = 5;

// Going over one of these limits refuses the observation instead of cutting the list: 500 rows
// pass, 501 do not.
constexpr qsizetype kMostRows = 500;
constexpr std::size_t kMostDateEvidences = 12;
constexpr std::size_t kMostEvidences = 30;
constexpr std::size_t kMostDateValues = 6;
// Compared in milliseconds, so an attempt exactly 180 seconds after the start passes and one at
// 180.001 seconds does not.
constexpr qint64 kLongestAttemptSeconds = 180;
// How far the attempt time may lie ahead of the caller's `now`.
constexpr qint64 kClockSlackSeconds = 5;

// Refused, never redacted: a value that looks like a credential means the
// reader picked up something it must not keep.
const QString kSecretPattern = QStringLiteral(
    "(?i)(?:password|passwd|pwd|access[ _-]?token|refresh[ _-]?token|api[ _-]?key|access[ _-]?code|cookie|"
    "authorization)\\s*[:=]\\s*\\S+|\\bBearer\\s+\\S+");
// Unlike a secret, a match here is replaced and the rest of the text is kept.
const QString kEmailPattern = QStringLiteral("[\\w.+-]+@[\\w.-]+\\.[A-Za-z]{2,}");
// The zone must end the text: "2025-03-01T10:00:00+02:00" matches, while the same time without an
// offset, or with "+0200", does not.
const QString kExplicitZonePattern = QStringLiteral("(?:Z|[+-]\\d{2}:\\d{2})$");

// The closed list of row states, compared with exact case. "unknown" has to stay in it, because a
// row without a textual status is given that value before the lookup.
const std::set<QString>& statusVocabulary()
{
    static const std::set<QString> statuses{
        QStringLiteral("graded"),        QStringLiteral("regraded"),           QStringLiteral("in_progress"),
        QStringLiteral("open"),          QStringLiteral("not_open"),           QStringLiteral("not_yet_open"),
        QStringLiteral("unsubmitted"),   QStringLiteral("not_submitted"),      QStringLiteral("submitted"),
        QStringLiteral("submitted_ungraded"), QStringLiteral("unpublished_grade"), QStringLiteral("closed"),
        QStringLiteral("completed"),     QStringLiteral("unknown"),            QStringLiteral("excused")};
    return statuses;
}

// Throws instead of returning a result, so the lines after a call may rely on its condition, for
// example by dereferencing a pointer it tested. The order of calls therefore matters.
void require(bool condition, int code)
{
    if (!condition)
        throwObservationError(code);
}

// The path as given, with "." and ".." components and repeated slashes
// removed; equal to the original only when it had none.
bool isStandardised(const QString& path)
{
    // "/a/./b" and "/a/b/" both clean to "/a/b" and so count as not standardised.
    return QDir::cleanPath(path) == path;
}

// The path with every symbolic link resolved; nothing when it does not exist.
std::optional<QString> resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Qt returns an empty path for something that does not exist; turning it into nothing keeps it
    // from comparing equal to a real path.
    if (canonical.isEmpty())
        return std::nullopt;
    return canonical;
}

// A protected folder may not exist yet and then cannot be resolved. Its cleaned spelling is used
// in that case, so it still takes part in the comparison.
QString resolvedOrClean(const QString& path)
{
    return resolved(QDir::cleanPath(path)).value_or(QDir::cleanPath(path));
}

// The added slash makes the comparison stop at a folder boundary: "/p/data/x" is inside "/p/data",
// but "/p/data2" is not.
bool isInsideOrEqual(const QString& folder, const QString& other)
{
    return folder == other || folder.startsWith(other + QLatin1Char('/'));
}

PlatformError readError(FileRefusal refusal)
{
    // The platform's own file errors: 260 no such file, 257 not permitted,
    // 256 any other read failure.
    switch (refusal) {
    case FileRefusal::Missing: return makeNSError(QStringLiteral("NSCocoaErrorDomain"), 260);
    case FileRefusal::NotPermitted: return makeNSError(QStringLiteral("NSCocoaErrorDomain"), 257);
    default: return makeNSError(QStringLiteral("NSCocoaErrorDomain"), 256);
    }
}

// Used both at opening and again before writing, so the two reads fail alike. A file that is too
// large counts as a refused profile (code 2); other failures keep the platform's file error.
QByteArray readProfileBytes(const QString& path)
{
    BoundedRead read = readBoundedFile(path, FileKind::ObservationProfile);
    if (!read.ok()) {
        require(read.refusal() != FileRefusal::TooLarge, kFolderRefused);
        throw readError(read.refusal());
    }
    return std::move(read).bytes();
}

// Accepts an origin only in the exact spelling httpsOriginString produces. validatedObservationURL
// depends on this, since it compares an address's origin with the stored one as plain text.
bool isNormalisedOrigin(const Json& value)
{
    if (!value.is_string())
        return false;
    const QString text = toQString(value.get<std::string>());
    const auto origin = httpsOriginString(text);
    return origin && *origin == text;
}

// The conversion to UTC must come first, because the "Z" is a literal in the format. Fractions of
// a second are dropped: 10:00:00.900+02:00 becomes 08:00:00Z.
QString utcText(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::string text(const QString& value)
{
    return value.toStdString();
}

// A missing or non-text date becomes null, which the row then carries openly. A text without an
// explicit zone, or one that does not parse, refuses the observation. An accepted date keeps its
// original spelling.
Json dateValue(const Json& row, std::string_view key)
{
    const Json* value = member(row, key);
    if (!value || !value->is_string())
        return nullptr;
    const QString date = toQString(value->get<std::string>());
    require(matchesPattern(kExplicitZonePattern, date) && explicitlyZonedDateTime(date).has_value(), kContentRefused);
    return *value;
}

// Progress is optional, so a malformed one is left out rather than refused. 3 of 5 and 0 of 1 are
// kept; 6 of 5 and 0 of 0 give nothing. The flag can be written as a constant true because the
// check above it has already demanded it.
std::optional<Json> normalisedProgress(const Json& row)
{
    const Json* progress = member(row, "progress");
    if (!progress || !progress->is_object())
        return std::nullopt;
    const auto complete = strictIntValue(member(*progress, "complete"));
    const auto total = strictIntValue(member(*progress, "total"));
    if (!complete || !total || *complete < 0 || *total < 1 || *total < *complete
        || !strictBoolValue(member(*progress, "explicit")))
        return std::nullopt;
    return Json{{"complete", *complete}, {"total", *total}, {"explicit", true}};
}

// Rebuilds each item from its known keys, so other keys do not reach the document. A wrong field
// name, a non-text value or too many values refuses everything, whereas an unfamiliar precision is
// merely left out.
Json normalisedDateEvidence(const JsonList& items)
{
    require(items.size() <= kMostDateEvidences, kContentRefused);
    Json result = Json::array();
    for (const Json& item : items) {
        const QString field = stringValue(item, "field");
        const Json* fieldValue = member(item, "field");
        require(fieldValue && fieldValue->is_string()
                    && (field == QStringLiteral("due_at") || field == QStringLiteral("open_at")
                        || field == QStringLiteral("close_at")),
                kContentRefused);
        const Json* values = member(item, "values");
        // An empty list of values passes; a missing one does not.
        require(values && values->is_array() && values->size() <= kMostDateValues, kContentRefused);
        Json screened = Json::array();
        for (const Json& value : *values) {
            require(value.is_string(), kContentRefused);
            screened.push_back(text(screenObservedText(&value, 160)));
        }
        // Stands in when the item names no zone and takes the same path through the screening. A
        // zone that is present but not text is refused there.
        const Json unknownZone = "UNKNOWN";
        const Json* zone = member(item, "timezone");
        Json object{{"field", text(field)},
                    {"values", std::move(screened)},
                    {"timezone", text(screenObservedText(zone ? zone : &unknownZone, 80))}};
        const Json* precision = member(item, "precision");
        if (precision && precision->is_string()) {
            const std::string value = precision->get<std::string>();
            if (value == "minute" || value == "second" || value == "day" || value == "unknown")
                object["precision"] = value;
        }
        result.push_back(std::move(object));
    }
    return result;
}

// One element that is not an object makes the whole list count as absent; an empty array still
// gives an empty list. The callers treat absence differently: for "rows" it refuses the
// observation, for the evidence lists it just omits the key.
std::optional<JsonList> objectList(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    if (!value || !value->is_array())
        return std::nullopt;
    JsonList list;
    for (const Json& item : *value) {
        if (!item.is_object())
            return std::nullopt;
        list.push_back(item);
    }
    return list;
}

// The length is passed explicitly, so the copy does not depend on a terminating zero.
QByteArray documentBytes(const Json& document)
{
    const std::string bytes = platformJSONText(document);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Device and inode mean something only when ok is true; the zeros are just the state after a
// failed lookup.
struct LinkStatus {
    bool ok = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// lstat does not follow a link in the last component. A folder replaced by a symbolic link thus
// reports the link's own inode, which differs from the folder's.
LinkStatus linkStatus(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {true, status.st_dev, status.st_ino};
}

// Whether the name is that of an observation result's pending file:
// ".source-observation-<UUID>.json.pending".
bool isObservationPendingName(std::string_view name)
{
    // Must stay in step with the name built in writeObservationResult, including the upper-case
    // hexadecimal digits. If the two drift apart, files left by killed runs no longer match and
    // stay in the folder.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\.source-observation-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json\\.pending$"));
    return pattern.match(QString::fromLatin1(name.data(), qsizetype(name.size()))).hasMatch();
}

} // namespace

[[noreturn]] void throwObservationError(int code)
{
    throw makeNSError(QString::fromLatin1(kObservationErrorDomainName), code);
}

// The object is the descriptor's one owner, which is why it cannot be copied. The test covers an
// object whose descriptor was never set and is still -1.
ExternalObservationOutput::~ExternalObservationOutput()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

// Works from cheap to costly: first the path's spelling, then links and protected folders, then
// the content, and last the folder's descriptor. The content is compared with the folder and
// connection the caller asked for, so a profile cannot redirect the run elsewhere.
std::unique_ptr<ExternalObservationOutput> openObservationProfile(const QString& connectionID, const QString& profile,
                                                                 const QStringList& protectedFolders)
{
    const QFileInfo profileInfo(profile);
    // Cuts at the last slash. Without a slash the index is -1, raised to 0, and the folder is
    // empty; a profile directly under "/" gives an empty folder too. Both are refused below.
    const QString folder = profile.left(std::max<qsizetype>(profile.lastIndexOf(QLatin1Char('/')), 0));
    require(profileInfo.fileName() == QString::fromLatin1(kObservationProfileName), kFolderRefused);
    require(profile.startsWith(QLatin1Char('/')) && isStandardised(profile), kFolderRefused);
    // Equality with the resolved path means that the file exists and that no component of its path
    // is a symbolic link.
    require(resolved(profile) == profile && !folder.isEmpty() && resolved(folder) == folder, kFolderRefused);

    for (const QString& protectedFolder : protectedFolders) {
        const QString guarded = resolvedOrClean(protectedFolder);
        // Overlap is refused in both directions. With "/p/data" protected, the folders "/p/data",
        // "/p/data/x" and "/p" are all refused, while "/p/other" passes.
        require(!isInsideOrEqual(folder, guarded) && !guarded.startsWith(folder + QLatin1Char('/')), kFolderRefused);
    }

    const QByteArray bytes = readProfileBytes(profile);
    require(bytes.size() <= kLargestObservationProfile, kFolderRefused);
    // Bytes that are not JSON raise the platform's own JSON error; valid JSON that is not an
    // object gets code 2.
    const auto parsed = parseJsonValue(bytes);
    if (!parsed)
        throw makeNSError(QStringLiteral("NSCocoaErrorDomain"), 3840);
    const Json& document = *parsed;
    require(document.is_object(), kFolderRefused);

    // The key sets must be equal, so an extra key is refused just like a missing one. The at()
    // calls below depend on this, since each key they ask for is then present.
    static const std::set<std::string> keys{"contract", "isolated", "root", "connection_id", "course_id", "source_origin"};
    std::set<std::string> present;
    for (auto it = document.begin(); it != document.end(); ++it)
        present.insert(it.key());
    require(present == keys, kFolderRefused);
    const Json& contract = document.at("contract");
    require(contract.is_string() && contract.get<std::string>() == "isolated-source-observation-1", kFolderRefused);
    require(strictBoolValue(&document.at("isolated")), kFolderRefused);
    const Json& root = document.at("root");
    // Ties the profile to its place: a copy moved to another folder still names the old one and is
    // refused.
    require(root.is_string() && toQString(root.get<std::string>()) == folder, kFolderRefused);
    const Json& connection = document.at("connection_id");
    require(connection.is_string() && toQString(connection.get<std::string>()) == connectionID, kFolderRefused);
    const auto course = strictIntValue(&document.at("course_id"));
    require(course && *course >= 1, kFolderRefused);
    require(isNormalisedOrigin(document.at("source_origin")), kFolderRefused);

    // O_NOFOLLOW guards the last component, in case the folder was exchanged for a link after the
    // path checks.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    require(descriptor >= 0, kFolderRefused);
    // Device and inode are read from the descriptor, not the path, so they describe the folder
    // actually opened. No object owns the descriptor yet, so the failure branch has to close it
    // itself.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        ::close(descriptor);
        throwObservationError(kFolderRefused);
    }

    // The constructor is private and open to this function as a friend, which std::make_unique is
    // not.
    std::unique_ptr<ExternalObservationOutput> output(new ExternalObservationOutput);
    output->root = folder;
    output->profile = profile;
    output->connectionID = connectionID;
    output->courseID = *course;
    output->sourceOrigin = toQString(document.at("source_origin").get<std::string>());
    // Hashes the exact bytes that were parsed, so even a change of white space is noticed when the
    // profile is read again before writing.
    output->profileHash = sha256Hex(bytes);
    output->descriptor = descriptor;
    output->device = static_cast<std::int64_t>(status.st_dev);
    output->inode = static_cast<std::uint64_t>(status.st_ino);
    return output;
}

// Null and non-text values are refused, so callers may pass the result of a lookup directly. The
// limit applies to the text as read, before addresses are replaced. The secret pattern wants a
// separator and a value: "password: x" is refused, "Cookie policy" is not.
QString screenObservedText(const Json* value, qsizetype limit)
{
    require(value && value->is_string(), kContentRefused);
    const QString text = toQString(value->get<std::string>());
    require(fitsCharacterLimit(text, limit), kContentRefused);
    // A search that cannot finish counts as a match: the text is not kept.
    require(!mayMatchPattern(kSecretPattern, text), kContentRefused);
    const auto redacted = regexReplacingMatches(kEmailPattern, text, QStringLiteral("[email]"));
    // If the replacement could not be carried out, the text is refused rather than passed on with
    // the address in it.
    require(redacted.has_value(), kContentRefused);
    return *redacted;
}

// A write may take fewer bytes than offered. Of 10 bytes with 4 accepted, the next round offers
// the remaining 6 from offset 4.
void writeDataToDescriptor(const QByteArray& data, int descriptor)
{
    qsizetype offset = 0;
    while (offset < data.size()) {
        const ssize_t written = ::write(descriptor, data.constData() + offset, static_cast<size_t>(data.size() - offset));
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure as well; otherwise a call that makes no progress would repeat
        // forever.
        require(written > 0, kNotWritten);
        offset += written;
    }
}

// Runs for failed reads too, because their document also names the connection and course.
void ExternalObservationOutput::validateObservationConnection(const Json& connection) const
{
    const Json* id = member(connection, "id");
    require(id && id->is_string() && toQString(id->get<std::string>()) == connectionID, kConnectionRefused);
    // A missing or non-integer course gives an empty optional, which is unequal to any number and
    // so refused.
    require(strictIntValue(member(connection, "course_id")) == courseID, kConnectionRefused);
    require(strictBoolValue(member(connection, "automatic_connection")), kConnectionRefused);
    require(stringValue(connection, "state") == QStringLiteral("connected"), kConnectionRefused);
    require(!stringValue(connection, "credential_id").isEmpty(), kConnectionRefused);
    const Json* verification = member(connection, "verification");
    require(verification && verification->is_object() && strictBoolValue(member(*verification, "account_verified")),
            kConnectionRefused);
}

// Accepts an address only on the profile's origin and without query or fragment. One that has no
// https origin yields an empty optional, which does not equal the stored origin either.
QString ExternalObservationOutput::validatedObservationURL(const Json* value) const
{
    const QString address = screenObservedText(value, 2000);
    require(httpsOriginString(address) == sourceOrigin, kContentRefused);
    const auto parts = urlComponents(address);
    require(parts && !parts->hasQuery && !parts->hasFragment, kContentRefused);
    return address;
}

// The text is required and the address optional, but an address that is present must pass the full
// check. Other keys of the item are not copied.
Json ExternalObservationOutput::screenObservationEvidence(const JsonList& items) const
{
    Json result = Json::array();
    for (const Json& item : items) {
        Json object{{"text", text(screenObservedText(member(item, "text"), 2000))}};
        if (const Json* source = member(item, "source_url"))
            object["source_url"] = text(validatedObservationURL(source));
        result.push_back(std::move(object));
    }
    return result;
}

// Builds a new object from named keys instead of editing the observation, so a key that the reader
// adds stays out until it is handled here. Identity is settled before the rows are looked at.
Json ExternalObservationOutput::normaliseObservationRows(const Json& observation, const Json& connection) const
{
    validateObservationConnection(connection);
    const QString course = stringValue(connection, "external_course");
    const Json* observedCourse = member(observation, "external_course");
    // The course the page showed must equal the saved one, and a connection without a saved course
    // is refused, so two empty values cannot pass as a match.
    require(strictBoolValue(member(observation, "student_view")) && !course.isEmpty() && observedCourse
                && observedCourse->is_string() && toQString(observedCourse->get<std::string>()) == course,
            kConnectionRefused);
    const QString entry = stringValue(connection, "entry_url");
    const Json* verifiedVia = member(observation, "course_verified_via");
    require(!entry.isEmpty() && verifiedVia && verifiedVia->is_string()
                && toQString(verifiedVia->get<std::string>()) == entry,
            kConnectionRefused);
    const auto rows = objectList(observation, "rows");
    // An empty list of rows is accepted and gives an observation with no tasks.
    require(rows && rows->size() <= static_cast<std::size_t>(kMostRows), kConnectionRefused);

    const QString sourceURL = validatedObservationURL(member(observation, "source_url"));
    const QString platform = screenObservedText(member(connection, "source_platform"), 80);
    Json normalised{{"student_view", true},
                    {"external_course", text(course)},
                    {"source_url", text(sourceURL)},
                    {"source_platform", text(platform)}};
    if (observation.contains("course_title"))
        normalised["course_title"] = text(screenObservedText(member(observation, "course_title"), 512));

    // Stands in for a row without its own address. It lives outside the loop because the rows take
    // a pointer to it.
    const Json observationURL = text(sourceURL);
    std::set<QString> assignments;
    Json rowObjects = Json::array();
    for (const Json& row : *rows) {
        const QString assignment = screenObservedText(member(row, "external_assignment"), 512);
        const QString title = screenObservedText(member(row, "title"), 512);
        // insert reports false for an identifier already seen, so two rows for the same assignment
        // refuse the observation. The comparison uses the screened text.
        require(!assignment.isEmpty() && !title.isEmpty() && assignments.insert(assignment).second, kContentRefused);
        const Json* statusValue = member(row, "status");
        // A missing or non-text status becomes "unknown", while a text outside the vocabulary is
        // refused.
        const QString status = statusValue && statusValue->is_string() ? toQString(statusValue->get<std::string>())
                                                                       : QStringLiteral("unknown");
        require(statusVocabulary().count(status) == 1, kContentRefused);
        const Json* rowURL = member(row, "source_url");
        Json object{{"external_assignment", text(assignment)},
                    {"title", text(title)},
                    {"status", text(status)},
                    {"source_url", text(validatedObservationURL(rowURL ? rowURL : &observationURL))}};
        // Another kind is left out without refusing the row.
        const QString kind = stringValue(row, "task_kind");
        if (kind == QStringLiteral("assignment") || kind == QStringLiteral("unknown"))
            object["task_kind"] = text(kind);
        // These three keys are present in each row, with null for a date that was not given.
        for (const char* key : {"open_at", "due_at", "close_at"})
            object[key] = dateValue(row, key);
        if (row.contains("availability_text"))
            object["availability_text"] = text(screenObservedText(member(row, "availability_text"), 700));
        if (const auto progress = normalisedProgress(row))
            object["progress"] = *progress;
        // A list that is absent or malformed as a whole is omitted, but a bad item inside a
        // well-formed list refuses the observation.
        if (const auto dateEvidence = objectList(row, "date_evidence"))
            object["date_evidence"] = normalisedDateEvidence(*dateEvidence);
        if (const auto evidence = objectList(row, "evidence")) {
            require(evidence->size() <= kMostEvidences, kContentRefused);
            object["evidence"] = screenObservationEvidence(*evidence);
        }
        rowObjects.push_back(std::move(object));
    }
    normalised["rows"] = std::move(rowObjects);
    const Json* inventory = member(observation, "task_inventory");
    if (inventory && inventory->is_object()) {
        // Copies just the boolean flag; the rest of the inventory is not carried over.
        const Json* complete = member(*inventory, "complete");
        if (complete && complete->is_boolean())
            normalised["task_inventory"] = Json{{"complete", complete->get<bool>()}};
    }
    return normalised;
}

// With no observation it still writes a document, marked as a failed read and without content
// hash, observation or observed time. The checks run before the clean-up and the new file.
QString ExternalObservationOutput::writeObservationResult(const std::optional<Json>& observation,
                                                          const Json& connection, const QDateTime& startedAt,
                                                          const QDateTime& attemptedAt, bool fixtureReplay,
                                                          const QDateTime& now) const
{
    validateObservationConnection(connection);
    // For a start at 10:00:00, an attempt at 10:03:00 is accepted and one at 09:59:59 or 10:03:01
    // is not.
    require(attemptedAt >= startedAt && attemptedAt <= now.addSecs(kClockSlackSeconds)
                && startedAt.msecsTo(attemptedAt) <= kLongestAttemptSeconds * 1000,
            kContentRefused);

    // The folder validated at opening must still be the one written into,
    // and the profile the one that was read.
    require(resolved(profile) == profile, kFolderRefused);
    require(sha256Hex(readProfileBytes(profile)) == profileHash, kFolderRefused);
    require(resolved(root) == root, kFolderRefused);
    // The file is created through the descriptor but reported by path, so both must still name the
    // same folder. Comparing device and inode detects a folder that was replaced under the same
    // name.
    const LinkStatus status = linkStatus(root);
    require(status.ok && static_cast<std::int64_t>(status.device) == device
                && static_cast<std::uint64_t>(status.inode) == inode,
            kFolderRefused);

    Json document{{"contract", "isolated-source-observation-result-1"},
                  {"profile_sha256", text(profileHash)},
                  {"connection_id", text(connectionID)},
                  {"course_id", courseID},
                  {"source_origin", text(sourceOrigin)},
                  {"producer", fixtureReplay ? "OFFLINE_FIXTURE_REPLAY" : "NATIVE_EXTERNAL_READER"},
                  {"started_at", text(utcText(startedAt))},
                  {"attempted_at", text(utcText(attemptedAt))},
                  {"status", observation ? "SOURCE_OBSERVATION_ONLY" : "READ_FAILED_UNKNOWN"},
                  {"formal_task_permission", false},
                  {"completion_write_permission", false}};
    if (observation) {
        const Json normalised = normaliseObservationRows(*observation, connection);
        // The hash covers the normalised observation alone, so times and profile data do not
        // affect it.
        document["content_sha256"] = text(platformJSONSHA256(normalised));
        document["observation"] = normalised;
        document["observed_at"] = text(utcText(attemptedAt));
    }
    const QByteArray data = documentBytes(document);
    // Measured on the final bytes, while nothing has been created or removed yet.
    require(data.size() <= kLargestObservationResult, kContentRefused);

    // Pending files that killed runs left go first.
    removeDeadTemporaries(descriptor, isObservationPendingName);
    QString name;
    QByteArray pending;
    // Locked while it lives, so no other run's clean-up takes it.
    const int file = createLiveTemporary([&] {
        // Each call makes a new name and stores both forms outside the lambda, where the link and
        // unlink steps below need them. The digits are upper case to match the clean-up pattern.
        name = QStringLiteral("source-observation-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
            + QStringLiteral(".json");
        pending = QFile::encodeName(QLatin1Char('.') + name + QStringLiteral(".pending"));
        // O_EXCL makes an existing name fail instead of being opened, and 0600 limits the file to
        // its owner.
        return ::openat(descriptor, pending.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    require(file >= 0, kNotWritten);

    // From here on the pending file goes away whatever happens, before its
    // lock is let go; the final name is a link, which fails rather than
    // replaces an existing file.
    try {
        writeDataToDescriptor(data, file);
        // The data is flushed before the link is made, so the final name does not appear ahead of
        // its content.
        require(::fsync(file) == 0, kNotWritten);
        temporaryComplete(QFile::encodeName(root) + '/' + pending);
        // Both names refer to the same inode, so removing the pending name afterwards leaves the
        // result in place.
        require(::linkat(descriptor, pending.constData(), descriptor, QFile::encodeName(name).constData(), 0) == 0,
                kNotWritten);
    } catch (...) {
        ::unlinkat(descriptor, pending.constData(), 0);
        ::close(file);
        // The link is the last step that can fail, so on this path no final name was created by
        // this run.
        throw;
    }
    ::unlinkat(descriptor, pending.constData(), 0);
    ::close(file);
    return root + QLatin1Char('/') + name;
}

} // namespace fw
