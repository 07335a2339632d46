#include "requirement_root_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fw::test {
namespace {

const QString kCoverageRead = QStringLiteral("inputs/course_coverage.json");
const QString kAnnouncementRead = QStringLiteral("reads/announcement.json");

QString dayBefore(int hours = 24)
{
    return RequirementRootBuilder::referenceTime().addSecs(-3600 * hours).toString(Qt::ISODate);
}

} // namespace

QDateTime RequirementRootBuilder::referenceTime()
{
    return QDateTime::fromString(QStringLiteral("2026-09-14T12:00:00Z"), Qt::ISODate);
}

Json RequirementRootBuilder::defaultCandidate(const QString& id, const QString& sourceID, const QString& version)
{
    return Json{{"id", id.toStdString()},
                {"candidate_id", id.toStdString()},
                {"course_id", "101"},
                {"name", "Lab report 2"},
                {"kind_candidate", "COURSE_ACTION"},
                {"verification_state", "NEEDS_CONFIRMATION"},
                {"mandatory", false},
                {"evidence",
                 Json::array({Json{{"source_id", sourceID.toStdString()},
                                   {"version", version.toStdString()},
                                   {"evidence_id", "ev-1"},
                                   {"location_id", "loc-1"},
                                   {"field", "requirement"},
                                   {"relation_type", "DIRECT"},
                                   {"excerpt", "Submit lab report 2"}}})}};
}

RequirementRootBuilder::RequirementRootBuilder(const QString& folder) : RequirementRootBuilder()
{
    m_folder.reset();
    m_root = folder;
    QDir().mkpath(folder);
}

void RequirementRootBuilder::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString path = m_root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

RequirementRootBuilder::RequirementRootBuilder() : m_folder(std::in_place)
{
    m_root = m_folder->path();
    profile = Json{{"contract", "isolated-requirement-app-profile-1"},
                   {"isolated", true},
                   {"profile_id", "fixture-run-1"},
                   {"user", "student-1"},
                   {"courses", Json::array({"101"})},
                   {"sources", Json::array({Json{{"record_read", kAnnouncementRead.toStdString()}}})},
                   {"coverage_read", kCoverageRead.toStdString()}};
    setRead(kAnnouncementRead, Json{{"source_id", "ann-1"}, {"title", "Lab week"}, {"read_at", dayBefore().toStdString()}});

    const Json review{{"id", "asr-1"},
                      {"name", "Lab week announcement"},
                      {"kind", "ANNOUNCEMENT"},
                      {"course_id", "101"},
                      {"source_id", "ann-1"},
                      {"source_version", "v1"},
                      {"evidence_id", "ev-1"},
                      {"location_id", "loc-1"},
                      {"excerpt", "Submit lab report 2 by September 18, 2026 at 5pm EDT."},
                      {"projection_origin", "AUTOMATIC_ALL_LOCATED_BLOCKS"},
                      {"formal_task_permission", false},
                      {"personal_state", "UNKNOWN"},
                      {"observed_at", dayBefore().toStdString()},
                      {"fresh", true}};
    auto health = [](const char* source, const char* version) {
        return Json{{"source_id", source},
                    {"content_version", version},
                    {"last_successful_at", dayBefore().toStdString()},
                    {"freshness_threshold_seconds", 604800},
                    {"read_status", "SUCCESS_WITH_CONTENT"},
                    {"fresh", true}};
    };
    output = Json{{"contract", "isolated-requirement-app-1"},
                  {"mode", "ISOLATED_CANDIDATE_ONLY"},
                  {"profile_id", "fixture-run-1"},
                  {"user", "student-1"},
                  {"courses", Json::array({"101"})},
                  {"formal_task_permission", false},
                  {"cannot_assert_all_clear", true},
                  {"automatic_source_reviews", Json::array({review})},
                  {"source_health", Json::array({health("ann-1", "v1"), health("syllabus-1", "v3")})},
                  {"course_coverage", Json::array({Json{{"course_id", "101"},
                                                        {"course_code", "STA 101"},
                                                        {"basis", "SAVED_EVIDENCE"},
                                                        {"current_state", "NOT_CHECKED"},
                                                        {"state", "CHECKED"},
                                                        {"checked_at", dayBefore().toStdString()}}})},
                  {"gaps", Json::array()},
                  // The second candidate cites a version the source no longer has.
                  {"items", Json::array({defaultCandidate(QStringLiteral("cand-1"), QStringLiteral("ann-1"), QStringLiteral("v1")),
                                         defaultCandidate(QStringLiteral("cand-2"), QStringLiteral("syllabus-1"),
                                                          QStringLiteral("v2"))})}};
    // The admitted candidate proposes one due date its source states.
    output["items"][0]["source_period_candidates"] = Json::array({Json{{"id", "period-1"},
                                                                       {"candidate_id", "cand-1"},
                                                                       {"role", "SOURCE_DUE_DATE"},
                                                                       {"course_id", "101"},
                                                                       {"evidence_id", "ev-1"},
                                                                       {"location_id", "loc-1"},
                                                                       {"version", "v1"},
                                                                       {"raw_quote", "September 18, 2026 at 5pm EDT"},
                                                                       {"formal_task_permission", false},
                                                                       {"personal_state", "UNKNOWN"},
                                                                       {"projection_origin", "AUTOMATIC_LOCATED_MODEL_CANDIDATE"}}});
}

