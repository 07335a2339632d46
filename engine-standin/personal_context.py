"""Stand-in personal-context module: one JSON request on standard input,
one JSON reply on standard output.

"classify" decides for each action item or assessment whether it applies to
the student, from the Canvas sections the student is enrolled in. The
timetable import's operations: "parse" turns positioned text into meeting
records (timetable_meetings.py), "enrich_locations" adds what the demo
school's Canvas says about rooms, "review" matches edited meetings to the
courses again and "confirm" answers with the personal schedule document.
Requests it does not know end with status 2 and no reply, as a module that
cannot help must not pretend to.

Scenario key "personal_context" (FERNWHISTLE_STANDIN_SCENARIO): per
operation an object with "exit_status", "reply" (an object printed instead
of the answer) or "output" (text printed as is); "action_log" records every
request under the command "personal-context".
"""

import datetime
import json
import os
import sys
import uuid

from standin_project import UsageError, json_line, load_scenario

APPLICABILITY = ("applicable", "not_applicable", "unknown")


def enrolled_sections(canvas):
    """Section ids of the student's Canvas sections, as texts."""
    sections = canvas.get("sections") if isinstance(canvas, dict) else None
    ids = set()
    if isinstance(sections, list):
        for section in sections:
            if isinstance(section, dict) and "section_id" in section:
                ids.add(str(section["section_id"]))
    return ids


def classify_item(item, sections):
    current = item.get("applicability")
    if current in APPLICABILITY:
        return current
    audience = item.get("audience_section_ids")
    if isinstance(audience, list) and audience:
        if not sections:
            return "unknown"
        return "applicable" if sections & {str(value) for value in audience} else "not_applicable"
    if item.get("type") == "announcement_hidden_task":
        # An announcement only becomes a task when it names the student's section.
        return "unknown"
    return "applicable"


def classify(request):
    items = request.get("items")
    if not isinstance(items, list):
        items = []
    sections = enrolled_sections(request.get("canvas"))
    classified = []
    for item in items:
        if not isinstance(item, dict):
            continue
        copy = dict(item)
        copy["applicability"] = classify_item(item, sections)
        classified.append(copy)
    return {"items": classified}


def new_id():
    return str(uuid.uuid4()).upper()


def meetings_of(request):
    meetings = request.get("meetings")
    return [dict(meeting) for meeting in meetings if isinstance(meeting, dict)] if isinstance(meetings, list) else []


def parse(request):
    import timetable_meetings  # the timetable modules load only for the import
    records = timetable_meetings.parse(request.get("lines"), request.get("courses"), request.get("canvas"))
    for record in records:
        record["id"] = new_id()
    return {"meetings": records}


def demo_room(course_id, section):
    import demo_school
    for course in demo_school.DEMO_COURSES:
        if course.canvas_id != course_id:
            continue
        for _, _, _, _, own_section, room in course.meetings:
            if own_section == section:
                return course, room
    return None, None


def enrich_locations(request):
    """Rooms the demo school's Canvas assigns to the student's section."""
    meetings = meetings_of(request)
    for meeting in meetings:
        course, room = demo_room(meeting.get("course_id"), meeting.get("section"))
        if not room:
            continue
        url = "https://canvas.demo-university.example/courses/%d/groups" % course.canvas_id
        printed = meeting.get("location")
        if not printed:
            meeting.update({"location_status": "needs_confirmation", "location_needs_confirmation": True,
                            "location_evidence": [{"candidates": [room], "url": url,
                                                   "title": "%s %s" % (course.code, meeting.get("section"))}]})
            continue
        meeting.update({"location_source": "canvas_personal_group", "location_source_title": meeting.get("section"),
                        "location_source_url": url, "resolved_location": room, "location": room,
                        "location_status": "known", "location_conflict": printed != room})
    return {"meetings": meetings, "warnings": []}


def review(request):
    import timetable_meetings
    courses = request.get("courses") if isinstance(request.get("courses"), list) else []
    meetings = meetings_of(request)
    for meeting in meetings:
        if not isinstance(meeting.get("id"), str) or not meeting["id"]:
            meeting["id"] = new_id()
        if isinstance(meeting.get("course_id"), int):
            continue
        code = timetable_meetings.normalised(meeting.get("course_code"))
        for course in courses:
            if isinstance(course, dict) and code and timetable_meetings.normalised(course.get("course_code")) == code:
                meeting.update({"course_id": course.get("canvas_course_id"),
                                "canvas_course_id": course.get("canvas_course_id"),
                                "canvas_course_name": course.get("name")})
                break
    return {"meetings": meetings}


def confirm(request):
    meetings = review(request)["meetings"]
    for meeting in meetings:
        meeting["confirmed_by_user"] = True
    now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    source = request.get("source") if isinstance(request.get("source"), dict) else {"method": "manual"}
    return {"confirmed_by_user": True, "confirmed_at": now.isoformat().replace("+00:00", "Z"),
            "meetings": meetings, "source_metadata": source}


OPERATIONS = {"classify": classify, "parse": parse, "enrich_locations": enrich_locations,
              "review": review, "confirm": confirm}


def log_request(scenario, request):
    path = scenario.get("action_log")
    if isinstance(path, str) and path:
        with open(path, "a", encoding="utf-8") as handle:
            handle.write(json_line({"command": "personal-context", "request": request}) + "\n")


def main():
    try:
        request = json.loads(sys.stdin.buffer.read().decode("utf-8"))
    except ValueError as error:
        sys.stderr.write("personal_context: request is not JSON: %s\n" % error)
        return 2
    if not isinstance(request, dict):
        sys.stderr.write("personal_context: request is not an object\n")
        return 2
    operation = request.get("operation")
    if operation not in OPERATIONS:
        sys.stderr.write("personal_context: unsupported operation %r\n" % (operation,))
        return 2
    try:
        scenario = load_scenario(os.environ)
    except UsageError as error:
        sys.stderr.write("personal_context: %s\n" % error)
        return 2
    if operation != "classify":  # loads classify often; the import is what tests follow
        log_request(scenario, request)
    options = scenario.get("personal_context", {}).get(operation, {})
    if not isinstance(options, dict) or not isinstance(options.get("exit_status", 0), int) \
            or not isinstance(options.get("output", ""), str) or set(options) - {"exit_status", "reply", "output"}:
        sys.stderr.write("personal_context: bad scenario options for %r\n" % (operation,))
        return 2
    if "output" in options:
        sys.stdout.write(options["output"])
    else:
        reply = options["reply"] if "reply" in options else OPERATIONS[operation](request)
        sys.stdout.write(json.dumps(reply, ensure_ascii=False, sort_keys=True))
        sys.stdout.write("\n")
    return options.get("exit_status", 0)


if __name__ == "__main__":
    sys.exit(main())
