"""The stand-in's --completion-action: what it records, and when it refuses."""

import json
import os
import subprocess
import unittest

from test_standin_engine import BUNDLE, ENGINE, PYTHON, RESOURCES, TODAY, ZONE, Project


def mark(project, request, scenario=None):
    env = {key: value for key, value in os.environ.items() if not key.startswith(("PYTHON", "FERNWHISTLE_"))}
    env.update({
        "PYTHONHOME": os.path.join(RESOURCES, "Runtime"),
        "PYTHONPATH": os.path.join(RESOURCES, "engine"),
        "PYTHONNOUSERSITE": "1",
        "PYTHONDONTWRITEBYTECODE": "1",
        "FERNWHISTLE_HOME": project.root,
        "FERNWHISTLE_TIMEZONE": ZONE,
    })
    if scenario is not None:
        env["FERNWHISTLE_STANDIN_SCENARIO"] = project.scenario(scenario)
    payload = request if isinstance(request, str) else json.dumps(request)
    return subprocess.run([PYTHON, "-B", "-s", ENGINE, "--completion-action"], cwd=project.root, env=env,
                          input=payload, capture_output=True, text=True, timeout=60)


@unittest.skipUnless(BUNDLE, "FERNWHISTLE_BUNDLE_DIR must name a built bundle")
class CompletionActionTest(unittest.TestCase):

    def synced_project(self):
        project = Project(self)
        result = project.run(today=TODAY)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return project

    def open_task(self, project):
        for task in project.data("school_state.json")["action_items"]:
            if task.get("manual_completion_allowed") is True and not task.get("completion_state"):
                return task
        self.fail("the demo school has no open task")

    def request(self, task, action):
        return {"identity": task["completion_identity"], "action": action,
                "fingerprint": task["completion_source_fingerprint"]}

    def test_marks_are_recorded_with_rising_revisions_and_events(self):
        project = self.synced_project()
        task = self.open_task(project)
        identity = task["completion_identity"]
        for action, state, event in (("complete", "user_completed", "manual_completed"),
                                     ("reopen", "pending", "manual_reopened"),
                                     ("ignore", "ignored", "task_ignored")):
            with self.subTest(action=action):
                result = mark(project, self.request(task, action))
                self.assertEqual(result.returncode, 0, result.stderr)
                document = project.data("task_completion.json")
                record = document["records"][identity]
                self.assertEqual(record["state"], state)
                self.assertEqual(record["source_fingerprint"], task["completion_source_fingerprint"])
                self.assertEqual(record["task"]["title"], task["title"])
                self.assertRegex(record["updated_at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
                last = document["events"][-1]
                self.assertEqual((last["type"], last["item_identity"], last["course"], last["task"]),
                                 (event, identity, task["course_code"], task["title"]))
                self.assertEqual(last["event_key"], "completion:%s:%d" % (identity, record["revision"]))
        self.assertEqual(project.data("task_completion.json")["records"][identity]["revision"], 3)
        # A later sync keeps the student's marks.
        project.run(today=TODAY)
        self.assertEqual(project.data("task_completion.json")["records"][identity]["state"], "ignored")

    def test_refusals_write_nothing(self):
        project = self.synced_project()
        task = self.open_task(project)
        before = project.data("task_completion.json")
        stale = dict(self.request(task, "complete"), fingerprint="old")
        unknown = dict(self.request(task, "complete"), identity="0:unknown")
        cases = [
            (stale, None, 1),
            (unknown, None, 1),
            (self.request(task, "archive"), None, 1),
            (self.request(task, "complete"), {"completion_action": {"exit_status": 1}}, 1),
            (self.request(task, "complete"), {"completion_action": {"exit_status": 75}}, 75),
            (self.request(task, "complete"), {"completion_action": {"fail": True}}, 2),
            ("not json", None, 2),
            ({"identity": "", "action": "complete", "fingerprint": ""}, None, 2),
        ]
        for request, scenario, status in cases:
            with self.subTest(request=request, scenario=scenario):
                result = mark(project, request, scenario)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(project.data("task_completion.json"), before)

    def test_read_only_project_is_refused(self):
        project = self.synced_project()
        task = self.open_task(project)
        project.write("config.json", {"setup_complete": True, "daily_writes_enabled": False})
        result = mark(project, self.request(task, "complete"))
        self.assertEqual(result.returncode, 1)
        self.assertNotIn(task["completion_identity"], project.data("task_completion.json")["records"])


if __name__ == "__main__":
    unittest.main()
