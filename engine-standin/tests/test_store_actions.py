"""The stand-in's store actions: course visibility, the grade score import
and the session week, as the program calls them."""

import json
import os
import subprocess
import time
import unittest

from test_standin_engine import BUNDLE, ENGINE, PYTHON, RESOURCES, TODAY, ZONE, Project


def engine_environment(project, scenario=None):
    env = {key: value for key, value in os.environ.items() if not key.startswith(("PYTHON", "FERNWHISTLE_"))}
    env.update({
        "PYTHONHOME": os.path.join(RESOURCES, "Runtime"),
        "PYTHONPATH": os.path.join(RESOURCES, "engine"),
        "PYTHONNOUSERSITE": "1",
        "PYTHONDONTWRITEBYTECODE": "1",
        "FERNWHISTLE_HOME": project.root,
        "FERNWHISTLE_TIMEZONE": ZONE,
        "FERNWHISTLE_STANDIN_TODAY": TODAY,
    })
    if scenario is not None:
        env["FERNWHISTLE_STANDIN_SCENARIO"] = project.scenario(scenario)
    return env


def act(project, flag, request, scenario=None):
    payload = request if isinstance(request, str) else json.dumps(request)
    return subprocess.run([PYTHON, "-B", "-s", ENGINE, flag], cwd=project.root, env=engine_environment(project, scenario),
                          input=payload, capture_output=True, text=True, timeout=60)


