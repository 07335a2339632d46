"""One sync of the stand-in engine: lock, scenario, documents.

The program accepts a changed set of documents while a sync holds the lock
only when the scan history's last successful line names the same generation
as school_state.json, so the scan history is written last: a load that
runs in the middle of a sync sees a mismatch and retries.
"""

import datetime
import json
import os
import sys
import time
import uuid

import demo_school
import grade_documents
from standin_project import (EXIT_BUSY, Project, SyncLock, json_bytes, json_line, load_scenario,
                             sync_time, today_for, wait_for_release, write_bytes_atomically)

NOTIFICATION_LOG_LIMIT = 500
SCAN_HISTORY_LIMIT = 200
CORRUPT_BYTES = b'{"truncated": '
BUSY_MESSAGE = "已有同步正在进行（cache/sync.lock 已被占用）。Another sync is already running."
CONFIG_MESSAGE = "config.json 缺少必要字段：项目配置不存在或无法读取。"
READ_ONLY_MESSAGE = "只读项目：未写入任何文档。Read-only project: nothing was written."


def writes_enabled(config):
    """The project's own read-only switch: absent means writable; present,
    only a true value (or the number 1) allows writing."""
    if "daily_writes_enabled" not in config:
        return True
    value = config["daily_writes_enabled"]
    if isinstance(value, bool):
        return value
    return isinstance(value, (int, float)) and value == 1


def config_refusal(project, read_only_message=READ_ONLY_MESSAGE):
    """Why the project's documents may not be written, or None: an unreadable
    configuration or the project's own read-only switch."""
    config = project.read_json("config.json")
    if config is None:
        return CONFIG_MESSAGE
    if not writes_enabled(config):
        return read_only_message
    return None


class DocumentWriter:
    """Writes documents, honouring the scenario's "omit" and "corrupt"."""

    def __init__(self, project, scenario):
        self.project = project
        self.omit = {self.key(name) for name in scenario.get("omit", [])}
        self.corrupt = {self.key(name) for name in scenario.get("corrupt", [])}
        self.handled = set()

    def key(self, name):
        return os.path.relpath(self.project.document_path(name), self.project.root)

    def put_bytes(self, name, data):
        path = self.project.document_path(name)
        key = self.key(name)
        self.handled.add(key)
        if key in self.omit:
            # An omitted document must really be absent, not left over from
            # an earlier sync, or a test of the missing case would pass on
            # stale data.
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass
            return
        write_bytes_atomically(path, CORRUPT_BYTES if key in self.corrupt else data)

    def finish_scenario(self, last_name):
        """Applies "omit" and "corrupt" to listed documents that the sync
        does not write itself (config.json, personal_schedule.json, ...),
        before the last document goes out."""
        last = self.key(last_name)
        for key in sorted((self.omit | self.corrupt) - self.handled - {last}):
            self.put_bytes(key, b"")

    def put_json(self, name, value):
        self.put_bytes(name, json_bytes(value))

    def append_lines(self, name, rows, limit, unique_key=None):
        """Appends JSON lines, keeping the log bounded to its last lines.
        With unique_key, a row whose key is already logged is not repeated."""
        lines = self.project.read_log_lines(name)
        if unique_key:
            seen = set()
            for line in lines:
                try:
                    seen.add(json_loads_object(line).get(unique_key))
                except ValueError:
                    continue
            rows = [row for row in rows if row.get(unique_key) not in seen]
        lines.extend(json_line(row) for row in rows)
        lines = lines[-limit:]
        self.put_bytes(name, ("\n".join(lines) + "\n").encode("utf-8") if lines else b"")


def json_loads_object(line):
    value = json.loads(line)
    if not isinstance(value, dict):
        raise ValueError("not an object")
    return value


def completion_document(project, generation):
    """The completion records belong to the student: keep them across syncs
    (only the owner and the stamp are the engine's)."""
    existing = project.read_json("task_completion.json") or {}
    if existing.get("owner") != demo_school.OWNER:
        existing = {}
    document = dict(existing)
    document["owner"] = demo_school.OWNER
    document.setdefault("records", {})
    document.setdefault("hidden_courses", {})
    document.setdefault("events", [])
    document["synced_at_utc"] = generation
    return document


def sync_status(project, built, args, exit_status, output):
    coverage = built["coverage"]
    generation = built["generation"]
    status = {
        "engine": "fernwhistle-standin",
        "generated_at_utc": generation,
        "last_attempt_at": generation,
        "run_source": args.run_source,
        "sync_mode": args.sync_mode,
        "task_source_coverage": coverage,
    }
    if exit_status == 0:
        complete = coverage.get("task_coverage_confidence") == "COMPLETE"
        status["health"] = "READY" if complete else "READY_WITH_LIMITATIONS"
        status["last_success_at"] = generation
        status["last_%s_success_at" % ("full" if args.sync_mode == "full" else "fast")] = generation
        previous = project.read_json("sync_status.json") or {}
        for key in ("last_full_success_at", "last_fast_success_at"):
            if key not in status and isinstance(previous.get(key), str):
                status[key] = previous[key]
        status["available"] = ["Canvas 作业、测验与日历", "Canvas 成绩"]
        expired = [source for entry in coverage.get("courses", []) for source in entry.get("academic_sources", [])
                   if source.get("task_state") == "session_expired"]
        status["issues"] = [{"label": "外部平台登录已过期", "course_count": len(expired), "core": False,
                             "detail": "重新连接后即可继续读取"}] if expired else []
        status["source_health"] = {"canvas": "ok", "external_expired": len(expired)}
    else:
        previous = project.read_json("sync_status.json") or {}
        status["health"] = "ERROR"
        status["last_error"] = output
        if isinstance(previous.get("last_success_at"), str):
            status["last_success_at"] = previous["last_success_at"]
    return status


