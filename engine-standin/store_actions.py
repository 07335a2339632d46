"""The store's own engine actions: `engine.pyc --course-visibility`,
`--external-source-action` (the grade score import, "import_csv", and the
confirmation of its candidates, "confirm_import", and the
platform buttons' connection actions, see connection_actions.py) and
`--session-week`.

Each reads one JSON request on standard input. Course visibility records
the course under "hidden_courses" of data/task_completion.json (or removes
it), which the next load reads; the grade score import keeps the rows of the
student's CSV as import candidates in data/grade_import_candidates.json,
never counted toward a grade, and answers with one message line; the session
week answers with the class-session document of the requested week, built
from the confirmed personal timetable.

Scenario keys (objects named after the action, see README.md) make a run
fail or answer on purpose; "action_log" names a JSON-lines file to which
every action appends what it was asked.
"""

import csv
import datetime
import hashlib
import io
import json
import os
import sys
import time

import connection_actions
import demo_school
import grade_documents
from standin_project import (EXIT_BUSY, Project, release_sync_lock, wait_for_sync_lock, UsageError, json_bytes, json_line, load_scenario, today_for,
                             wait_for_release, write_bytes_atomically)
from sync_run import writes_enabled

LOCK_WAIT_SECONDS = 30
CSV_COLUMNS = ("title", "score", "points_possible")

SCENARIO_OPTIONS = {
    "course_visibility": {"exit_status": int},
    # "hold" maps an action name to a file: that action waits until the file
    # exists, after marking its wait with "<file>.waiting".
    "external_source_action": {"exit_status": int, "output": str, "output_hex": str, "hold": dict},
    "session_week": {"exit_status": int, "available": bool, "reply": str, "delay_seconds": (int, float)},
}


def options_for(scenario, name):
    options = scenario.get(name, {})
    allowed = SCENARIO_OPTIONS[name]
    for key, value in options.items():
        expected = allowed.get(key)
        if expected is None or (isinstance(value, bool) and expected is not bool) or not isinstance(value, expected):
            raise UsageError("%s scenario: bad key or type: %s" % (name, key))
    return options


def read_request(stream, what):
    try:
        request = json.loads(stream.read().decode("utf-8"))
    except (ValueError, UnicodeDecodeError) as error:
        raise UsageError("%s request is not JSON: %s" % (what, error))
    if not isinstance(request, dict):
        raise UsageError("%s request is not a JSON object" % what)
    return request


def log_action(project, scenario, command, request):
    """Appends the request to the scenario's action log (content replaced by
    its size and digest, so a two-megabyte import stays a short line)."""
    path = scenario.get("action_log")
    if not isinstance(path, str) or not path:
        return
    logged = dict(request)
    if isinstance(logged.get("content"), str):
        data = logged.pop("content").encode("utf-8")
        logged["content_length"] = len(data)
        logged["content_sha256"] = hashlib.sha256(data).hexdigest()
    with open(project.path(path) if not os.path.isabs(path) else path, "a", encoding="utf-8") as handle:
        handle.write(json_line({"command": command, "request": logged}) + "\n")




def writable(project):
    config = project.read_json("config.json")
    return config is not None and writes_enabled(config)


def refusal(what, message, status=1):
    sys.stderr.write("engine stand-in: %s: %s\n" % (what, message))
    return status


def stamp():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


# -- course visibility ---------------------------------------------------------

