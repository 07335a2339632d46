/*
 * Chooses which saved requirement document to show after an isolated refresh, and words its status
 * for display. A pointer file beside the refresh output names a generation directory, which is
 * accepted only after its path, hashes and contents have been checked against the base snapshot.
 * An accepted generation is rebuilt into a fresh document. A pointer that fails the proof keeps
 * the given document but marks the candidates of the refreshed source and records a gap. Without a
 * usable profile or a pointer file the document is returned unchanged. The label function reads
 * only the refresh state stored in the document.
 */
#include "read_refresh_display.h"

#include "document_build_records.h"
#include "isolated_requirement_document.h"

#include "core/isolated_requirement_profile.h"
#include "core/json_equality.h"
#include "core/safe_relative_path.h"
#include "core/store/requirement_read_refresh.h"
#include "platform/bounded_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace fw {
namespace {

const QString kProfileFile = QStringLiteral("isolated_read_refresh_profile.json");
const QString kOutputFile = QStringLiteral("outputs/isolated_requirements.json");

// Nothing comes back both when the relative path is refused and when the bounded read fails, so
// callers treat the two alike.
std::optional<QByteArray> readInside(const QString& base, const QString& relative)
{
    const ReadResult<QString> path = isSafeRelativePath(base, relative);
    if (!path)
        return std::nullopt;
    BoundedRead file = readBoundedFile(path.value(), FileKind::RequirementInput);
    if (!file)
        return std::nullopt;
    return std::move(file).bytes();
}

// As a set, the order and repetition of courses do not matter when two documents are compared; a
// missing list counts as empty.
QSet<QString> courseSet(const Json& document)
{
    const QStringList courses = stringArrayValue(document, "courses").value_or(QStringList());
    return QSet<QString>(courses.begin(), courses.end());
}

bool sameList(const JsonList& left, const JsonList& right)
{
    return jsonValuesEqual(Json(left), Json(right));
}

// The generation the pointer names, when it is a faithful successor of the
// base that differs only in the refreshed source.
std::optional<QString> provenGeneration(const Json& pointer, const Json& display, const QString& displayDirectory)
{
    // The pointer must name the same base profile and base snapshot as the display settings, so
    // one written for another base is refused before any generation is opened.
    if (stringValue(pointer, "contract") != QLatin1String("isolated-candidate-display-pointer-1")
        || stringValue(pointer, "base_profile_sha256") != stringValue(display, "base_profile_sha256")
        || stringValue(pointer, "base_snapshot_sha256") != stringValue(display, "base_snapshot_sha256"))
        return std::nullopt;
    const QString generation = stringValue(pointer, "root");
    // The path must already be in its cleaned form. Otherwise a root such as generations/../other
    // would pass the prefix test and still lead outside the generations directory.
    if (generation.isEmpty() || QDir::cleanPath(generation) != generation || pathPassesThroughSymbolicLink(generation)
        || !generation.startsWith(displayDirectory + QStringLiteral("/generations/")))
        return std::nullopt;
    const auto profile = loadIsolatedRequirementProfile(generation);
    if (!profile)
        return std::nullopt;
    const auto outputBytes = readInside(generation, kOutputFile);
    // The bytes hashed here are the ones parsed next, so the snapshot cannot change between the
    // check and its use.
    if (!outputBytes || stringValue(pointer, "profile_sha256") != profile.value().profileSHA256
        || sha256Hex(*outputBytes) != stringValue(pointer, "snapshot_sha256"))
        return std::nullopt;
    const auto output = parseJsonObject(*outputBytes);
    if (!output)
        return std::nullopt;

    // The base snapshot is read through the same guard and pinned on the
    // very bytes compared.
    const auto baseBytes = readInside(stringValue(display, "base_root"), kOutputFile);
    if (!baseBytes || sha256Hex(*baseBytes) != stringValue(display, "base_snapshot_sha256"))
        return std::nullopt;
    const auto base = parseJsonObject(*baseBytes);
    if (!base)
        return std::nullopt;
    const Json& generationProfile = profile.value().profile;
    const QString source = stringValue(display, "source_id");
    // User and courses are compared between the generation's profile and the base snapshot, while
    // items and coverage are compared between the two snapshots. Items are compared after
    // itemsWithoutSourceEvidence has been applied to both sides, so a change elsewhere makes the
    // lists differ and refuses the generation.
    if (stringValue(generationProfile, "user") != stringValue(*base, "user")
        || courseSet(generationProfile) != courseSet(*base)
        || !sameList(itemsWithoutSourceEvidence(dictionaryArrayValue(*base, "items"), source),
                     itemsWithoutSourceEvidence(dictionaryArrayValue(*output, "items"), source))
        || !sameList(dictionaryArrayValue(*base, "course_coverage"), dictionaryArrayValue(*output, "course_coverage")))
        return std::nullopt;
    return generation;
}

// The fixture flag makes refreshStateLabel choose the offline-drill prefix for states written
// here.
Json refreshState(const char* status)
{
    return Json{{"status", status}, {"fixture_only", true}};
}

} // namespace

