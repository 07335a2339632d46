#include "course_context_receipt.h"

#include "browser_identity.h"
#include "course_context.h"
#include "official_launch_receipt.h"

#include "platform/bounded_file.h"
#include "platform/clock.h"
#include "platform/secure_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

namespace fw {
namespace {

constexpr qsizetype kMaxReceiptBytes = 16384;

Json verifiedEvidence()
{
    return Json::array(
        {"visible_course_label", "no_term_conflict", "two_stable_observations", "exact_origin",
         "bound_canvas_course_term"});
}

QString receiptFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return data + QStringLiteral("/Fernwhistle/CourseContexts");
}

} // namespace

QString internetDateTimeText(const QDateTime& time)
{
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC);
    return whole.toString(Qt::ISODate);
}

std::optional<Json> buildCourseContextReceipt(const Json& connection, const Json& probe, const Json& storedReceipt,
                                              bool observedOfficialLaunch, bool reentered, bool selectedFromList,
                                              bool officialRetryUsed, const QDateTime& now)
{
    const auto key = courseContextReceiptKey(connection);
    if (!key)
        return std::nullopt;
    const Json resolution = resolveCourseContext(probe, connection, Json::object(), observedOfficialLaunch);
    if (stringValue(resolution, "result") != QLatin1String("VERIFIED_COURSE_CONTEXT"))
        return std::nullopt;
    const QString reference = stringValue(probe, "reference");
    const bool hasPrevious = isUsableCourseContextReceipt(storedReceipt, connection, now)
        && stringValue(storedReceipt, "context_reference") == reference;
    const QString nowText = internetDateTimeText(now);
    QString obtainedAt = hasPrevious ? stringValue(storedReceipt, "obtained_at") : QString();
    if (obtainedAt.isEmpty())
        obtainedAt = nowText;
    std::int64_t reentries = hasPrevious ? strictIntValue(member(storedReceipt, "successful_reference_reentries")).value_or(0) : 0;
    if (reentered)
        ++reentries;
    const char* strategy = selectedFromList ? "PLATFORM_LIST_THEN_SELECT"
        : officialRetryUsed                  ? "OFFICIAL_RELAUNCH_REQUIRED"
        : reentries < 2                      ? "SESSION_BOUND_CONTEXT"
                                             : "DIRECT_STABLE_CONTEXT";
    const Json scope = courseContextScope(connection);
    const QStringList labels = [&] {
        QStringList texts;
        const Json* value = member(probe, "course_labels");
        if (value && value->is_array()) {
            for (const Json& entry : *value) {
                if (entry.is_string())
                    texts.push_back(QString::fromStdString(entry.get<std::string>()));
            }
        }
        return texts;
    }();
    const Json* courseID = member(connection, "course_id");
    return Json{
        {"schema_version", 1},
        {"scope_key", key->toStdString()},
        {"state", "VERIFIED"},
        {"source_id", stdStringValue(connection, "id")},
        {"course_id", courseID ? *courseID : Json(0)},
        {"launch_contract_id", stdStringValue(officialLaunchContract(connection), "id")},
        {"institution", stdStringValue(scope, "institution")},
        {"academic_term", stdStringValue(scope, "academic_term")},
        {"platform_origin", stdStringValue(connection, "allowed_origin")},
        {"verified_course_code", normalizedCourseCode(stringValue(connection, "course_code")).toStdString()},
        {"verified_course_name", labels.isEmpty() ? std::string() : labels.front().toStdString()},
        {"context_reference", reference.toStdString()},
        {"opaque_reference_hash", sha256Hex(reference.toUtf8()).toStdString()},
        {"auth_relation", observedOfficialLaunch ? "observed_official_launch" : "current_visible_authenticated_state"},
        {"browser_identity", academicProfileIdentifierText(connection).toStdString()},
        {"verification_evidence", verifiedEvidence()},
        {"stable_observation_count", 2},
        {"obtained_at", obtainedAt.toStdString()},
        {"last_verified_at", nowText.toStdString()},
        {"successful_reference_reentries", reentries},
        {"reentry_strategy", strategy},
    };
}

std::optional<QString> courseContextReceiptPath(const Json& connection)
{
    const auto key = courseContextReceiptKey(connection);
    const QString folder = receiptFolder();
    if (!key || folder.isEmpty())
        return std::nullopt;
    return folder + QLatin1Char('/') + *key + QStringLiteral(".json");
}

Json loadCourseContextReceipt(const Json& connection)
{
    const auto path = courseContextReceiptPath(connection);
    if (!path)
        return Json::object();
    const BoundedRead read = readBoundedFile(*path, FileKind::CourseContextReceipt);
    if (!read)
        return Json::object();
    const auto receipt = parseJsonObject(read.bytes());
    if (!receipt || !isUsableCourseContextReceipt(*receipt, connection, Clock::current().now()))
        return Json::object();
    return *receipt;
}

void writeCourseContextReceipt(const Json& receipt, const Json& connection)
{
    const auto path = courseContextReceiptPath(connection);
    const auto key = courseContextReceiptKey(connection);
    if (!path || !key || stringValue(receipt, "scope_key") != *key)
        return;
    if (!stableReferenceURL(stringValue(receipt, "context_reference"), connection))
        return;
    std::string text;
    try {
        text = receipt.dump();
    } catch (const std::exception&) {
        throw ReceiptWriteError("course-context receipt cannot be written as JSON");
    }
    if (text.size() > static_cast<std::size_t>(kMaxReceiptBytes))
        return;
    if (!ensurePrivateFolder(receiptFolder()))
        throw ReceiptWriteError("course-context folder cannot be made");
    if (!writeFileAtomically(*path, QByteArray::fromStdString(text), kPrivateFilePermissions))
        throw ReceiptWriteError("course-context receipt cannot be written");
    if (!QFile::setPermissions(*path, kPrivateFilePermissions))
        throw ReceiptWriteError("course-context receipt permissions cannot be set");
}

Json invalidatedCourseContextReceipt(const Json& receipt, const QString& reason)
{
    Json copy = receipt;
    copy["state"] = "INVALIDATED";
    copy["invalidated_reason"] = reason.toStdString();
    return copy;
}

} // namespace fw
