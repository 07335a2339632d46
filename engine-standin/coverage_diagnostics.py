"""--rebuild-coverage-diagnostics: the technical coverage report.

Rebuilds data/coverage_diagnostics.json and one detail document per source
under data/coverage_diagnostics_details/ from the source coverage that the
last sync recorded in sync_status.json (or, before any sync, from the demo
semester of today). A sync writes the same report from its own coverage. The detail documents are written first and the summary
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


# Sources the demo school's courses also lead to, beyond the ones the sync
# reads. They give the report every kind of row: each state, roles the
# program knows and one it does not, no roles at all, a source never checked.
# Each course takes two of them in turn.
EXTRA_SOURCES = [
    {"key": "forum", "name": "Piazza 课程讨论区", "types": ["COMMUNICATION"], "state": "covered_by_generic_reader",
     "reason": "讨论区公告由通用读取器监控", "checked": True},
    {"key": "publisher", "name": "教材出版社网站", "types": ["CONTENT_SOURCE", "ENRICHMENT"], "state": "unsupported",
     "reason": "出版社网站暂无读取方式", "checked": False},
    {"key": "exam-notice", "name": "期末考试安排", "types": ["EXAM_NOTICE"], "state": "not_published",
     "reason": "教务处尚未发布本学期考试安排", "checked": True},
    {"key": "lab", "name": "实验报告提交系统", "types": ["TASK_CRITICAL"], "state": "not_connected",
     "reason": "需要学生本人连接后才能读取", "checked": True},
    {"key": "recordings", "name": "课堂录像", "types": [], "state": "archived",
     "reason": "录像平台只保存往期内容", "checked": False},
    {"key": "office-hours", "name": "助教答疑日历", "types": ["ENRICHMENT", "UNKNOWN"], "state": "stale",
     "reason": "日历超过一周没有更新", "checked": True},
    {"key": "quiz-bank", "name": "课堂小测题库", "types": ["GRADE_SOURCE"], "state": "covered_by_fallback",
     "reason": "成绩由 Canvas 成绩册代为确认", "checked": True},
    {"key": "survey", "name": "课程问卷", "types": ["UNKNOWN"], "state": "unknown",
     "reason": "尚不确定问卷是否计分", "checked": True},
    {"key": "library", "name": "图书馆课程资料", "types": ["CONTENT_SOURCE"], "state": "not_applicable",
     "reason": "本课程不使用图书馆指定资料", "checked": True},
    {"key": "homework-portal", "name": "作业门户", "types": ["TASK_CRITICAL", "GRADE_SOURCE"],
     "state": "connected_but_partial", "reason": "已连接，部分作业截止时间待核验", "checked": True},
]
# How much evidence the engine holds for a course's Canvas source; the
# detail file carries an excerpt of it.
CANVAS_EVIDENCE_TOTAL = 40


def canvas_evidence(course_code, base_url):
    """An excerpt of a Canvas source's evidence: assignment pages, among them
    addresses the program must not offer as links (plain http, an upper-case
    scheme, a user part)."""
    host_and_path = base_url.split("://", 1)[-1]
    items = []
    for week in range(1, 11):
        page = "assignments/%d" % (1000 + week)
        items.append({
            "kind": "assignment_page",
            "quote": "%s 第 %d 周作业页面列出截止时间与提交方式。" % (course_code, week),
            "source_title": "Week %d assignment" % week,
            "source_url": "%s/%s" % (base_url, page),
            "page": page,
        })
    items[7]["source_url"] = "http://%s/%s" % (host_and_path, items[7]["page"])
    items[8]["source_url"] = "HTTPS://%s/%s" % (host_and_path, items[8]["page"])
    items[9]["source_url"] = "https://student@%s/%s" % (host_and_path, items[9]["page"])
    return items


def source_record(course_id, course_code, source, checked_at):
    source_id = text(source.get("source_id"), 160) or text(source.get("id"), 160) or "unknown"
    task_state = text(source.get("task_state"), 64) or "unknown"
    state = text(source.get("state"), 64) or task_state
    platform = source.get("source", "")
    recorded_types = source.get("types")
    if isinstance(recorded_types, list) and all(isinstance(item, str) for item in recorded_types):
        types = [item[:40] for item in recorded_types[:8]]
    else:
        types = ["TASK_CRITICAL"] if source.get("task_relevant") else []
        if platform in ("canvas", "Gradescope", "WeBWorK", "Mathmatize"):
            types.append("GRADE_SOURCE")
    title = text(source.get("display_name"), 300)
    dates = [day for day in source.get("mentioned_due_dates", []) if isinstance(day, str)]
    recorded = [item for item in source.get("evidence", []) if isinstance(item, dict)]
    evidence = [{
        "kind": "course_evidence",
        "quote": text(item.get("quote"), 900),
        "source_title": text(item.get("source_title"), 300) or title,
        "source_url": text(item.get("source_url"), 300),
        "page": "",
    } for item in recorded] + [{
        "kind": "task_source_state",
        "quote": text(source.get("reason"), 900),
        "source_title": title,
        "source_url": "",
        "page": "",
    }] + [{
        "kind": "mentioned_due_date",
        "quote": day,
        "source_title": title,
        "source_url": "",
        "page": "",
    } for day in dates]
    total = len(evidence)
    fallback = ""
    if platform == "canvas":
        first_url = next((item["source_url"] for item in evidence if item["source_url"]), "")
        base_url = first_url.split("/assignments", 1)[0] if first_url else "https://canvas.demo.edu/courses/%s" % course_id
        evidence += canvas_evidence(course_code, base_url)
        total = CANVAS_EVIDENCE_TOTAL
    elif source.get("external") and state == "authentication_required":
        fallback = "登录过期期间，Canvas 作业页面仍列出该平台作业的截止日期。"
    summary = {
        "id": source_id,
        "name": text(source.get("display_name"), 120) or source_id[:120],
        "types": types,
        "state": state,
        "task_state": task_state,
        "grade_state": text(source.get("connection_state"), 64),
        "reason": text(source.get("reason"), 280),
        "last_checked_at": checked_at,
        "evidence_count": total,
        "detail_key": detail_key(course_id, source_id),
    }
    detail = {
        "evidence": evidence[:100],
        "evidence_total": total,
        "fields": [
            {"name": "connection_state", "value": text(source.get("connection_state"), 500)},
            {"name": "task_requirement_scope", "value": text(source.get("task_requirement_scope"), 500)},
        ],
        "fallback": fallback,
    }
    return summary, detail


def extra_record(course_id, course_code, template, checked_at):
    source_id = "%s-%s" % (template["key"], course_id)
    summary = {
        "id": source_id,
        "name": template["name"],
        "types": template["types"],
        "state": template["state"],
        "task_state": template["state"],
        "grade_state": "",
        "reason": template["reason"],
        "last_checked_at": checked_at if template["checked"] else "",
        "evidence_count": 1,
        "detail_key": detail_key(course_id, source_id),
    }
    detail = {
        "evidence": [{
            "kind": "syllabus_mention",
            "quote": "%s 的课程大纲提到%s。" % (course_code, template["name"]),
            "source_title": "Syllabus",
            "source_url": "",
            "page": "",
        }],
        "evidence_total": 1,
        "fields": [{"name": "discovered_from", "value": "syllabus"}],
        "fallback": "",
    }
    return summary, detail


def build_report(coverage, now):
    checked_at = iso_utc(now)
    courses, details = [], {}
    for index, entry in enumerate(coverage.get("courses", [])[:MAX_COURSES]):
        if not isinstance(entry, dict):
            continue
        course_id = entry.get("course_id")
        course_code = text(entry.get("course_code"), 100)
        sources = []
        records = [source_record(course_id, course_code, source, checked_at)
                   for source in (entry.get("academic_sources") or []) if isinstance(source, dict)]
        records += [extra_record(course_id, course_code, EXTRA_SOURCES[(2 * index + turn) % len(EXTRA_SOURCES)],
                                 checked_at) for turn in range(2)]
        for summary, detail in records[:MAX_SOURCES]:
            if any(existing["id"] == summary["id"] for existing in sources):
                continue
            sources.append(summary)
            details[summary["detail_key"]] = detail
        connected = all(source["grade_state"] in ("connected", "") for source in sources)
        courses.append({
            "id": str(course_id),
            "name": course_code,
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
