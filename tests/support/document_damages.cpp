#include "support/document_damages.h"

#include "core/json_document.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <random>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace fw::test {
namespace {

constexpr int kManyRows = 10000;
constexpr int kManyLogLines = 100000;

void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

void removeAnything(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    QDir().mkpath(info.absolutePath());
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    removeAnything(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write damaged document ") + path);
}

const QByteArray& fiftyMegabyteString()
{
    static const QByteArray text = '"' + QByteArray(50 * 1024 * 1024, 'a') + '"';
    return text;
}

const QByteArray& deeplyNested()
{
    static const QByteArray text = QByteArray(100000, '[') + QByteArray(100000, ']');
    return text;
}

// good with one more member in front; an object either way.
QByteArray withLeadingMember(const QByteArray& good, const QByteArray& member)
{
    const QByteArray trimmed = good.trimmed();
    if (!trimmed.startsWith('{'))
        return '{' + member + '}';
    const QByteArray rest = trimmed.mid(1).trimmed();
    return '{' + member + (rest.startsWith('}') ? "" : ",") + rest;
}

// The damage as the first line of a log, the good lines after it.
QByteArray withLeadingLine(const QByteArray& good, const QByteArray& line)
{
    return line + '\n' + good;
}

// A value of another kind than the one given.
Json otherKind(const Json& value)
{
    if (value.is_string())
        return 7;
    if (value.is_number())
        return "7";
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    if (value.is_array())
        return Json::object();
    if (value.is_object())
        return Json::array({1, "x", nullptr});
    return Json::array();
}

Json withMembersOfOtherKinds(const Json& document)
{
    if (!document.is_object())
        return Json::object();
    Json changed = Json::object();
    for (auto it = document.begin(); it != document.end(); ++it)
        changed[it.key()] = otherKind(it.value());
    return changed;
}

QByteArray dump(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

// The first list (or table of records) of the document repeated to many
// rows, the way a runaway engine or a pasted export would grow it.
Json withManyRows(const Json& document)
{
    Json grown = document.is_object() ? document : Json::object();
    for (auto it = grown.begin(); it != grown.end(); ++it) {
        Json& value = it.value();
        if (value.is_array() && !value.empty()) {
            const Json rows = value;
            value = Json::array();
            for (int i = 0; i < kManyRows; ++i)
                value.push_back(rows[std::size_t(i) % rows.size()]);
            return grown;
        }
        if (value.is_object() && !value.empty() && value.begin()->is_object()) {
            const Json first = *value.begin();
            for (int i = 0; i < kManyRows; ++i)
                value["row-" + std::to_string(i)] = first;
            return grown;
        }
    }
    Json rows = Json::array();
    for (int i = 0; i < kManyRows; ++i)
        rows.push_back(Json{{"id", i}});
    grown["rows"] = std::move(rows);
    return grown;
}

QByteArray logWithManyLines(const QByteArray& good)
{
    const QList<QByteArray> lines = good.trimmed().split('\n');
    const QByteArray line = lines.isEmpty() || lines.last().isEmpty() ? QByteArray("{\"success\": true}") : lines.last();
    QByteArray bytes;
    bytes.reserve((line.size() + 1) * kManyLogLines);
    for (int i = 0; i < kManyLogLines; ++i)
        bytes += line + '\n';
    return bytes;
}

QByteArray eachLine(const QByteArray& good, const std::function<QByteArray(const QByteArray&)>& change)
{
    QByteArray bytes;
    for (const QByteArray& line : good.split('\n'))
        if (!line.isEmpty())
            bytes += change(line) + '\n';
    return bytes;
}

void makeSpecial(const QString& path, const std::function<bool(const QByteArray&)>& make)
{
    removeAnything(path);
    if (!make(QFile::encodeName(path)))
        fail(QStringLiteral("cannot put a special file at ") + path);
}

void linkTo(const QString& path, const char* target)
{
    makeSpecial(path, [target](const QByteArray& native) { return ::symlink(target, native.constData()) == 0; });
}

std::vector<DocumentDamage> makeDamages()
{
    using Bytes = std::function<QByteArray(const QByteArray& good, bool jsonLines)>;
    auto bytes = [](Bytes make) {
        return [make](const QString& path, const QByteArray& good, bool jsonLines) {
            writeBytes(path, make(good, jsonLines));
        };
    };
    return {
        {"truncated", true, bytes([](const QByteArray& good, bool) { return good.left(good.size() / 2); })},
        {"empty file", true, bytes([](const QByteArray&, bool) { return QByteArray(); })},
        {"top level of another kind", true, bytes([](const QByteArray& good, bool lines) {
             return lines ? withLeadingLine(good, "[1, 2]") : '[' + good + ']';
         })},
        {"members of other kinds", false, bytes([](const QByteArray& good, bool lines) {
             auto change = [](const QByteArray& text) {
                 return dump(withMembersOfOtherKinds(parseJsonValue(text).value_or(Json())));
             };
             return lines ? eachLine(good, change) : change(good);
         })},
        {"invalid UTF-8", true, bytes([](const QByteArray& good, bool lines) {
             const QByteArray member("\"note\": \"caf\xe9 \xff\xfe\"");
             return lines ? withLeadingLine(good, '{' + member + '}') : withLeadingMember(good, member);
         })},
        {"NaN", true, bytes([](const QByteArray& good, bool lines) {
             return lines ? withLeadingLine(good, "{\"success\": NaN}") : withLeadingMember(good, "\"value\": NaN");
         })},
        {"duplicate keys", false, bytes([](const QByteArray& good, bool lines) {
             // The first key again, before and after, with values of other kinds.
             auto change = [](const QByteArray& text) {
                 const Json document = parseJsonValue(text).value_or(Json());
                 if (!document.is_object() || document.empty())
                     return withLeadingMember(text, "\"k\": 1, \"k\": 2");
                 const QByteArray key = dump(Json(document.begin().key()));
                 const QByteArray twice = withLeadingMember(text, key + ": " + dump(otherKind(*document.begin())));
                 return twice.chopped(1) + ", " + key + ": null}";
             };
             return lines ? eachLine(good, change) : change(good);
         })},
        {"50 MB string", true, bytes([](const QByteArray& good, bool lines) {
             const QByteArray member = "\"big\": " + fiftyMegabyteString();
             return lines ? withLeadingLine(good, '{' + member + '}') : withLeadingMember(good, member);
         })},
        {"100,000-deep nesting", true, bytes([](const QByteArray& good, bool lines) {
             return lines ? withLeadingLine(good, deeplyNested()) : withLeadingMember(good, "\"deep\": " + deeplyNested());
         })},
        {"many rows", false, bytes([](const QByteArray& good, bool lines) {
             return lines ? logWithManyLines(good) : dump(withManyRows(parseJsonValue(good).value_or(Json())));
         })},
        {"FIFO", true,
         [](const QString& path, const QByteArray&, bool) {
             makeSpecial(path, [](const QByteArray& native) { return ::mkfifo(native.constData(), 0600) == 0; });
         }},
        {"link to /dev/zero", true, [](const QString& path, const QByteArray&, bool) { linkTo(path, "/dev/zero"); }},
        {"link to /dev/urandom", true, [](const QString& path, const QByteArray&, bool) { linkTo(path, "/dev/urandom"); }},
        {"folder", true,
         [](const QString& path, const QByteArray&, bool) {
             makeSpecial(path, [](const QByteArray& native) { return ::mkdir(native.constData(), 0700) == 0; });
         }},
        {"random bytes", true, bytes([](const QByteArray&, bool) {
             std::mt19937 generator(20260914);
             QByteArray noise(64 * 1024, Qt::Uninitialized);
             for (char& byte : noise)
                 byte = char(generator() & 0xff);
             return noise;
         })},
    };
}

// The configuration with a Canvas address of 3.3 MB: words a wrapping
// label can break between, as a pasted page would give.
QByteArray hugeCanvasAddress(const QByteArray& good)
{
    Json config = parseJsonValue(good).value_or(Json::object());
    if (!config.is_object())
        config = Json::object();
    std::string address = "https://canvas.demo.edu/";
    while (address.size() < 3'300'000)
        address += "courses/12345 ";
    config["canvas_base_url"] = address;
    return dump(config);
}

// The registry's connections repeated to 18,933, each its own connection.
QByteArray manyPlatformConnections(const QByteArray& good)
{
    Json registry = parseJsonValue(good).value_or(Json::object());
    const Json* found = registry.is_object() && registry.contains("connections") ? &registry["connections"] : nullptr;
    const Json rows = found && found->is_array() && !found->empty()
        ? *found
        : Json::array({Json{{"id", "gradescope-1"}, {"source_platform", "Gradescope"}, {"course_code", "MATH 101"}}});
    Json connections = Json::array();
    for (std::size_t i = 0; i < 18'933; ++i) {
        Json row = rows[i % rows.size()];
        if (row.is_object()) {
            row["id"] = row.value("id", std::string("connection")) + "-" + std::to_string(i);
            row["course_code"] = row.value("course_code", std::string()) + " #" + std::to_string(i);
        }
        connections.push_back(std::move(row));
    }
    registry["connections"] = std::move(connections);
    return dump(registry);
}

// Every list of the status document (and of its objects, at any depth)
// grown by repeating its rows until the document holds 19 MB.
QByteArray statusWithHugeLists(const QByteArray& good)
{
    constexpr std::size_t kTarget = 19'000'000;
    Json status = parseJsonValue(good).value_or(Json::object());
    std::vector<Json*> lists;
    std::function<void(Json&)> collect = [&](Json& value) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it->is_array() && !it->empty())
                lists.push_back(&*it);
            else if (it->is_object())
                collect(*it);
        }
    };
    if (status.is_object())
        collect(status);
    if (lists.empty()) {
        status = Json::object();
        status["available"] = Json::array({"Canvas"});
        lists.push_back(&status["available"]);
    }
    const std::size_t size = dump(status).size();
    const std::size_t share = size < kTarget ? (kTarget - size) / lists.size() : 0;
    for (Json* list : lists) {
        const Json rows = *list;
        const std::size_t rowBytes = dump(rows).size() / rows.size() + 1;
        for (std::size_t i = 0, n = share / rowBytes; i < n; ++i)
            list->push_back(rows[i % rows.size()]);
    }
    return dump(status);
}

