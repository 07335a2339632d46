/*
 * Turns what a WhistleStore publishes into plain JSON and then into short digests.
 * publishedStateSections calls the store's getters and passes the typed results through the small
 * converters above it, while values that are JSON already go in as they are. The converters
 * replace what differs between runs or machines, such as random versions and the bundle path, by
 * fixed marks. sectionDigests then reduces each section to a count and a hash, so any change in a
 * converter's output changes the digests too.
 */
#include "published_state_snapshot.h"

#include "core/store/whistle_store.h"
#include "support/test_paths.h"

namespace fw::test {
namespace {

// An invalid time becomes the empty string. A valid UTC time of half past nine on 5 March 2024
// gives "2024-03-05T09:30:00.000Z".
std::string timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODateWithMs).toStdString() : std::string();
}

// Null for an unset text keeps it apart from a text that is set but empty.
Json optionalText(const OptionalText& text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

Json documents(const TaskList& list)
{
    // Starting from an array makes an empty list "[]" and not "null", which would hash
    // differently.
    Json rows = Json::array();
    for (const TaskItem& item : list)
        rows.push_back(item.data);
    return rows;
}

template <typename Items>
Json itemDocuments(const Items& items)
{
    Json rows = Json::array();
    for (const auto& item : items)
        rows.push_back(item.data);
    return rows;
}

// Each model build stamps its records with a fresh random version: only
// whether one is there can be compared.
Json occurrence(const ClassOccurrence& value)
{
    // Works on a copy, so the store's own record keeps its version.
    Json record = value.record;
    // A UUID written without braces has 36 characters, 32 hex digits and 4 hyphens. Only the type
    // and the length are checked; a record without a version stays without one, so its absence
    // still shows in the digest.
    if (const Json* version = member(record, "_view_version"))
        record["_view_version"] = version->is_string() && version->get<std::string>().size() == 36 ? "<uuid>" : "<malformed>";
    return Json{{"record", record}, {"start", timeText(value.start)}, {"end", timeText(value.end)}};
}

Json scheduleModel(const OptionalScheduleModel& model)
{
    if (!model)
        return nullptr;
    Json days = Json::array();
    for (const QDateTime& day : model->days)
        days.push_back(timeText(day));
    // JSON keys must be text, so each day is keyed by its time text, in the same form as in the
    // days list.
    Json placements = Json::object();
    for (const auto& [day, list] : model->placements) {
        Json rows = Json::array();
        for (const TimetablePlacement& placement : list)
            rows.push_back(Json{{"occurrence", occurrence(placement.occurrence)},
                                {"lane", placement.lane},
                                {"lane_count", placement.laneCount}});
        placements[timeText(day)] = rows;
    }
    Json positions = Json::object();
    for (const auto& [id, minutes] : model->minutePositions)
        positions[id.toStdString()] = Json::array({minutes.first, minutes.second});
    // The build time is part of the section, so two loads give the same digest only if their
    // models carry the same builtAt.
    return Json{{"days", days},
                {"bounds", Json::array({model->bounds.first, model->bounds.second})},
                {"placements", placements},
                {"minute_positions", positions},
                {"built_at", timeText(model->builtAt)}};
}

Json activities(const ActivityList& list)
{
    Json rows = Json::array();
    for (const ActivityItem& item : list)
        rows.push_back(Json{{"id", item.id.toStdString()},
                            {"time", timeText(item.time)},
                            {"course", item.course.toStdString()},
                            {"title", item.title.toStdString()},
                            {"label", item.label.toStdString()},
                            {"detail", item.detail.toStdString()},
                            {"icon", item.icon.toStdString()},
                            {"colour", item.colour.toStdString()},
                            {"task_identity", item.taskIdentity.toStdString()}});
    return rows;
}

Json temporalIndex(const TemporalAcademicIndex& index)
{
    Json days = Json::object();
    for (const auto& [day, rows] : index.days)
        days[day.toStdString()] = Json(rows);
    return Json{{"count", index.count}, {"days", days}};
}

// The icon's place inside the bundle, whichever build tree holds it.
Json bundleRelative(const OptionalText& path)
{
    if (!path)
        return nullptr;
    QString text = *path;
    // A path below the build's bundle, say its Resources/icon.png, becomes
    // "<bundle>/Resources/icon.png"; a path elsewhere stays as it is.
    text.replace(buildBundleDir(), QStringLiteral("<bundle>"));
    return text.toStdString();
}

// Counts only the top level: a schedule model counts 5 for its five keys, however many days it
// has. Null counts 0 and a single value 1.
std::size_t entryCount(const Json& section)
{
    if (section.is_array() || section.is_object())
        return section.size();
    return section.is_null() ? 0 : 1;
}

} // namespace

std::map<std::string, Json> publishedStateSections(const WhistleStore& store)
{
    std::map<std::string, Json> sections;
    sections["tasks"] = documents(store.tasks());
    sections["main"] = documents(store.main());
    sections["side"] = documents(store.side());
    sections["upcoming"] = documents(store.upcoming());
    sections["courses"] = itemDocuments(store.courses());
    sections["assessments"] = itemDocuments(store.assessments());
    sections["temporal_index"] = temporalIndex(store.temporalIndex());
    // Parentheses convert the list as it is; in braces it could be taken for an initializer list
    // and end up wrapped in a further array.
    sections["history_rows"] = Json(store.historyRows());
    sections["archived_sessions"] = Json(store.archivedSessions());
    sections["activities"] = activities(store.activities());
    sections["course_intelligence"] = Json(store.courseIntelligence());
    sections["grade_courses"] = Json(store.gradeCourses());
    sections["external_document"] = store.externalDocument();
    sections["class_sessions"] = store.classSessions();
    sections["canvas_sections"] = store.canvasSections();
    sections["personal_schedule"] = store.personalSchedule();
    sections["isolated_requirements"] = store.isolatedRequirements();
    sections["config"] = store.config();
    sections["completion_document"] = store.completionDocument();
    sections["schedule_view_model"] = scheduleModel(store.scheduleViewModel());
    // An unset time and an invalid one both end up as the empty string here, while last_scan_ok
    // keeps three states: null, true and false.
    const auto lastSync = store.lastSync();
    sections["status"] = Json{{"generation", store.generation().toStdString()},
                              {"last_sync", lastSync ? timeText(*lastSync) : std::string()},
                              {"data_error", optionalText(store.dataError())},
                              {"history_warning", store.historyWarning().toStdString()},
                              {"assessment_warning", store.assessmentWarning().toStdString()},
                              {"coverage_note", store.coverageNote().toStdString()},
                              {"last_scan_ok", store.lastScanOK() ? Json(*store.lastScanOK()) : Json(nullptr)},
                              {"setup_needed", store.setupNeeded()},
                              {"snapshot_committed", store.snapshotCommitted()},
                              {"app_icon", bundleRelative(store.appIcon())}};
    return sections;
}

Json sectionDigests(const std::map<std::string, Json>& sections)
{
    Json digests = Json::object();
    // The -1 gives compact text on one line. Invalid UTF-8 is replaced by U+FFFD, where the
    // default handler would throw and end the test without a digest.
    for (const auto& [name, section] : sections)
        digests[name] = Json{{"count", entryCount(section)},
                             {"sha256", sha256Hex(QByteArray::fromStdString(section.dump(-1, ' ', false, Json::error_handler_t::replace))).toStdString()}};
    return digests;
}

} // namespace fw::test