def course_visibility(argv, environ=None, stdin=None):
    environ = os.environ if environ is None else environ
    if argv[1:]:
        raise UsageError("--course-visibility takes no further arguments")
    project = Project(environ=environ)
    scenario = load_scenario(environ)
    options = options_for(scenario, "course_visibility")
    request = read_request(stdin if stdin is not None else sys.stdin.buffer, "course visibility")
    course_id, hidden = request.get("course_id"), request.get("hidden")
    if isinstance(course_id, bool) or not isinstance(course_id, int) or not isinstance(hidden, bool):
        raise UsageError("course visibility request needs an integer course_id and a boolean hidden")
    log_action(project, scenario, "--course-visibility", request)
    if options.get("exit_status", 0) != 0:
        return refusal("course visibility not saved", "scenario", options["exit_status"])
    if not writable(project):
        return refusal("course visibility not saved", "read-only or unconfigured project")
    fd = wait_for_sync_lock(project, LOCK_WAIT_SECONDS)
    if fd is None:
        return refusal("course visibility not saved", "a sync holds the lock", EXIT_BUSY)
    try:
        document = project.read_json("task_completion.json") or {}
        hidden_courses = document.get("hidden_courses") if isinstance(document.get("hidden_courses"), dict) else {}
        key = str(course_id)
        if hidden:
            hidden_courses[key] = {"hidden_at": stamp()}
        else:
            hidden_courses.pop(key, None)
        document["hidden_courses"] = hidden_courses
        document.setdefault("owner", demo_school.OWNER)
        document.setdefault("records", {})
        document.setdefault("events", [])
        write_bytes_atomically(project.document_path("task_completion.json"), json_bytes(document))
        return 0
    finally:
        release_sync_lock(fd)


# -- grade score import ----------------------------------------------------------

def parse_scores(content):
    """The rows of the student's CSV, or a reason it cannot be used."""
    reader = csv.DictReader(io.StringIO(content))
    if reader.fieldnames is None or any(column not in reader.fieldnames for column in CSV_COLUMNS):
        return None, "the CSV needs the columns title, score and points_possible"
    rows = []
    for number, row in enumerate(reader, start=2):
        title = (row.get("title") or "").strip()
        try:
            score = float(row.get("score") or "")
            possible = float(row.get("points_possible") or "")
        except ValueError:
            return None, "line %d: score and points_possible must be numbers" % number
        if not title or possible < 0:
            return None, "line %d: a title and a non-negative points_possible are needed" % number
        rows.append({"title": title, "score": score, "points_possible": possible})
    if not rows:
        return None, "the CSV holds no scores"
    return rows, None


def import_csv(project, request):
    course = request.get("id")
    content = request.get("content")
    if not isinstance(course, str) or not isinstance(content, str):
        raise UsageError("import_csv request needs a text id and a text content")
    rows, reason = parse_scores(content)
    if rows is None:
        return refusal("import not saved", reason)
    if not writable(project):
        return refusal("import not saved", "read-only or unconfigured project")
    fd = wait_for_sync_lock(project, LOCK_WAIT_SECONDS)
    if fd is None:
        return refusal("import not saved", "a sync holds the lock", EXIT_BUSY)
    try:
        document = project.read_json("grade_import_candidates.json") or {}
        candidates = document.get("candidates") if isinstance(document.get("candidates"), dict) else {}
        imported_at = stamp()
        candidates[course] = [dict(row, imported_at=imported_at, counts_toward_grade=False,
                                   verification="unverified_import") for row in rows]
        document["candidates"] = candidates
        document["owner"] = demo_school.OWNER
        write_bytes_atomically(project.document_path("grade_import_candidates.json"), json_bytes(document))
        refresh_external_grades(project)
    finally:
        release_sync_lock(fd)
    sys.stdout.write("已保存 %d 条导入候选，未计入总评。\n" % len(rows))
    return 0


def refresh_external_grades(project):
    """Rewrites the connection records and the courses' external grade
    sources from the import files, as the next sync would. Under the sync
    lock."""
    state = project.read_json("external_grade_state.json")
    grades = project.read_json("grade_state.json")
    if state is None or grades is None:
        return
    connections = [c for c in state.get("connections", []) if isinstance(c, dict)]
    courses = [c for c in grades.get("courses", []) if isinstance(c, dict)]
    grade_documents.apply_connections(project, connections, courses)
    state["connections"] = connections
    grades["courses"] = courses
    write_bytes_atomically(project.document_path("grade_state.json"), json_bytes(grades))
    # The school state carries the same courses, as the sync writes them.
    school = project.read_json("school_state.json")
    if school is not None:
        school["grade_state"] = {"courses": courses}
        write_bytes_atomically(project.document_path("school_state.json"), json_bytes(school))
    write_bytes_atomically(project.document_path("external_grade_state.json"), json_bytes(state))