// The document's longest list, wherever it is, grown by repeating its rows
// until the document holds 19 MB; `fallback` is the document used when the
// project has none with a list.
QByteArray longestListGrown(const QByteArray& good, const Json& fallback)
{
    constexpr std::size_t kTarget = 19'000'000;
    Json document = parseJsonValue(good).value_or(Json());
    Json* longest = nullptr;
    std::size_t longestBytes = 0;
    std::function<void(Json&)> visit = [&](Json& value) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it->is_array() && !it->empty()) {
                const std::size_t bytes = dump(*it).size();
                if (bytes > longestBytes) {
                    longest = &*it;
                    longestBytes = bytes;
                }
            }
            if (it->is_structured())
                visit(*it);
        }
    };
    if (document.is_object())
        visit(document);
    if (!longest) {
        document = fallback;
        visit(document);
    }
    const Json rows = *longest;
    const std::size_t rowBytes = longestBytes / rows.size() + 1;
    for (std::size_t i = 0, n = (kTarget - dump(document).size()) / rowBytes; i < n; ++i)
        longest->push_back(rows[i % rows.size()]);
    return dump(document);
}

// The list at `pointer` grown by repeating its rows until the document
// holds 19 MB; the document is left as it is without such a list.
QByteArray listGrown(const QByteArray& good, const char* pointer)
{
    constexpr std::size_t kTarget = 19'000'000;
    Json document = parseJsonValue(good).value_or(Json());
    const Json::json_pointer path(pointer);
    if (!document.contains(path) || !document.at(path).is_array() || document.at(path).empty())
        return good;
    Json& list = document.at(path);
    const Json rows = list;
    const std::size_t rowBytes = dump(rows).size() / rows.size() + 1;
    for (std::size_t i = 0, n = (kTarget - std::min<std::size_t>(kTarget, dump(document).size())) / rowBytes; i < n; ++i)
        list.push_back(rows[i % rows.size()]);
    return dump(document);
}