Json applyReadRefreshDisplayTransaction(const QString& project, const Json& document, const QDateTime& referenceTime)
{
    const auto profile = readIsolatedRefreshProfile(project);
    if (!profile)
        return document;
    const auto profileBytes = readInside(project, kProfileFile);
    if (!profileBytes)
        return document;
    // The directory is named after the hash of the profile's bytes, so editing the profile leads
    // to a different directory and an older pointer is no longer found.
    const ReadResult<QString> displayDirectory = isSafeRelativePath(
        project, QStringLiteral("work/requirement-read-refresh/") + sha256Hex(*profileBytes) + QStringLiteral("/display"));
    if (!displayDirectory)
        return document;
    // A missing pointer means there is no transaction to apply. Once the file exists, a failure no
    // longer returns the document untouched but falls through to the marked copy at the end.
    if (!QFileInfo::exists(displayDirectory.value() + QStringLiteral("/current.json")))
        return document;

    const Json display = objectValue(*profile, "display");
    const QString source = stringValue(display, "source_id");
    const auto pointerBytes = readInside(displayDirectory.value(), QStringLiteral("current.json"));
    const auto pointer = pointerBytes ? parseJsonValue(*pointerBytes) : std::nullopt;
    // An array is passed on as an empty object, whose missing contract is refused at once. A
    // proven generation therefore implies that the pointer is an object, which the rollback test
    // below relies on.
    const auto generation = pointer && (pointer->is_object() || pointer->is_array())
        ? provenGeneration(pointer->is_object() ? *pointer : Json::object(), display, displayDirectory.value())
        : std::nullopt;
    if (generation) {
        Json rebuilt = buildIsolatedRequirementDocument(*generation, referenceTime, true);
        // After a rollback the generation is still shown, but with its own state and with the
        // source's candidates marked. Otherwise the rebuilt document is returned as it was built.
        if (strictBoolValue(*pointer, "rolled_back")) {
            rebuilt["refresh_state"] = refreshState("ROLLED_BACK_SAVED_DISPLAY");
            rebuilt["items"] = markCandidatesCitingSource(dictionaryArrayValue(rebuilt, "items"), source);
        }
        return rebuilt;
    }

    // The saved interpretation stays, with the refreshed source's
    // candidates no longer presented as current.
    Json kept = document;
    // The new gap is appended to the existing ones, so gaps reported earlier remain in the
    // document.
    JsonList gaps = dictionaryArrayValue(kept, "gaps");
    gaps.push_back(Json{{"state", "REFRESH_DISPLAY_TRANSACTION_INVALID"}});
    kept["gaps"] = gaps;
    kept["refresh_state"] = refreshState("TRANSACTION_INVALID_KEEP_SAVED_DISPLAY");
    kept["items"] = markCandidatesCitingSource(dictionaryArrayValue(kept, "items"), source);
    return kept;
}

QString refreshStateLabel(const Json& document)
{
    const Json state = objectValue(document, "refresh_state");
    const QString status = stringValue(state, "status");
    // The rollback label is complete in itself and returns before the prefix and the read time are
    // added.
    if (status == QLatin1String("ROLLED_BACK_SAVED_DISPLAY"))
        return QStringLiteral("已恢复旧显示 · 本次未读取学校 · 来源当前状态待核对");
    if (status.isEmpty())
        return QStringLiteral("保存数据 · 尚未执行单公告刷新");
    QString detail;
    if (status == QLatin1String("UNCHANGED_KEEP_SAVED_DISPLAY"))
        detail = QStringLiteral("内容未变，保留原解释");
    else if (status == QLatin1String("CHANGED_REVIEW_REQUIRED"))
        detail = QStringLiteral("公告已变更，候选已更新，仍需核对");
    else if (status == QLatin1String("SOURCE_UNAVAILABLE_KEEP_SAVED_DISPLAY"))
        detail = QStringLiteral("读取失败，保留上次依据");
    else if (status == QLatin1String("CHANGED_INTERPRETATION_INCOMPLETE")
             || status == QLatin1String("CHANGED_INTERPRETATION_PERMISSION_REQUIRED"))
        detail = QStringLiteral("公告已变更，旧依据待复核");
    else
        detail = QStringLiteral("刷新未完成，保留保存依据");
    // Only a strict true selects the drill wording; a missing flag is worded as a single-notice
    // read.
    const QString prefix = strictBoolValue(state, "fixture_only") ? QStringLiteral("离线演练（保存响应，未读取学校） · ")
                                                                   : QStringLiteral("单公告读取 · ");
    QString label = prefix + detail;
    const QString readAt = stringValue(state, "read_at");
    if (!readAt.isEmpty())
        label += QStringLiteral(" · 响应记录：") + readAt;
    return label;
}

} // namespace fw