def confirm_import(project, request):
    """Confirms a connection's import candidates into its chosen grading
    components: every candidate needs a component of the course's grading
    structure that the engine found with high confidence, and the candidate
    list must be the one the student reviewed."""
    connection_id = request.get("id")
    categories = request.get("categories")
    expected = request.get("candidate_fingerprint")
    if not isinstance(connection_id, str) or not isinstance(categories, dict) or not isinstance(expected, str):
        raise UsageError("confirm_import request needs a text id, a categories object and a candidate_fingerprint")
    if not writable(project):
        return refusal("import not confirmed", "read-only or unconfigured project")
    fd = wait_for_sync_lock(project, LOCK_WAIT_SECONDS)
    if fd is None:
        return refusal("import not confirmed", "a sync holds the lock", EXIT_BUSY)
    try:
        document = project.read_json("grade_import_candidates.json") or {}
        candidates = document.get("candidates") if isinstance(document.get("candidates"), dict) else {}
        rows = candidates.get(connection_id)
        if not isinstance(rows, list) or not rows or grade_documents.candidate_fingerprint(rows) != expected:
            sys.stdout.write("导入候选已变化，请重新检查后再确认。\n")
            return 1
        state = project.read_json("external_grade_state.json") or {}
        connection = next((c for c in state.get("connections", []) if isinstance(c, dict) and c.get("id") == connection_id), None)
        grades = project.read_json("grade_state.json") or {}
        course = next((c for c in grades.get("courses", []) if isinstance(c, dict)
                       and connection is not None and c.get("course_id") == connection.get("course_id")), {})
        components = {component.get("id"): component for component in
                      (course.get("grading_structure") or {}).get("components", [])
                      if isinstance(component, dict) and component.get("confidence") == "high"
                      and component.get("needs_user_confirmation") is not True}
        confirmed = []
        for position, row in enumerate(rows):
            component = components.get(categories.get(str(position)))
            if component is None:
                sys.stdout.write("第 %d 条候选未选择有效分类，未保存。\n" % (position + 1))
                return 1
            confirmed.append(dict(row, component_id=component["id"], component_name=component.get("component_name", "")))
        imports_document = project.read_json("grade_manual_imports.json") or {}
        imports = imports_document.get("imports") if isinstance(imports_document.get("imports"), dict) else {}
        imports[connection_id] = (imports.get(connection_id) if isinstance(imports.get(connection_id), list) else []) + confirmed
        imports_document["imports"] = imports
        imports_document["owner"] = demo_school.OWNER
        write_bytes_atomically(project.document_path("grade_manual_imports.json"), json_bytes(imports_document))
        del candidates[connection_id]
        document["candidates"] = candidates
        write_bytes_atomically(project.document_path("grade_import_candidates.json"), json_bytes(document))
        refresh_external_grades(project)
    finally:
        release_sync_lock(fd)
    sys.stdout.write("已保存 %d 项手动导入成绩（本人导出，非平台核验）。\n" % len(confirmed))
    return 0


def hold_until_released(holds, action):
    """An engine still at work on one action, for as long as a test needs:
    the wait is announced by a file beside the release file, so the test
    acts on it without guessing at times."""
    release = holds.get(action) if isinstance(action, str) else None
    if release is None:
        return
    if not isinstance(release, str) or not release:
        raise UsageError("external_source_action scenario: hold needs file paths")
    with open(release + ".waiting", "ab"):
        pass
    wait_for_release(release)