// A confirmed timetable of one weekly lecture, as an import writes it.
Json confirmedTimetable()
{
    const Json meeting{{"id", "7d1c7d4e-0000-4000-8000-000000000001"}, {"course_id", 1001},
                       {"canvas_course_id", 1001}, {"course_code", "MATH 221"}, {"course_name", "Calculus II"},
                       {"meeting_type", "lecture"}, {"section", "001"}, {"day_of_week", 1},
                       {"start_time", "09:00"}, {"end_time", "09:50"},
                       {"date_range", {{"start", "2026-09-01"}, {"end", "2026-12-18"}}},
                       {"location", "Hall 101"}, {"location_status", "known"}, {"time_conflict", false},
                       {"confirmed_by_user", true}};
    return Json{{"confirmed_by_user", true}, {"confirmed_at", "2026-09-07T13:00:00Z"},
                {"meetings", Json::array({meeting})},
                {"source_metadata", {{"filename", "timetable.pdf"}, {"method", "local_pdfkit_vision"}}}};
}

} // namespace

const std::vector<OversizedContent>& oversizedContents()
{
    static const std::vector<OversizedContent> contents{
        {"3.3 MB canvas_base_url", "config.json", hugeCanvasAddress},
        {"18,933 platform connections", "data/external_grade_state.json", manyPlatformConnections},
        {"19 MB sync_status lists", "data/sync_status.json", statusWithHugeLists},
        {"sync_status longest list grown to 19 MB", "data/sync_status.json",
         [](const QByteArray& good) {
             return longestListGrown(good, Json{{"available", Json::array({"Canvas"})}});
         }},
        // Read by the Today page for every task it shows.
        {"sync_status coverage courses grown to 19 MB", "data/sync_status.json",
         [](const QByteArray& good) { return listGrown(good, "/task_source_coverage/courses"); }},
        {"personal_schedule longest list grown to 19 MB", "data/personal_schedule.json",
         [](const QByteArray& good) { return longestListGrown(good, confirmedTimetable()); }},
        {"1,000,001 automatic run hours", "config.json",
         [](const QByteArray& good) {
             Json config = parseJsonValue(good).value_or(Json::object());
             config["auto_run_hours"] = Json::array();
             for (int i = 0; i <= 1'000'000; ++i)
                 config["auto_run_hours"].push_back(i % 24);
             return dump(config);
         }},
    };
    return contents;
}

