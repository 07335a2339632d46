#include "course_page_check_rules.h"

#include "browser_identity.h"
#include "connection_rules.h"
#include "course_context.h"
#include "course_context_receipt.h"
#include "navigation_policy.h"
#include "official_launch_receipt.h"

#include "core/regex_search.h"

namespace fw {

QString classifierCourseCode(const Json& connection)
{
    return normalizedCourseCode(stringValue(connection, "course_code"));
}

QStringList normalizedCourseCodes(const QString& text)
{
    QStringList codes;
    for (const RegexMatch& match : regexMatches(QStringLiteral("[A-Za-z]{2,6}\\s*[0-9]{3}(?![0-9])"), text)) {
        const QString code = normalizedCourseCode(matchGroupText(text, match, 0));
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    return codes;
}

QString courseContextFailureMessage(const QString& name)
{
    if (name == QLatin1String("COURSE_NOT_FOUND"))
        return QStringLiteral("已登录，但当前课程列表未找到本课程。已保留原有数据，无需重复登录。");
    if (name == QLatin1String("COURSE_LIST"))
        return QStringLiteral("已登录，课程定位仍待核验。");
    if (name == QLatin1String("AMBIGUOUS"))
        return QStringLiteral("发现多个可能的课程，未自动选择。");
    if (name == QLatin1String("COURSE_MISMATCH"))
        return QStringLiteral("当前课程或学期与已记录课程不一致，需要重新确认。");
    if (name == QLatin1String("UNSAFE"))
        return QStringLiteral("课程入口可能启动测验，已停止自动进入。");
    return QStringLiteral("已到达平台，但尚未确认正确课程。未建立持续课程连接。");
}

QString courseContextFailureCode(const QString& name)
{
    return name == QLatin1String("FAILED") ? QStringLiteral("course_context_unverified") : name.toLower();
}

bool isExactOfficialResource(const Json& connection, const std::optional<QUrl>& page)
{
    const Json contract = officialLaunchContract(connection);
    const Json* rootOnly = member(contract, "platform_root_only");
    if (stringValue(connection, "task_requirement_scope") != QLatin1String("dated_requirement") || !rootOnly
        || !rootOnly->is_boolean() || rootOnly->get<bool>()
        || stringValue(contract, "launch_type") != QLatin1String("DIRECT_URL") || !page)
        return false;
    const auto stripped = strippedPageURL(*page);
    const Json* context = member(connection, "official_context");
    return stripped && *stripped == stringValue(contract, "official_launch_url") && context && context->is_array()
        && !context->empty();
}

bool courseListProbesAgree(const Json& previous, const Json& current)
{
    const Json* before = member(previous, "reference");
    const Json* now = member(current, "reference");
    if (!before || !now || !before->is_string() || !now->is_string() || *before != *now)
        return false;
    const Json* labelsBefore = member(previous, "course_labels");
    const Json* labelsNow = member(current, "course_labels");
    if (!labelsBefore && !labelsNow)
        return true;
    return labelsBefore && labelsNow && labelsBefore->is_array() && labelsNow->is_array() && *labelsBefore == *labelsNow;
}

namespace {

Json launchReceiptBase(const Json& connection, const QStringList& launchStates, const QDateTime& now)
{
    Json path = Json::array();
    for (const QString& state : launchStates)
        path.push_back(state.toStdString());
    const Json* courseID = member(connection, "course_id");
    return Json{{"schema_version", 1},
                {"source_id", stdStringValue(connection, "id")},
                {"course_id", courseID ? *courseID : Json(0)},
                {"contract_id", stdStringValue(officialLaunchContract(connection), "id")},
                {"auth_path", std::move(path)},
                {"course_context", "VERIFIED"},
                {"timestamp", internetDateTimeText(now).toStdString()},
                {"result", "AUTHENTICATED_COURSE_CONTEXT"}};
}

} // namespace

Json pageProofLaunchReceipt(const Json& connection, const QStringList& launchStates, const std::optional<QUrl>& page,
                            const QString& authState, bool officialReturn, const QString& classifierAuth,
                            bool courseMatch, const QDateTime& now)
{
    Json receipt = launchReceiptBase(connection, launchStates, now);
    const std::optional<QString> address = page ? std::optional<QString>(page->toString(QUrl::FullyEncoded))
                                                : std::nullopt;
    receipt["final_origin"] = httpsOrigin(address).value_or(QString()).toStdString();
    receipt["auth"] = authState.toStdString();
    receipt["auth_proof"] = officialReturn ? "observed_official_lti_return"
        : classifierAuth == QLatin1String("VALID") ? "visible_authenticated_state"
                                                   : "official_public_resource";
    receipt["course_context_proof"] = courseMatch ? "visible_course_code" : "exact_official_resource_relation";
    return receipt;
}

Json receiptLaunchReceipt(const Json& connection, const QStringList& launchStates, const Json& contextReceipt,
                          bool authenticatedView, const QDateTime& now)
{
    Json receipt = launchReceiptBase(connection, launchStates, now);
    receipt["final_origin"] = stdStringValue(connection, "allowed_origin");
    receipt["auth"] = "VALID";
    receipt["auth_proof"] = authenticatedView ? "observed_official_lti_return" : "visible_authenticated_state";
    receipt["course_context_proof"] = "stable_visible_context_receipt";
    receipt["course_context_receipt_key"] = stdStringValue(contextReceipt, "scope_key");
    return receipt;
}

Json readerFlags(const Json& answer)
{
    Json flags = Json::array();
    for (const char* key : {"login", "lms_required", "pending", "unsupported", "student_view", "grade_navigation"}) {
        if (member(answer, key))
            flags.push_back(key);
    }
    return flags;
}

Json connectorObservation(const QString& readID, bool interactive, bool repairing, const Json& connection,
                          const std::vector<Json>& learnedSteps, const Json& answer, bool hasAccessChallenge)
{
    const QString recipeState = stringValue(objectValue(connection, "source_recipe"), "state");
    Json steps = Json::array();
    for (const Json& step : learnedSteps)
        steps.push_back(step);
    const Json* roles = member(answer, "field_roles");
    return Json{{"version", 1},
                {"read_id", readID.toStdString()},
                {"background", !interactive},
                {"mode", repairing ? "repair" : recipeState == QLatin1String("VALIDATED") ? "replay" : "bootstrap"},
                {"navigation_steps", std::move(steps)},
                {"field_roles", roles ? *roles : Json::array()},
                {"access_gate", hasAccessChallenge}};
}

Json browserIdentityRecord(const Json& connection, bool persistent, const QSet<QString>& authOrigins,
                           bool recoveredWithPassword, bool officialRetryUsed)
{
    QStringList origins(authOrigins.begin(), authOrigins.end());
    origins.sort();
    Json list = Json::array();
    for (const QString& origin : origins)
        list.push_back(origin.toStdString());
    return Json{{"version", 1},
                {"profile_id", academicProfileIdentifierText(connection).toStdString()},
                {"persistent", persistent},
                {"authentication_origins", std::move(list)},
                {"last_recovery", recoveredWithPassword ? "saved_credential"
                                      : officialRetryUsed ? "official_relaunch"
                                                          : "persistent_session"}};
}

QString readingExternalCourse(const Json& connection)
{
    const QString external = stringValue(connection, "external_course");
    if (!external.isEmpty())
        return external;
    return QString::number(strictIntValue(member(connection, "course_id")).value_or(0));
}

QString courseVerifiedVia(const Json& connection)
{
    const QString entry = stringValue(connection, "entry_url");
    return entry.isEmpty() ? stringValue(objectValue(connection, "course_mapping"), "source_url") : entry;
}

bool practiceTitleNamesCourse(const Json& connection, const QString& courseTitle)
{
    const QString code = classifierCourseCode(connection);
    return !code.isEmpty() && normalizedCourseCodes(courseTitle).contains(code);
}

QString unrecognisedPageMessage(const Json& connection)
{
    if (stringValue(connection, "reader_kind") == QLatin1String("generic"))
        return QStringLiteral("尚未可靠识别学业列表。来源仍未覆盖；可以打开课程的任务列表再检查，不要开始作业或注册。");
    if (stringValue(connection, "source_platform") == QLatin1String("Mathmatize")) {
        const QString code = classifierCourseCode(connection);
        const QString open = code.isEmpty() ? QStringLiteral("请打开本课程主页")
                                            : QStringLiteral("请打开 ") + code + QStringLiteral(" 课程主页");
        return QStringLiteral("尚未识别到课程任务列表。") + open + QStringLiteral("（不要开始答题），再点连接。");
    }
    return QStringLiteral("尚未识别到学生成绩列表。请确认课程正确；WeBWorK 请打开 Grades。不会猜测或读取未发布成绩。");
}

bool isSafeGetResolution(const QString& result)
{
    return result == QLatin1String("SELECT_VERIFIED_COURSE") || result == QLatin1String("PROBE_VERIFIED_REFERENCE");
}

} // namespace fw
