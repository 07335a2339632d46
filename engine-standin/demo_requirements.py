"""The demo school's isolated requirement root, and the switch that shows it.

    engine.pyc --write-demo-requirements

run in the project folder (FERNWHISTLE_HOME), after a demo sync. Writes the
root under <project>/requirement_demo/ as the engine leaves one: the
isolated requirement profile, the saved reads it names (each pinned in the
output), and the output with its candidates, course and linked-body
coverage, saved source reviews, a saved relation display and platform page
observations. Then it turns requirement candidates on in config.json and
binds the root by its profile digest, so the Courses page opens with the
requirement section. Everything is dated relative to the project's today.
"""

import datetime
import hashlib
import json
import os

from standin_project import (Project, UsageError, happened_by, json_bytes, load_scenario, sync_time, today_for,
                             write_bytes_atomically)

ROOT_FOLDER = "requirement_demo"
COURSE_ID = "41021"
COURSE_CODE = "MATH 221"
SYLLABUS_URL = "https://canvas.demo-university.example/courses/41021/assignments/syllabus"
ANNOUNCEMENT_READ = "reads/announcement.json"
COVERAGE_READ = "inputs/course_coverage.json"


def _iso(moment):
    return moment.strftime("%Y-%m-%dT%H:%M:%SZ")


def _candidate(ident, name, excerpt, location, due_quote=None):
    item = {
        "id": ident,
        "candidate_id": ident,
        "course_id": COURSE_ID,
        "name": name,
        "kind_candidate": "COURSE_ACTION",
        "verification_state": "NEEDS_CONFIRMATION",
        "mandatory": False,
        "source_url": SYLLABUS_URL,
        "evidence": [{
            "source_id": "ann-1", "version": "v1", "evidence_id": "ev-" + ident, "location_id": location,
            "field": "requirement", "relation_type": "DIRECT", "excerpt": excerpt,
        }],
    }
    if due_quote:
        item["source_period_candidates"] = [{
            "id": "period-" + ident, "candidate_id": ident, "role": "SOURCE_DUE_DATE",
            "course_id": COURSE_ID, "evidence_id": "ev-" + ident, "location_id": location, "version": "v1",
            "raw_quote": due_quote, "formal_task_permission": False, "personal_state": "UNKNOWN",
            "projection_origin": "AUTOMATIC_LOCATED_MODEL_CANDIDATE",
        }]
    return item


