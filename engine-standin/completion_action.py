"""The student's completion marks: `engine.pyc --completion-action`.

The program sends one JSON request on standard input,
{"identity": ..., "action": "complete" | "ignore" | "reopen",
"fingerprint": ...}, and reads nothing back but the exit status. The
stand-in records the mark the way the program reads it at the next load:
a record under the identity in data/task_completion.json (state, source
fingerprint, a revision one above the last, the time, and a copy of the
task so a completed task survives the engine dropping it), and an event in
the same document's "events" for the activity feed.

A mark is refused (status 1, nothing written) when the task is unknown,
when its fingerprint no longer matches what the engine last read (the task
changed since the program showed it), when the task's own rules forbid the
action, or in a read-only project. The scenario key "completion_action"
makes the run fail on purpose; "action_log" records each request; "now"
sets the time the mark is stamped with.
"""

import datetime
import json
import os
import sys

import demo_school
from standin_project import EXIT_BUSY, Project, sync_time, release_sync_lock, wait_for_sync_lock, UsageError, json_bytes, load_scenario, write_bytes_atomically
from store_actions import log_action
from sync_run import writes_enabled

# How long a mark waits for a running sync to let go of the lock.
LOCK_WAIT_SECONDS = 30

STATES = {"complete": "user_completed", "ignore": "ignored", "reopen": "pending"}
EVENT_TYPES = {"complete": "manual_completed", "ignore": "task_ignored", "reopen": "manual_reopened"}
CONFIRMED_STATES = ("verified_completed", "verified_submitted", "not_applicable")


def read_request(stream):
    try:
        request = json.loads(stream.read().decode("utf-8"))
    except (ValueError, UnicodeDecodeError) as error:
        raise UsageError("completion request is not JSON: %s" % error)
    if not isinstance(request, dict):
        raise UsageError("completion request is not a JSON object")
    for key in ("identity", "action", "fingerprint"):
        if not isinstance(request.get(key), str):
            raise UsageError("completion request needs a text %s" % key)
    if not request["identity"]:
        raise UsageError("completion request has an empty identity")
    return request


def check_scenario(scenario):
    options = scenario.get("completion_action", {})
    for key, value in options.items():
        if key != "exit_status" or isinstance(value, bool) or not isinstance(value, int):
            raise UsageError("completion_action scenario: bad key or type: %s" % key)
    return options



def find_task(school, identity):
    for task in school.get("action_items") or []:
        if not isinstance(task, dict):
            continue
        if task.get("completion_identity") == identity or identity in (task.get("completion_aliases") or []):
            return task
    return None


def refusal(message):
    sys.stderr.write("engine stand-in: completion not saved: %s\n" % message)
    return 1


def record_mark(project, request, now):
    """Writes the mark; returns the exit status."""
    identity, action = request["identity"], request["action"]
    if action not in STATES:
        return refusal("unknown action " + action)
    document = project.read_json("task_completion.json") or {}
    if document.get("owner") not in (None, demo_school.OWNER):
        return refusal("completion records of another owner")
    records = document.get("records") if isinstance(document.get("records"), dict) else {}
    previous = records.get(identity) if isinstance(records.get(identity), dict) else {}
    school = project.read_json("school_state.json") or {}
    task = find_task(school, identity)
    if task is None:
        task = previous.get("task") if isinstance(previous.get("task"), dict) else None
        if task is None:
            return refusal("unknown task " + identity)
    if task.get("completion_source_fingerprint", "") != request["fingerprint"]:
        return refusal("the task changed since it was shown")
    if task.get("completion_state") in CONFIRMED_STATES:
        return refusal("a confirmed state is not the student's to change")
    if task.get("manual_completion_allowed") is not True:
        allowed = action == "ignore" or (action == "reopen" and previous.get("state") == "ignored")
        if not allowed:
            return refusal("the task does not take manual marks")

    revision = previous.get("revision") if isinstance(previous.get("revision"), int) else 0
    task_revision = task.get("completion_record_revision")
    if isinstance(task_revision, int) and not isinstance(task_revision, bool):
        revision = max(revision, task_revision)
    revision += 1
    stamp = now.strftime("%Y-%m-%dT%H:%M:%SZ")
    copy = {key: value for key, value in task.items()
            if key not in ("completion_state", "completion_method", "completion_completed_at")}
    records[identity] = {
        "state": STATES[action],
        "resolved_state": "",
        "source_fingerprint": request["fingerprint"],
        "revision": revision,
        "updated_at": stamp,
        "task": copy,
    }
    events = document.get("events") if isinstance(document.get("events"), list) else []
    events.append({
        "type": EVENT_TYPES[action],
        "event_key": "completion:%s:%d" % (identity, revision),
        "time": stamp,
        "course": task.get("course_code", ""),
        "task": task.get("title", ""),
        "item_identity": identity,
    })
    document["owner"] = demo_school.OWNER
    document["records"] = records
    document["events"] = events
    document.setdefault("hidden_courses", {})
    write_bytes_atomically(project.document_path("task_completion.json"), json_bytes(document))
    return 0


def run(argv, environ=None, stdin=None):
    environ = os.environ if environ is None else environ
    if argv[1:]:
        raise UsageError("--completion-action takes no further arguments")
    project = Project(environ=environ)
    scenario = load_scenario(environ)
    options = check_scenario(scenario)
    request = read_request(stdin if stdin is not None else sys.stdin.buffer)
    log_action(project, scenario, "completion-action", request)
    if options.get("exit_status", 0) != 0:
        sys.stderr.write("engine stand-in: completion not saved (scenario)\n")
        return options["exit_status"]
    config = project.read_json("config.json")
    if config is None or not writes_enabled(config):
        return refusal("read-only or unconfigured project")
    fd = wait_for_sync_lock(project, LOCK_WAIT_SECONDS)
    if fd is None:
        sys.stderr.write("engine stand-in: completion not saved: a sync holds the lock\n")
        return EXIT_BUSY
    try:
        return record_mark(project, request, sync_time(scenario))
    finally:
        release_sync_lock(fd)
