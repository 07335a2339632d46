/*
 * Saves the categories a student picked for a course's reviewed grade items, provided the course
 * as the student saw it still agrees with the grade state on disk. The store takes copies of the
 * request on the main thread and runs the file work on the load queue; the result returns to the
 * main thread and ends in one of two handlers, which clear the saving state and answer the caller.
 * The save is all or nothing: entries gather in an in-memory document that is written once, after
 * the last check.
 */
#include "grade_mapping_save.h"

#include "platform/bounded_file.h"
#include "platform/clock.h"
#include "platform/native_path.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"
#include "whistle_store.h"

#include <QThread>

#include <algorithm>

namespace fw {
namespace {

// The parsed file; nothing for a read or parse error.
std::optional<Json> readJsonFile(const QString& path)
{
    const BoundedRead file = readBoundedFile(path, FileKind::ProjectDocument);
    if (!file)
        return std::nullopt;
    return parseJsonValue(file.bytes());
}

// Id and fingerprint must match in the same row. A row that kept its id but changed its
// fingerprint counts as absent, which is how stale data is detected.
bool holdsEntry(const JsonList& rows, const QString& id, std::string_view fingerprintKey, const QString& fingerprint)
{
    return std::any_of(rows.begin(), rows.end(), [&](const Json& row) {
        return stringValue(row, "id") == id && stringValue(row, fingerprintKey) == fingerprint;
    });
}

} // namespace

bool saveGradeCategoryMapping(const QString& gradeStatePath, const Json& course, const QString& overridesPath,
                              const std::map<QString, QString>& choices, const QDateTime& now)
{
    std::optional<Json> state = readJsonFile(gradeStatePath);
    if (!state)
        return false;
    // A state that is not an object is treated as one without courses, so the save ends at the
    // missing course below.
    if (!state->is_object())
        state = Json::object();
    const auto courseID = intValue(course, "course_id");
    std::optional<Json> current;
    for (const Json& record : dictionaryArrayValue(*state, "courses")) {
        if (intValue(record, "course_id") == courseID) {
            current = record;
            break;
        }
    }
    if (!current)
        return false;

    Json document = Json::object();
    // A missing overrides file is the normal first save and starts from an empty object; one that
    // exists but can't be read or parsed ends the save.
    if (pathExists(overridesPath)) {
        std::optional<Json> existing = readJsonFile(overridesPath);
        // A file that is not an object is not ours to replace: it may hold
        // something the student or another tool put there.
        if (!existing || !existing->is_object())
            return false;
        document = std::move(*existing);
    }
    Json items = objectValue(document, "items");

    const JsonList categories = dictionaryArrayValue(course, "categories");
    const JsonList currentItems = dictionaryArrayValue(*current, "items");
    const JsonList currentCategories = dictionaryArrayValue(*current, "categories");
    const std::string confirmedAt = now.toUTC().toString(Qt::ISODate).toStdString();
    // Each review item needs a choice. With three items and choices for two, the call returns
    // false at the third, and the entries already built are dropped with the local document.
    for (const Json& review : dictionaryArrayValue(course, "mapping_review")) {
        const QString id = stringValue(review, "id");
        const auto choice = choices.find(id);
        if (choice == choices.end())
            return false;
        std::optional<Json> category;
        for (const Json& candidate : categories) {
            // A category that itself still awaits confirmation can't be chosen; it is passed over
            // as if the id were unknown.
            if (stringValue(candidate, "id") == choice->second
                && !strictBoolValue(member(candidate, "needs_user_confirmation"))) {
                category = candidate;
                break;
            }
        }
        if (!category)
            return false;
        const QString itemFingerprint = stringValue(review, "item_fingerprint");
        const QString categoryFingerprint = stringValue(*category, "fingerprint");
        // The fingerprints come from the course the student saw, the rows from the file just read.
        // If an item was shown with fingerprint "a1" and the file now has "b2" for it, the save is
        // refused.
        if (!holdsEntry(currentItems, id, "item_fingerprint", itemFingerprint)
            || !holdsEntry(currentCategories, choice->second, "fingerprint", categoryFingerprint))
            return false;
        // Keyed by item id, so a new choice replaces an earlier one for the same item.
        items[id.toStdString()] = Json{{"category_id", choice->second.toStdString()},
                                       {"item_fingerprint", itemFingerprint.toStdString()},
                                       {"category_fingerprint", categoryFingerprint.toStdString()},
                                       {"confirmed_by_user", true},
                                       {"confirmed_at", confirmedAt}};
    }
    document["items"] = std::move(items);
    document["schema_version"] = "1.0";

    QByteArray bytes;
    // dump throws on a string that is not valid UTF-8; caught here, it becomes a plain failure
    // before the file is touched.
    try {
        bytes = QByteArray::fromStdString(document.dump(2) + "\n"); // keys sorted by the object type
    } catch (const Json::exception&) {
        return false;
    }
    return writeFileAtomically(overridesPath, bytes);
}

void WhistleStore::requestGradeMappingSave(const Json& course, const std::map<QString, QString>& choices,
                                           bool syncAfter, std::function<void(bool)> completion)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Read-only browsing answers the caller with false, unlike the busy case below.
    if (!dailyWritesEnabled()) {
        if (completion)
            completion(false);
        return;
    }
    if (savingGradeMapping() || busy())
        return; // dropped without an answer
    // Taken before the saving state is published: the review's own course
    // and choices may be what its observers rebuild.
    auto save = [self = QPointer<WhistleStore>(this), gradeState = documentURL(QStringLiteral("grade_state.json")),
                 course, overrides = documentURL(QStringLiteral("grade_mapping_overrides.json")), choices,
                 now = clock().now(), syncAfter, completion = std::move(completion)]() mutable {
        const bool saved = saveGradeCategoryMapping(gradeState, course, overrides, choices, now);
        runOnMainThread([self, saved, syncAfter, completion = std::move(completion)]() mutable {
            if (!self)
                return;
            if (saved)
                self->gradeMappingSaved(syncAfter, std::move(completion));
            else
                self->gradeMappingFailed(std::move(completion));
        });
    };
    // Set before the work is queued, so a second request made meanwhile is dropped by the check
    // above.
    setSavingGradeMapping(true);
    setGradeMappingError(std::nullopt);
    // On the load queue, so the file work never overlaps a document load.
    m_loadQueue->async(std::move(save));
}

void WhistleStore::gradeMappingSaved(bool syncAfter, std::function<void(bool)> completion)
{
    // Cleared before the completion runs, so the caller no longer finds a save in progress. The
    // sync comes last, once the overrides are on disk and the caller has its answer.
    setSavingGradeMapping(false);
    if (completion)
        completion(true);
    if (syncAfter)
        startEngineSync(false, false, QStringLiteral("app"));
}

void WhistleStore::gradeMappingFailed(std::function<void(bool)> completion)
{
    setSavingGradeMapping(false);
    // Set before the completion, so a caller that looks at the error when told false finds it.
    setGradeMappingError(
        QStringLiteral("分类未保存：数据可能已更新，请关闭后重新查看；也请检查本地文件访问权限。"));
    if (completion)
        completion(false);
}

} // namespace fw