def write_documents(project, scenario, args, exit_status, output):
    tz = project.timezone()
    today = today_for(project, scenario)
    now = sync_time(scenario)
    writer = DocumentWriter(project, scenario)

    schedule = project.read_json("personal_schedule.json")
    # The demo opens with the demo school's timetable already confirmed, so
    # its week grid and class sessions show; a timetable the student
    # confirmed later is kept.
    demo_without_timetable = args.run_source == "demo" and not isinstance(schedule, dict)
    if scenario.get("timetable") or demo_without_timetable:
        schedule = demo_school.Semester(today, tz, now, heavy=bool(scenario.get("heavy"))).demo_timetable()
        writer.put_json("personal_schedule.json", schedule)

    built = demo_school.build_semester(today, tz, now, heavy=bool(scenario.get("heavy")), schedule=schedule)
    generation = built["generation"]

    grade_documents.apply(project, built["grade_state"]["courses"], built["external_connections"], generation)
    writer.put_json("grade_state.json", built["grade_state"])
    writer.put_json("external_grade_state.json", {
        "owner": demo_school.OWNER, "generated_at_utc": generation, "connections": built["external_connections"]})
    writer.put_json("academic_task_history.json", built["academic_task_history"])
    writer.put_json("task_completion.json", completion_document(project, generation))
    writer.put_json("school_state.json", built["school_state"])
    writer.put_json("daily_quests.json", built["daily_quests"])
    writer.append_lines("notification_log.jsonl", built["notification_events"], NOTIFICATION_LOG_LIMIT,
                        unique_key="event_key")
    writer.put_json("sync_status.json", sync_status(project, built, args, exit_status, output))
    # The technical coverage report follows the coverage the sync recorded.
    # Imported here: the report's module takes the read-only check from this one.
    import coverage_diagnostics
    coverage_diagnostics.write_report(project, *coverage_diagnostics.build_report(built["coverage"], now))
    writer.finish_scenario("scan_history.jsonl")
    school = built["school_state"]
    writer.append_lines("scan_history.jsonl", [{
        "scan_time": generation,
        "success": exit_status == 0,
        "run_source": args.run_source,
        "sync_mode": args.sync_mode,
        "course_count": len(school["current_courses"]),
        "task_count": len(school["action_items"]),
        "engine": "fernwhistle-standin",
    }], SCAN_HISTORY_LIMIT)
    return built


def append_sync_receipt(project, scenario, args, exit_status):
    """Tells the program's local usage record how this sync ended: one line
    of data/beta_telemetry/sync-events.jsonl, appended whole. Only where the
    program keeps such a record; the engine never creates its folder."""
    folder = project.path(os.path.join("data", "beta_telemetry"))
    if not os.path.isdir(folder):
        return
    receipt = {"id": str(uuid.uuid4()).upper(), "at": sync_time(scenario).timestamp(),
               "kind": "initial" if args.run_source == "setup" else args.sync_mode,
               "success": exit_status == 0}
    descriptor = os.open(os.path.join(folder, "sync-events.jsonl"),
                         os.O_WRONLY | os.O_APPEND | os.O_CREAT | os.O_NOFOLLOW, 0o600)
    try:
        os.write(descriptor, (json.dumps(receipt, sort_keys=True) + "\n").encode("utf-8"))
    finally:
        os.close(descriptor)


def run_sync(args, environ=None):
    """Runs one sync; returns the exit status."""
    environ = os.environ if environ is None else environ
    project = Project(environ=environ)
    scenario = load_scenario(environ)
    lock = SyncLock(project)
    if not lock.acquire():
        print(BUSY_MESSAGE, flush=True)
        return EXIT_BUSY
    try:
        delay = scenario.get("delay_seconds", 0)
        if delay > 0:
            time.sleep(delay)
        wait_for_release(scenario.get("hold_until"))
        exit_status = scenario.get("exit_status", 0)
        output = scenario.get("output")
        if not scenario.get("skip_documents"):
            refusal = config_refusal(project)
            if refusal:
                print(refusal, flush=True)
                return 1
            built = write_documents(project, scenario, args, exit_status, output or "")
            if output is None:
                school = built["school_state"]
                output = "Fernwhistle stand-in sync (%s, %s): %d courses, %d tasks, generation %s" % (
                    args.run_source, args.sync_mode, len(school["current_courses"]),
                    len(school["action_items"]), built["generation"])
            append_sync_receipt(project, scenario, args, exit_status)
        if output:
            sys.stdout.write(output if output.endswith("\n") else output + "\n")
            sys.stdout.flush()
        return exit_status
    finally:
        lock.release()