@unittest.skipUnless(BUNDLE, "FERNWHISTLE_BUNDLE_DIR must name a built bundle")
class StoreActionsTest(unittest.TestCase):

    def synced_project(self, scenario=None):
        project = Project(self)
        result = project.run(today=TODAY, scenario=scenario)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return project

    def test_a_hidden_course_survives_the_next_sync(self):
        project = self.synced_project()
        course = project.data("school_state.json")["current_courses"][0]["canvas_course_id"]
        result = act(project, "--course-visibility", {"course_id": course, "hidden": True})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(str(course), project.data("task_completion.json")["hidden_courses"])
        project.run(today=TODAY)
        self.assertIn(str(course), project.data("task_completion.json")["hidden_courses"])
        act(project, "--course-visibility", {"course_id": course, "hidden": False})
        self.assertNotIn(str(course), project.data("task_completion.json")["hidden_courses"])

    def test_malformed_requests_are_usage_errors(self):
        project = self.synced_project()
        for flag, request in (("--course-visibility", {"course_id": "7", "hidden": True}),
                              ("--course-visibility", "not json"),
                              ("--external-source-action", {"id": "x", "action": "connect", "content": ""}),
                              ("--session-week", {"date": "2026-13-01"})):
            with self.subTest(flag=flag, request=request):
                self.assertEqual(act(project, flag, request).returncode, 2)

    def test_the_import_keeps_candidates_that_never_count(self):
        project = self.synced_project()
        result = act(project, "--external-source-action",
                     {"id": "c1", "action": "import_csv", "content": "title,score,points_possible\nQuiz,8,10\n"})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), "已保存 1 条导入候选，未计入总评。")
        candidate = project.data("grade_import_candidates.json")["candidates"]["c1"][0]
        self.assertEqual((candidate["title"], candidate["score"], candidate["counts_toward_grade"]), ("Quiz", 8.0, False))
        refused = act(project, "--external-source-action",
                      {"id": "c1", "action": "import_csv", "content": "title,score,points_possible\nQuiz,eight,10\n"})
        self.assertEqual(refused.returncode, 1)

    def test_connection_actions_edit_only_the_named_connections(self):
        project = self.synced_project()
        registry = project.data("external_grade_state.json")
        gradescope = [c for c in registry["connections"] if c["source_platform"] == "Gradescope"]
        self.assertTrue(gradescope)
        generic = {"id": "generic-1", "source_platform": "Piazza", "reader_kind": "generic", "credential_id": "g-main",
                   "password_credential_id": "password.0E8D2A9C-1111-4222-8333-944455556666",
                   "saved_login": {"attempt_blocked": True}, "state": "connected"}
        registry["connections"].append(generic)
        project.write("data/external_grade_state.json", registry)

        def connection(identifier):
            return next(c for c in project.data("external_grade_state.json")["connections"] if c["id"] == identifier)

        wrong = act(project, "--external-source-action",
                    {"action": "prepare_forget_login", "id": "generic-1", "credential_id": "g-main",
                     "password_credential_id": "password.other"})
        self.assertEqual(wrong.returncode, 1)
        self.assertEqual(connection("generic-1")["saved_login"], {"attempt_blocked": True})
        for action in ("prepare_forget_login", "forget_login_metadata"):
            result = act(project, "--external-source-action",
                         {"action": action, "id": "generic-1", "credential_id": "g-main",
                          "password_credential_id": generic["password_credential_id"]})
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(result.stdout.strip())
        self.assertNotIn("password_credential_id", connection("generic-1"))
        self.assertNotIn("saved_login", connection("generic-1"))

        first = gradescope[0]
        for action in ("prepare_disconnect", "disconnect_platform"):
            result = act(project, "--external-source-action",
                         {"action": action, "id": first["id"], "credential_id": first["credential_id"]})
            self.assertEqual(result.returncode, 0, result.stderr)
        for record in gradescope:
            self.assertEqual((connection(record["id"])["state"], connection(record["id"])["credential_id"]),
                             ("not_connected", ""))
        self.assertEqual(connection("generic-1")["state"], "connected")
        # A read-only project changes nothing.
        config = json.loads(open(project.path("config.json"), encoding="utf-8").read())
        config["daily_writes_enabled"] = False
        project.write("config.json", config)
        refused = act(project, "--external-source-action",
                      {"action": "disconnect_platform", "id": "generic-1", "credential_id": "g-main"})
        self.assertEqual(refused.returncode, 1)
        self.assertEqual(connection("generic-1")["state"], "connected")

    def test_a_sign_in_and_its_check_go_through_the_registry(self):
        project = self.synced_project()
        registry = project.data("external_grade_state.json")
        webwork = next(c for c in registry["connections"] if c["source_platform"] == "WeBWorK")
        webwork["credential_id"] = "old"

        project.write("data/external_grade_state.json", registry)

        def connection():
            return next(c for c in project.data("external_grade_state.json")["connections"]
                        if c["id"] == webwork["id"])

        def run(request):
            result = act(project, "--external-source-action", dict(request, id=webwork["id"]))
            self.assertEqual(len(result.stdout.strip().splitlines()), 1, result.stdout + result.stderr)
            return result.returncode

        self.assertEqual(run({"action": "begin_connection", "credential_id": "NEW-0"}), 0)
        self.assertEqual(connection()["retired_credential_ids"], ["old"])
        self.assertEqual(connection()["state"], "connecting")
        # A closed window ends the attempt: the record reads as it did.
        self.assertEqual(run({"action": "connection_failure", "credential_id": "NEW-0", "reason": "cancelled"}), 0)
        self.assertEqual((connection()["state"], connection()["last_error"]), ("connected", "cancelled"))
        self.assertEqual(run({"action": "begin_connection", "credential_id": "NEW"}), 0)
        self.assertEqual(connection()["retired_credential_ids"], ["old"])
        # A confirmation without the student's account confirmed is refused.
        self.assertEqual(act(project, "--external-source-action",
                             {"action": "connect_verified", "id": webwork["id"], "credential_id": "NEW",
                              "observation": {}}).returncode, 1)
        self.assertEqual(run({"action": "connect_verified", "credential_id": "NEW", "observation": {"page": 1},
                              "confirmed_student_account": True, "confirmed_read_only_source": False}), 0)
        after = connection()
        self.assertEqual((after["state"], after["credential_id"], after["automatic_connection"]),
                         ("connected", "NEW", True))
        self.assertEqual(run({"action": "connection_failure", "credential_id": "NEW",
                              "reason": "authentication_required"}), 0)
        self.assertEqual(connection()["state"], "expired")
        self.assertEqual(run({"action": "check_result", "credential_id": "NEW", "observation": {},
                              "explicit_recovery": True}), 0)
        self.assertEqual(connection()["state"], "connected")
        self.assertEqual(run({"action": "save_login_metadata", "credential_id": "NEW",
                              "password_credential_id": "password.A", "explicit_consent": True,
                              "login_origin": "https://x", "login_url": "https://x/l", "action_url": "https://x/a"}), 0)
        self.assertEqual(connection()["password_credential_id"], "password.A")
        for action in ("prepare_generic", "generic_snapshot_result", "generic_probe_result", "match_courses",
                       "claim_saved_login", "connect_generic_public"):
            result = act(project, "--external-source-action",
                         {"action": action, "id": webwork["id"], "credential_id": "NEW", "observation": {},
                          "identity_probe": {}, "confirmed_read_only_source": True})
            self.assertIn(result.returncode, (0, 1), result.stderr)
            self.assertNotIn("Traceback", result.stderr)

    def test_a_closed_sign_in_undoes_only_its_own_connection(self):
        project = self.synced_project()
        registry = project.data("external_grade_state.json")
        webwork = next(c for c in registry["connections"] if c["source_platform"] == "WeBWorK")
        webwork.update({"credential_id": "old", "state": "expired", "automatic_connection": False})
        webwork.pop("password_credential_id", None)
        project.write("data/external_grade_state.json", registry)
        before = dict(webwork)

        def connection():
            return next(c for c in project.data("external_grade_state.json")["connections"]
                        if c["id"] == webwork["id"])

        def run(action, credential, **keys):
            request = dict(keys, action=action, id=webwork["id"], credential_id=credential)
            return act(project, "--external-source-action", request).returncode

        def cancel(credential):
            return run("connection_failure", credential, reason="cancelled")

        verified = {"observation": {"page": 1}, "confirmed_student_account": True}
        consented = {"password_credential_id": "password.A", "explicit_consent": True, "login_origin": "https://x"}

        # The student closed the window while the engine connected the
        # sign-in (and recorded its password): the cancel puts back the
        # record as it was before the sign-in.
        self.assertEqual(run("begin_connection", "NEW-1"), 0)
        self.assertEqual(run("connect_verified", "NEW-1", **verified), 0)
        self.assertEqual(run("save_login_metadata", "NEW-1", **consented), 0)
        self.assertEqual(cancel("NEW-1"), 0)
        self.assertEqual(connection(), dict(before, retired_credential_ids=["old"], last_error="cancelled"))
        # Steps of that sign-in still at work when it was cancelled (an
        # engine run that outlived the program) answer late: refused, they
        # change nothing.
        for action, keys in (("begin_connection", {}), ("connect_verified", verified),
                             ("save_login_metadata", consented)):
            self.assertEqual(run(action, "NEW-1", **keys), 1, action)
        self.assertEqual(connection(), dict(before, retired_credential_ids=["old"], last_error="cancelled"))

        # A second sign-in begun meanwhile keeps its "connecting" against
        # the first one's late words, and connects under its own credential.
        self.assertEqual(run("begin_connection", "NEW-2"), 0)
        self.assertEqual(run("begin_connection", "NEW-3"), 0)
        self.assertEqual(cancel("NEW-2"), 0)
        self.assertEqual(run("connection_failure", "NEW-2", reason="authentication_required"), 0)
        self.assertEqual(run("connect_verified", "NEW-2", **verified), 1)
        self.assertEqual((connection()["state"], connection()["pending_credential_id"]), ("connecting", "NEW-3"))
        # A check of the current credential meanwhile changes the state the
        # sign-in would put back, not the sign-in.
        self.assertEqual(run("connection_failure", "old", reason="authentication_required"), 0)
        self.assertEqual((connection()["state"], connection()["state_before_connection"]), ("connecting", "expired"))
        self.assertEqual(run("connect_verified", "NEW-3", **verified), 0)
        self.assertEqual((connection()["state"], connection()["credential_id"]), ("connected", "NEW-3"))
        # Neither a cancel of another credential nor one after a later check
        # undoes that connection.
        self.assertEqual(cancel("NEW-2"), 0)
        self.assertEqual(run("check_result", "NEW-3", observation={}, explicit_recovery=False), 0)
        self.assertEqual(cancel("NEW-3"), 0)
        self.assertEqual((connection()["state"], connection()["credential_id"]), ("connected", "NEW-3"))

    def test_a_held_action_acts_only_once_released(self):
        project = self.synced_project()
        webwork = next(c for c in project.data("external_grade_state.json")["connections"]
                       if c["source_platform"] == "WeBWorK")
        release = project.path("release-begin")

        def state():
            return next(c for c in project.data("external_grade_state.json")["connections"]
                        if c["id"] == webwork["id"]).get("state")

        held = subprocess.Popen([PYTHON, "-B", "-s", ENGINE, "--external-source-action"], cwd=project.root,
                                env=engine_environment(project, {"external_source_action":
                                                                 {"hold": {"begin_connection": release}}}),
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        held.stdin.write(json.dumps({"action": "begin_connection", "id": webwork["id"], "credential_id": "N"}))
        held.stdin.close()
        # Its wait is announced by a file: no guess at how long it takes.
        while not os.path.exists(release + ".waiting"):
            self.assertIsNone(held.poll(), "the held action ended before its release")
            time.sleep(0.02)
        self.assertIsNone(held.poll())
        self.assertNotEqual(state(), "connecting")
        open(release, "wb").close()
        self.assertEqual(held.wait(timeout=60), 0)
        self.assertEqual(state(), "connecting")

    def test_a_saved_sign_in_is_claimed_only_for_its_own_unblocked_connection(self):
        project = self.synced_project()
        registry = project.data("external_grade_state.json")
        password = "password.0E8D2A9C-1111-4222-8333-944455556666"
        registry["connections"].append({"id": "generic-1", "source_platform": "Piazza", "reader_kind": "generic",
                                        "credential_id": "g-main", "password_credential_id": password,
                                        "saved_login": {"attempt_blocked": False}, "state": "connected"})
        project.write("data/external_grade_state.json", registry)
        before = project.data("external_grade_state.json")
        claim = {"action": "claim_saved_login", "id": "generic-1", "credential_id": "g-main",
                 "password_credential_id": password}
        for changed, status in (({}, 0), ({"password_credential_id": "password.other"}, 1),
                                ({"credential_id": "g-other"}, 1), ({"id": "generic-2"}, 1),
                                ({"password_credential_id": ""}, 1)):
            with self.subTest(changed=changed):
                result = act(project, "--external-source-action", dict(claim, **changed))
                self.assertEqual(result.returncode, status, result.stderr)
        registry = project.data("external_grade_state.json")
        self.assertEqual(registry, before)
        registry["connections"][-1]["saved_login"] = {"attempt_blocked": True}
        project.write("data/external_grade_state.json", registry)
        self.assertEqual(act(project, "--external-source-action", claim).returncode, 1)

    def test_a_session_week_needs_a_confirmed_timetable(self):
        project = self.synced_project()
        reply = json.loads(act(project, "--session-week", {"date": "2026-03-18"}).stdout)
        self.assertIs(reply["available"], False)
        project = self.synced_project(scenario={"timetable": True})
        reply = json.loads(act(project, "--session-week", {"date": "2026-03-18"}).stdout)
        self.assertIs(reply["available"], True)
        self.assertEqual((reply["window_start"], reply["window_end"]), ("2026-03-16", "2026-03-22"))
        self.assertTrue(all("2026-03-16" <= session["date"] <= "2026-03-22" for session in reply["sessions"]))
        self.assertTrue(reply["sessions"])


if __name__ == "__main__":
    unittest.main()
