"""--rebuild-coverage-diagnostics: the technical coverage report.

Rebuilds data/coverage_diagnostics.json and one detail document per source
under data/coverage_diagnostics_details/ from the source coverage that the
last sync recorded in sync_status.json (or, before any sync, from the demo
semester of today). The detail documents are written first and the summary
last, so a reader never finds a summary that names a detail not yet there.

The scenario file's "delay_seconds", "exit_status" and "skip_documents"
apply as they do to a sync, so the program's time limit and failure paths
can be exercised.
"""

import datetime
import hashlib
import json
import os
import time

import demo_school
from sync_run import config_refusal
from standin_project import (Project, UsageError, json_bytes, load_scenario, today_for,
                             write_bytes_atomically)

SUMMARY = "coverage_diagnostics.json"
DETAILS = "coverage_diagnostics_details"
READ_ONLY_MESSAGE = "只读项目：未重建覆盖诊断。Read-only project: diagnostics were not rebuilt."
# The reader's bounds (courses per report, sources per course, text lengths).
MAX_COURSES = 64
MAX_SOURCES = 128


def iso_utc(moment):
    return moment.strftime("%Y-%m-%dT%H:%M:%SZ")


def detail_key(course_id, source_id):
    return hashlib.sha256(("%s|%s" % (course_id, source_id)).encode("utf-8")).hexdigest()


def text(value, limit):
    return value[:limit] if isinstance(value, str) else ""


def recorded_coverage(project):
    """The source coverage of the last sync, or None before any sync."""
    status = project.read_json("sync_status.json") or {}
    coverage = status.get("task_source_coverage")
    if isinstance(coverage, dict) and isinstance(coverage.get("courses"), list):
        return coverage
    return None


def source_record(course_id, source, checked_at):
    source_id = text(source.get("source_id"), 160) or "unknown"
    state = text(source.get("task_state"), 64) or "unknown"
    platform = source.get("source", "")
    types = ["TASK_CRITICAL"] if source.get("task_relevant") else []
    if platform in ("canvas", "gradescope", "webwork", "mathmatize"):
        types.append("GRADE_SOURCE")
    dates = [day for day in source.get("mentioned_due_dates", []) if isinstance(day, str)]
    evidence = [{
        "kind": "task_source_state",
        "quote": text(source.get("reason"), 900),
        "source_title": text(source.get("display_name"), 300),
        "source_url": "",
        "page": "",
    }] + [{
        "kind": "mentioned_due_date",
        "quote": day,
        "source_title": text(source.get("display_name"), 300),
        "source_url": "",
        "page": "",
    } for day in dates]
    summary = {
        "id": source_id,
        "name": text(source.get("display_name"), 120) or source_id[:120],
        "types": types,
        "state": state,
        "task_state": state,
        "grade_state": text(source.get("connection_state"), 64),
        "reason": text(source.get("reason"), 280),
        "last_checked_at": checked_at,
        "evidence_count": len(evidence),
        "detail_key": detail_key(course_id, source_id),
    }
    detail = {
        "evidence": evidence[:100],
        "evidence_total": len(evidence),
        "fields": [
            {"name": "connection_state", "value": text(source.get("connection_state"), 500)},
            {"name": "task_requirement_scope", "value": text(source.get("task_requirement_scope"), 500)},
        ],
        "fallback": "",
    }
    return summary, detail


def build_report(coverage, now):
    checked_at = iso_utc(now)
    courses, details = [], {}
    for entry in coverage.get("courses", [])[:MAX_COURSES]:
        if not isinstance(entry, dict):
            continue
        course_id = entry.get("course_id")
        sources = []
        for source in (entry.get("academic_sources") or [])[:MAX_SOURCES]:
            if not isinstance(source, dict):
                continue
            summary, detail = source_record(course_id, source, checked_at)
            if any(existing["id"] == summary["id"] for existing in sources):
                continue
            sources.append(summary)
            details[summary["detail_key"]] = detail
        connected = all(source["grade_state"] in ("connected", "") for source in sources)
        courses.append({
            "id": str(course_id),
            "name": text(entry.get("course_code"), 100),
            "task_coverage": text(entry.get("task_coverage_confidence"), 40) or "UNKNOWN",
            "grade_coverage": "COMPLETE" if connected else "PARTIAL",
            "sources": sources,
        })
    valid_until = coverage.get("valid_until")
    report = {
        "schema_version": 1,
        "checked_at": checked_at,
        "valid_until": text(valid_until, 64) or iso_utc(now + datetime.timedelta(hours=12)),
        "courses": courses,
    }
    # The version names the content, so an unchanged report keeps its version:
    # the time of the check is left out, or two rebuilds a second apart would
    # name the same coverage differently.
    unstamped = [dict(course, sources=[{key: value for key, value in source.items() if key != "last_checked_at"}
                                       for source in course["sources"]])
                 for course in courses]
    content = json.dumps({"courses": unstamped, "details": details}, sort_keys=True, ensure_ascii=False)
    report["version"] = hashlib.sha256(content.encode("utf-8")).hexdigest()
    return report, details


def write_report(project, report, details):
    folder = project.path(os.path.join("data", DETAILS))
    os.makedirs(folder, mode=0o700, exist_ok=True)
    for key, detail in details.items():
        write_bytes_atomically(os.path.join(folder, key + ".json"), json_bytes(detail))
    write_bytes_atomically(project.path(os.path.join("data", SUMMARY)), json_bytes(report))
    # Details of sources that left the report go once the summary no longer names them.
    for name in os.listdir(folder):
        if name.endswith(".json") and name[:-5] not in details:
            try:
                os.unlink(os.path.join(folder, name))
            except OSError:
                pass


def run(argv, environ=None):
    if argv != ["--rebuild-coverage-diagnostics"]:
        raise UsageError("--rebuild-coverage-diagnostics takes no further arguments")
    environ = os.environ if environ is None else environ
    project = Project(environ=environ)
    scenario = load_scenario(environ)
    delay = scenario.get("delay_seconds", 0)
    if delay > 0:
        time.sleep(delay)
    if not scenario.get("skip_documents"):
        refusal = config_refusal(project, READ_ONLY_MESSAGE)
        if refusal:
            print(refusal, flush=True)
            return 1
        now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        coverage = recorded_coverage(project)
        if coverage is None:
            coverage = demo_school.Semester(today_for(project, scenario), project.timezone(), now).coverage()
        report, details = build_report(coverage, now)
        write_report(project, report, details)
    return scenario.get("exit_status", 0)
