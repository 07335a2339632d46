#pragma once

// A small, valid technical coverage report and the files it lives in, for
// tests that break one rule at a time.

#include "core/json_document.h"
#include "support/temp_project.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

#include <future>
#include <string>

namespace fw::test {

inline std::string hexKey(char digit) { return std::string(64, digit); }

inline Json coverageSource(const std::string& id, const std::string& key)
{
    return Json{{"id", id},
                {"name", "Canvas"},
                {"types", Json::array({"TASK_CRITICAL", "GRADE_SOURCE"})},
                {"state", "covered"},
                {"task_state", "covered"},
                {"grade_state", "connected"},
                {"reason", "Canvas 作业、测验与日历已读取"},
                {"last_checked_at", "2026-09-14T08:55:00Z"},
                {"evidence_count", 3},
                {"detail_key", key}};
}

inline Json coverageCourse(const std::string& id, Json sources)
{
    return Json{{"id", id},
                {"name", "MATH 221"},
                {"task_coverage", "COMPLETE"},
                {"grade_coverage", "PARTIAL"},
                {"sources", std::move(sources)}};
}

inline Json coverageSummary(const std::string& version = hexKey('a'))
{
    return Json{{"schema_version", 1},
                {"version", version},
                {"checked_at", "2026-09-14T09:00:00Z"},
                {"valid_until", "2026-09-14T21:00:00Z"},
                {"courses", Json::array({coverageCourse("101", Json::array({coverageSource("canvas-101", hexKey('1'))})),
                                         coverageCourse("102", Json::array())})}};
}

inline Json coverageEvidence(int index, const std::string& url = "https://canvas.demo.edu/courses/101/assignments/syllabus")
{
    return Json{{"kind", "assignment_page"},
                {"quote", "Evidence " + std::to_string(index)},
                {"source_title", "Syllabus"},
                {"source_url", url},
                {"page", "p. " + std::to_string(index)}};
}

inline Json coverageDetail(int evidenceItems = 2, int total = 2)
{
    Json evidence = Json::array();
    for (int i = 0; i < evidenceItems; ++i)
        evidence.push_back(coverageEvidence(i + 1));
    return Json{{"evidence", evidence},
                {"evidence_total", total},
                {"fields", Json::array({Json{{"name", "connection_state"}, {"value", "connected"}}})},
                {"fallback", ""}};
}

// The report folder (data/) of a temporary project.
struct CoverageFolder {
    TempProject project;
    QString path() const { return project.filePath(QStringLiteral("data")); }
    void writeSummary(const Json& summary) const { project.writeDocument(QStringLiteral("coverage_diagnostics.json"), summary); }
    void writeSummaryBytes(const QByteArray& bytes) const
    {
        project.writeFile(QStringLiteral("data/coverage_diagnostics.json"), bytes);
    }
    // Gives the summary another modification time, so a rewrite that kept
    // its size is seen as a new file even within one clock tick.
    void stampSummary(long seconds) const
    {
        struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path() + QStringLiteral("/coverage_diagnostics.json")).constData(), times, 0);
    }
    void writeDetail(const std::string& key, const Json& detail) const
    {
        project.writeDocument(QStringLiteral("coverage_diagnostics_details/%1.json").arg(QString::fromStdString(key)),
                              detail);
    }
};

// Runs a reader call off the main thread, as the reader requires.
template <typename Call>
auto offMainThread(Call call)
{
    return std::async(std::launch::async, call).get();
}

} // namespace fw::test