def build_root(now):
    """The profile, the reads by relative path, and the output (unpinned)."""
    read_at = _iso(now - datetime.timedelta(days=1))
    profile = {
        "contract": "isolated-requirement-app-profile-1",
        "isolated": True,
        "profile_id": "demo-requirements-1",
        "user": "standin-demo-student",
        "courses": [COURSE_ID],
        "sources": [{"record_read": ANNOUNCEMENT_READ}],
        "coverage_read": COVERAGE_READ,
    }
    announcement = (
        "Week 3: submit the problem set reflection before Friday's lecture, "
        "and bring one worked example to the review session.")
    coverage = [{
        "course_id": COURSE_ID, "course_code": COURSE_CODE, "basis": "SAVED_EVIDENCE",
        "current_state": "NOT_CHECKED", "state": "PARTIAL", "checked_at": read_at,
        "summary": "课程公告已读取；教学大纲的附件尚未核实。",
        "surfaces": [{"label": "课程公告", "state": "CHECKED"}, {"label": "教学大纲附件", "state": "UNKNOWN"}],
        "source_url": SYLLABUS_URL,
    }]
    reads = {
        ANNOUNCEMENT_READ: {"source_id": "ann-1", "title": "Week 3 announcement", "read_at": read_at},
        COVERAGE_READ: {"contract": "isolated-course-coverage-1", "courses": coverage},
    }
    health = {
        "source_id": "ann-1", "content_version": "v1", "last_successful_at": read_at,
        "freshness_threshold_seconds": 604800, "read_status": "SUCCESS_WITH_CONTENT", "fresh": True,
    }
    review = {
        "id": "asr-1", "name": "Week 3 announcement", "kind": "ANNOUNCEMENT", "course_id": COURSE_ID,
        "source_id": "ann-1", "source_version": "v1", "evidence_id": "ev-cand-1", "location_id": "loc-1",
        "excerpt": announcement, "projection_origin": "AUTOMATIC_ALL_LOCATED_BLOCKS",
        "formal_task_permission": False, "personal_state": "UNKNOWN", "observed_at": read_at, "fresh": True,
    }
    output = {
        "contract": "isolated-requirement-app-1",
        "mode": "ISOLATED_CANDIDATE_ONLY",
        "profile_id": profile["profile_id"],
        "user": profile["user"],
        "courses": [COURSE_ID],
        "formal_task_permission": False,
        "cannot_assert_all_clear": True,
        "display_timezone": "Asia/Shanghai",
        "display_reference_time": _iso(now),
        "automatic_source_reviews": [review],
        "source_health": [health],
        "course_coverage": coverage,
        "linked_source_coverage": [{
            "linked_url": SYLLABUS_URL + "/attachment.pdf", "course_id": COURSE_ID,
            "link_label": "Syllabus attachment", "state": "UNREAD_LINKED_BODY",
            "source_id": "ann-1", "parent_source_url": SYLLABUS_URL, "parent_version": "v1",
            "parent_observed_at": read_at, "location_ids": ["loc-2"],
        }],
        "gaps": [],
        "items": [
            _candidate("cand-1", "Problem set reflection", "submit the problem set reflection before Friday's lecture",
                       "loc-1", "before Friday's lecture"),
            _candidate("cand-2", "Worked example for the review session",
                       "bring one worked example to the review session", "loc-1"),
        ],
        "saved_source_reviews": [],
        "source_observations": [],
    }
    return profile, reads, output


def write_root(project_path, now):
    """Writes the root and returns (root, profile digest)."""
    root = os.path.join(os.path.realpath(project_path), ROOT_FOLDER)
    profile, reads, output = build_root(now)
    profile["root"] = root
    profile_bytes = json.dumps(profile, ensure_ascii=False, indent=2).encode("utf-8")
    write_bytes_atomically(os.path.join(root, "isolated_requirement_profile.json"), profile_bytes)
    pins = {}
    for relative, value in sorted(reads.items()):
        data = json.dumps(value, ensure_ascii=False, indent=2).encode("utf-8")
        write_bytes_atomically(os.path.join(root, relative), data)
        pins[relative] = hashlib.sha256(data).hexdigest()
    digest = hashlib.sha256(profile_bytes).hexdigest()
    output["profile_sha256"] = digest
    output["input_fingerprints"] = pins
    write_bytes_atomically(os.path.join(root, "outputs", "isolated_requirements.json"),
                           json.dumps(output, ensure_ascii=False, indent=2).encode("utf-8"))
    return root, digest


def run(argv, environ=None):
    environ = os.environ if environ is None else environ
    if argv != ["--write-demo-requirements"]:
        raise UsageError("--write-demo-requirements takes no values")
    project = Project(environ=environ)
    config = project.read_json("config.json")
    if not isinstance(config, dict):
        raise UsageError("the project has no readable config.json")
    # Noon of the demo's today, or the clock if that is earlier: the reads
    # lie a day before it.
    scenario = load_scenario(environ)
    today = today_for(project, scenario)
    noon = datetime.datetime.combine(today, datetime.time(12, 0), tzinfo=datetime.timezone.utc)
    now = happened_by(noon, today, project.timezone(), sync_time(scenario)).astimezone(datetime.timezone.utc)
    root, digest = write_root(project.root, now)
    config.update({
        "requirement_candidates_enabled": True,
        "requirement_candidate_root": root,
        "requirement_candidate_profile_sha256": digest,
    })
    write_bytes_atomically(project.document_path("config.json"), json_bytes(config))
    return 0