std::string oversizedContentTestName(std::size_t index)
{
    std::string name;
    for (const char c : std::string(oversizedContents().at(index).name)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

const std::vector<DocumentDamage>& documentDamages()
{
    static const std::vector<DocumentDamage> damages = makeDamages();
    return damages;
}

const DocumentDamage& documentDamage(const char* name)
{
    for (const DocumentDamage& damage : documentDamages())
        if (qstrcmp(damage.name, name) == 0)
            return damage;
    throw std::invalid_argument(std::string("no damage named ") + name);
}

std::string folderTreeDigest(const QString& root, const QStringList& excludedFolders)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        bool excluded = false;
        for (const QString& folder : excludedFolders)
            excluded = excluded || relative == folder || relative.startsWith(folder + QLatin1Char('/'));
        if (excluded)
            continue;
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
            entries << relative + QStringLiteral(" gone");
            continue;
        }
        QString entry = relative + QStringLiteral(" mode=%1").arg(status.st_mode, 0, 8);
        if (S_ISREG(status.st_mode)) {
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (file.open(QIODevice::ReadOnly))
                hash.addData(&file);
            entry += QStringLiteral(" size=%1 sha256=").arg(status.st_size) + QString::fromLatin1(hash.result().toHex());
        } else if (S_ISLNK(status.st_mode)) {
            entry += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
        }
        entries << entry;
    }
    entries.sort();
    return entries.join(QLatin1Char('\n')).toStdString();
}

void copyFolderTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (info.isDir() && !info.isSymLink()) {
            if (!QDir().mkpath(target))
                fail(QStringLiteral("cannot copy folder ") + path);
        } else if (info.isFile() && !info.isSymLink()) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::copy(path, target))
                fail(QStringLiteral("cannot copy file ") + path);
        }
    }
}

} // namespace fw::test
