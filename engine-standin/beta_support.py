"""Stand-in for the engine's first-connection module.

The program runs it once, when the student connects a school's Canvas for
the first time:

    Runtime/bin/python3 -B -s engine/beta_support.pyc

with FERNWHISTLE_HOME naming the project folder (the working directory is
not set), one JSON request on standard input,

    {"url": "https://canvas.school.edu", "token": "<the student's token>"}

and standard error sent to the null device. While it works it writes the
stage it is in to data/setup_progress.json ({"message": <stage>}); the
program shows that text. It answers with one JSON object on standard output:
{"success": true, ...} with status 0, or {"success": false, "error": <text>}
with status 1.

No Canvas is contacted: a successful connection stores the token under
secrets/canvas_token (mode 0600 from creation), writes the demo school's
first document set exactly as a sync does, and last the configuration, whose
"setup_complete" is what makes the program treat the project as set up. The
token is never printed, logged or written anywhere else.
"""

import json
import os
import sys
import time
import types

import demo_school
import sync_run
from standin_project import (EXIT_BUSY, EXIT_USAGE, Project, SyncLock, UsageError, json_bytes, load_scenario,
                             write_bytes_atomically)

STAGES = ("正在验证 Canvas 连接", "正在读取课程", "正在读取课程与任务", "正在整理任务", "正在完成首次同步")

# Refusals a scenario can ask for, and the message each answers with.
REFUSALS = {
    "401": "Canvas 地址或 Token 无效。",
    "network": "网络连接失败，请稍后重试。",
    "silent": "",
}

# Keys of the scenario's "beta_support" object and their types.
SCENARIO_KEYS = {
    "refuse": str,
    "error": str,
    "fail": bool,
    "exit_status": int,
    "stage_delay_seconds": (int, float),
    "reply": str,
}

SCAN_DAYS = 21


def setup_scenario(scenario):
    """The "beta_support" part of the scenario, checked like the rest of it."""
    options = scenario.get("beta_support", {})
    if not isinstance(options, dict):
        raise UsageError("scenario key beta_support must be an object")
    for key, value in options.items():
        expected = SCENARIO_KEYS.get(key)
        if expected is None:
            raise UsageError("unknown beta_support scenario key: " + key)
        if isinstance(value, bool) and expected is not bool:
            raise UsageError("beta_support scenario key %s has the wrong type" % key)
        if not isinstance(value, expected):
            raise UsageError("beta_support scenario key %s has the wrong type" % key)
    if "refuse" in options and options["refuse"] not in REFUSALS:
        raise UsageError("beta_support refuse must be one of " + ", ".join(sorted(REFUSALS)))
    return options


def read_request(stream):
    """The connection request; a usage error when it is not one."""
    try:
        request = json.loads(stream.read().decode("utf-8"))
    except ValueError:
        raise UsageError("the request on standard input is not JSON")
    if not isinstance(request, dict):
        raise UsageError("the request is not a JSON object")
    url = request.get("url")
    token = request.get("token")
    if not isinstance(url, str) or not url.startswith("https://"):
        raise UsageError("the request has no https url")
    if not isinstance(token, str) or not token.strip():
        raise UsageError("the request has no token")
    return url, token


class Progress:
    def __init__(self, project, delay):
        self.path = project.document_path("setup_progress.json")
        self.delay = delay

    def stage(self, message):
        write_bytes_atomically(self.path, json_bytes({"message": message}))
        if self.delay > 0:
            time.sleep(self.delay)


def reply(value, exit_status):
    sys.stdout.write(json.dumps(value, ensure_ascii=False, sort_keys=True) + "\n")
    sys.stdout.flush()
    return exit_status


def write_setup(project, scenario, url, token):
    """Token, documents, configuration, in that order: the configuration's
    setup_complete is the last thing written, so a load that runs in the
    middle never sees a set-up project without its documents."""
    secrets = project.ensure_folder("secrets")
    os.chmod(secrets, 0o700)
    write_bytes_atomically(os.path.join(secrets, "canvas_token"), token.encode("utf-8"))

    args = types.SimpleNamespace(run_source="setup", sync_mode="full")
    built = sync_run.write_documents(project, scenario, args, 0, "")
    courses = built["school_state"]["current_courses"]

    config = project.read_json("config.json") or {}
    config.update({
        "setup_complete": True,
        "canvas_base_url": url,
        "user_name": "Demo Student 演示学生",
        "product_name": "Fernwhistle",
        "scan_days": SCAN_DAYS,
        "expected_current_courses": [course["course_code"] for course in courses],
    })
    write_bytes_atomically(project.path("config.json"), json_bytes(config))
    return {"success": True, "canvas_base_url": url, "course_count": len(courses),
            "task_count": len(built["school_state"]["action_items"]), "engine": "fernwhistle-standin",
            "school_name": built["school_state"]["school_name"], "owner": demo_school.OWNER}


def connect(environ, stdin):
    project = Project(environ=environ)
    scenario = load_scenario(environ)
    options = setup_scenario(scenario)
    url, token = read_request(stdin)
    progress = Progress(project, options.get("stage_delay_seconds", 0))
    exit_status = options.get("exit_status")

    progress.stage(STAGES[0])
    if options.get("fail"):
        sys.stderr.write("beta_support stand-in: simulated engine failure\n")
        return 1 if exit_status is None else exit_status
    if "refuse" in options or "error" in options:
        message = options.get("error", REFUSALS.get(options.get("refuse"), ""))
        return reply({"success": False, "error": message}, 1 if exit_status is None else exit_status)

    lock = SyncLock(project)
    if not lock.acquire():
        return reply({"success": False, "error": sync_run.BUSY_MESSAGE}, EXIT_BUSY)
    try:
        for message in STAGES[1:]:
            progress.stage(message)
        answer = write_setup(project, scenario, url, token)
    finally:
        lock.release()
    if "reply" in options:
        sys.stdout.write(options["reply"])
        sys.stdout.flush()
        return 0 if exit_status is None else exit_status
    return reply(answer, 0 if exit_status is None else exit_status)


def main():
    try:
        return connect(os.environ, sys.stdin.buffer)
    except UsageError as error:
        sys.stderr.write("beta_support stand-in: %s\n" % error)
        return EXIT_USAGE


if __name__ == "__main__":
    sys.exit(main())
