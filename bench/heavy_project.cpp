/*
 * Sets up a throwaway project on disk by writing a small configuration, a token and a scenario
 * file, then running the bundled engine once over that folder to produce the data. Construction
 * either leaves a synced project or ends the process, so a benchmark holding the object can go
 * straight on to read it. The classification half works purely on the JSON it is handed and needs
 * no such project. The reading half takes any project folder and returns raw file contents,
 * leaving parsing to the caller.
 */
#include "heavy_project.h"

#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "platform/bundle.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <set>

namespace fw::bench {

HeavyProject::HeavyProject()
{
    // Symbolic links are resolved once here, so the files written below, the engine's project
    // argument and its environment all use one spelling of the path.
    m_path = QDir(m_dir.path()).canonicalPath();
    // Opening a file for writing does not create its parent folder, so this must come before the
    // token is written.
    QDir().mkpath(m_path + QStringLiteral("/secrets"));
    // A short write counts as a failure just like a failed open, so the engine is not started on a
    // partly written setup.
    const auto write = [this](const QString& relative, const QByteArray& bytes) {
        QFile file(m_path + u'/' + relative);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    };
    write(QStringLiteral("config.json"),
          QByteArrayLiteral(R"({"setup_complete": true, "canvas_base_url": "https://canvas.demo.edu"})"));
    write(QStringLiteral("secrets/canvas_token"), QByteArrayLiteral("token-for-benchmarks"));
    write(QStringLiteral("scenario.json"), QByteArrayLiteral(R"({"heavy": true, "timetable": true})"));

    EngineInvocation invocation;
    const QString resources = Bundle::resourcesPath();
    invocation.interpreter = bundledInterpreterPath(resources);
    invocation.project = m_path;
    invocation.module = resources + QStringLiteral("/engine/engine.pyc");
    invocation.flags = {QStringLiteral("--run-source"), QStringLiteral("app")};
    invocation.environment = engineEnvironment(m_path);
    invocation.environment.insert(QStringLiteral("FERNWHISTLE_STANDIN_SCENARIO"),
                                  m_path + QStringLiteral("/scenario.json"));
    // Engine runs block and belong off the main thread.
    const EngineResult result = std::async(std::launch::async, [&] { return runEngineBlocking(invocation); }).get();
    if (!result.succeeded()) {
        std::fprintf(stderr, "stand-in sync failed: %s\n", result.output.constData());
        std::exit(1);
    }
}

QString HeavyProject::python() const
{
    return bundledInterpreterPath(Bundle::resourcesPath());
}

namespace {

// Ids are compared as text: a numeric 101 dumps to 101 and so equals the string "101". Strings are
// taken directly because dumping one would add quotes.
std::set<std::string> enrolledSections(const Json& canvas)
{
    std::set<std::string> ids;
    for (const Json& section : dictionaryArrayValue(canvas, "sections")) {
        const Json* id = member(section, "section_id");
        if (!id)
            continue;
        ids.insert(id->is_string() ? id->get<std::string>() : id->dump());
    }
    return ids;
}

// The first rule that decides wins. With an audience of [101, 102], enrolment in 102 gives
// applicable, enrolment in 7 alone gives not_applicable, and no known enrolment gives unknown.
std::string applicability(const Json& item, const std::set<std::string>& sections)
{
    const std::string current = stdStringValue(item, "applicability");
    if (current == "applicable" || current == "not_applicable" || current == "unknown")
        return current;
    const Json* audience = member(item, "audience_section_ids");
    // An absent, empty or non-array audience falls through to the type check below.
    if (audience && audience->is_array() && !audience->empty()) {
        if (sections.empty())
            return "unknown";
        for (const Json& value : *audience) {
            if (sections.count(value.is_string() ? value.get<std::string>() : value.dump()))
                return "applicable";
        }
        return "not_applicable";
    }
    if (stdStringValue(item, "type") == "announcement_hidden_task")
        return "unknown";
    return "applicable";
}

} // namespace

// Returns nullopt for another operation; a classify request without an items array gets an empty
// list. Entries that are not objects are dropped, so the answer can be shorter than the request.
std::optional<Json> classifyInProcess(const Json& request)
{
    if (stdStringValue(request, "operation") != "classify")
        return std::nullopt;
    const std::set<std::string> sections = enrolledSections(objectValue(request, "canvas"));
    Json items = Json::array();
    if (const Json* given = member(request, "items"); given && given->is_array()) {
        for (const Json& item : *given) {
            if (!item.is_object())
                continue;
            Json copy = item;
            copy["applicability"] = applicability(item, sections);
            items.push_back(std::move(copy));
        }
    }
    return Json{{"items", std::move(items)}};
}

// A file that cannot be opened still adds an empty string, so each document keeps its position in
// the list.
DocumentBytes readLoadedDocuments(const QString& project)
{
    DocumentBytes bytes;
    const auto read = [&project](const QString& relative) {
        QFile file(project + u'/' + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    for (const char* name : {"config.json", "data/personal_schedule.json", "data/school_state.json",
                             "data/daily_quests.json", "data/task_completion.json", "data/external_grade_state.json",
                             "data/academic_task_history.json"}) {
        bytes.documents.push_back(read(QString::fromLatin1(name)));
        bytes.totalBytes += bytes.documents.back().size();
    }
    for (const char* name : {"logs/scan_history.jsonl", "logs/notification_log.jsonl"}) {
        const std::string text = read(QString::fromLatin1(name));
        std::size_t start = 0;
        // Blank lines are skipped and a last line without a newline is kept: "a\n\nb" yields "a"
        // and "b".
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start)
                bytes.logLines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        // Counts the whole text, newlines included, so the total can exceed the summed lengths of
        // the stored pieces.
        bytes.totalBytes += text.size();
    }
    return bytes;
}

} // namespace fw::bench