QString RequirementRootBuilder::write(RootBreak damage)
{
    profile["root"] = root().toStdString();
    const QByteArray profileBytes = QByteArray::fromStdString(profile.dump(2));
    writeFile(QStringLiteral("isolated_requirement_profile.json"), profileBytes);
    m_profileDigest = sha256Hex(profileBytes);

    std::map<QString, QByteArray> files = reads;
    const QString coverageRead = stringValue(profile, "coverage_read");
    if (!coverageRead.isEmpty() && !files.count(coverageRead)) {
        const Json* courses = member(output, "course_coverage");
        files[coverageRead] = QByteArray::fromStdString(
            Json{{"contract", "isolated-course-coverage-1"}, {"courses", courses ? *courses : Json::array()}}.dump(2));
    }
    Json fingerprints = Json::object();
    for (const auto& [path, bytes] : files) {
        const QString pin = sha256Hex(bytes);
        fingerprints[path.toStdString()] = (damage == RootBreak::UpperCasePins ? pin.toUpper() : pin).toStdString();
        QByteArray written = bytes;
        if (damage == RootBreak::ReindentedPinnedRead && path == files.begin()->first) {
            const auto parsed = parseJsonValue(bytes);
            written = QByteArray::fromStdString(parsed ? parsed->dump(4) : std::string("{}"));
        }
        writeFile(path, written);
    }
    if (damage == RootBreak::UnpinnedRead && !fingerprints.empty())
        fingerprints.erase(fingerprints.begin());
    if (damage == RootBreak::ForeignPin)
        fingerprints["reads/unnamed.json"] = std::string(64, 'a');

    Json document = output;
    document["profile_sha256"] = (damage == RootBreak::ForeignProfileDigest ? QString(64, QLatin1Char('0')) : m_profileDigest).toStdString();
    document["input_fingerprints"] = fingerprints;
    if (damage == RootBreak::EngineOutputNotJSON)
        writeFile(QStringLiteral("outputs/isolated_requirements.json"), QByteArrayLiteral("{not json"));
    else if (damage != RootBreak::MissingEngineOutput) {
        const QByteArray bytes = QByteArray::fromStdString(document.dump(2));
        writeFile(QStringLiteral("outputs/isolated_requirements.json"), bytes);
        m_outputDigest = sha256Hex(bytes);
    }
    return m_profileDigest;
}

Json RequirementRootBuilder::candidateConfig() const
{
    return Json{{"requirement_candidates_enabled", true},
                {"requirement_candidate_root", root().toStdString()},
                {"requirement_candidate_profile_sha256", m_profileDigest.toStdString()}};
}

} // namespace fw::test