def external_source_action(argv, environ=None, stdin=None):
    environ = os.environ if environ is None else environ
    if argv[1:]:
        raise UsageError("--external-source-action takes no further arguments")
    project = Project(environ=environ)
    scenario = load_scenario(environ)
    options = options_for(scenario, "external_source_action")
    request = read_request(stdin if stdin is not None else sys.stdin.buffer, "external source action")
    log_action(project, scenario, "--external-source-action", request)
    if "output" in options or "output_hex" in options:
        data = bytes.fromhex(options["output_hex"]) if "output_hex" in options else options["output"].encode("utf-8")
        sys.stdout.buffer.write(data)
        sys.stdout.flush()
        return options.get("exit_status", 0)
    if options.get("exit_status", 0) != 0:
        return refusal("external source action failed", "scenario", options["exit_status"])
    action = request.get("action")
    hold_until_released(options.get("hold", {}), action)
    if action == "import_csv":
        return import_csv(project, request)
    if action in connection_actions.ACTIONS:
        if not isinstance(request.get("id"), str):
            raise UsageError("%s request needs a text id" % action)
        if not writable(project):
            return refusal("connection not changed", "read-only or unconfigured project")
        # A sync rewrites the same registry.
        fd = wait_for_sync_lock(project, LOCK_WAIT_SECONDS)
        if fd is None:
            return refusal("connection not changed", "a sync holds the lock", EXIT_BUSY)
        try:
            return connection_actions.connection_action(project, request)
        finally:
            release_sync_lock(fd)
    if action == "confirm_import":
        return confirm_import(project, request)
    raise UsageError("external source action not supported by the stand-in: %r" % (action,))


# -- session week ------------------------------------------------------------------

def week_document(project, scenario, monday):
    schedule = project.read_json("personal_schedule.json") or {}
    meetings = schedule.get("meetings") if isinstance(schedule.get("meetings"), list) else []
    if schedule.get("confirmed_by_user") is not True or not meetings:
        return {"available": False, "sessions": [], "unmapped_rules": []}
    semester = demo_school.Semester(today_for(project, scenario), project.timezone(),
                                    datetime.datetime.now(datetime.timezone.utc), schedule=schedule)
    last = monday + datetime.timedelta(days=6)
    return {
        "available": True,
        "schedule_confirmed_at": str(schedule.get("confirmed_at", "")),
        "window_start": monday.isoformat(),
        "window_end": last.isoformat(),
        "range_unconfirmed": False,
        "sessions": semester.meeting_sessions(meetings, monday, last),
        "unmapped_rules": [],
    }


def session_week(argv, environ=None, stdin=None):
    environ = os.environ if environ is None else environ
    if argv[1:]:
        raise UsageError("--session-week takes no further arguments")
    project = Project(environ=environ)
    scenario = load_scenario(environ)
    options = options_for(scenario, "session_week")
    request = read_request(stdin if stdin is not None else sys.stdin.buffer, "session week")
    try:
        day = datetime.date.fromisoformat(request.get("date") if isinstance(request.get("date"), str) else "")
    except ValueError:
        raise UsageError("session week request needs a yyyy-mm-dd date")
    log_action(project, scenario, "--session-week", request)
    if options.get("delay_seconds", 0) > 0:
        time.sleep(options["delay_seconds"])
    if options.get("exit_status", 0) != 0:
        return refusal("session week unavailable", "scenario", options["exit_status"])
    if "reply" in options:
        sys.stdout.write(options["reply"])
        return 0
    monday = day - datetime.timedelta(days=day.weekday())
    if options.get("available") is False:
        document = {"available": False, "sessions": [], "unmapped_rules": []}
    else:
        document = week_document(project, scenario, monday)
    sys.stdout.write(json.dumps(document, ensure_ascii=False, sort_keys=True) + "\n")
    return 0
