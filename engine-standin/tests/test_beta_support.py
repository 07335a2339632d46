"""The stand-in's first-connection module, run from the build's bundle as the
program runs it: request on standard input, no working directory of its own,
standard output read as the reply."""

import json
import os
import stat
import subprocess
import tempfile
import unittest

BUNDLE = os.environ.get("FERNWHISTLE_BUNDLE_DIR", "")
RESOURCES = os.path.join(BUNDLE, "Resources")
PYTHON = os.path.join(RESOURCES, "Runtime", "bin", "python3")
MODULE = os.path.join(RESOURCES, "engine", "beta_support.pyc")
TOKEN = "7~standinTokenValue0123456789abcdef"
STAGES = ["正在验证 Canvas 连接", "正在读取课程", "正在读取课程与任务", "正在整理任务", "正在完成首次同步"]


@unittest.skipUnless(BUNDLE, "FERNWHISTLE_BUNDLE_DIR must name a built bundle")
class BetaSupportTest(unittest.TestCase):

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = os.path.realpath(folder.name)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def connect(self, request=None, scenario=None):
        env = {key: value for key, value in os.environ.items() if not key.startswith(("PYTHON", "FERNWHISTLE_"))}
        env.update({
            "PYTHONHOME": os.path.join(RESOURCES, "Runtime"),
            "PYTHONPATH": os.path.join(RESOURCES, "engine"),
            "PYTHONNOUSERSITE": "1",
            "PYTHONDONTWRITEBYTECODE": "1",
            "FERNWHISTLE_HOME": self.root,
            "FERNWHISTLE_TIMEZONE": "Asia/Shanghai",
            "FERNWHISTLE_STANDIN_TODAY": "2026-03-04",
        })
        if scenario is not None:
            with open(self.path("scenario.json"), "w", encoding="utf-8") as handle:
                json.dump(scenario, handle)
            env["FERNWHISTLE_STANDIN_SCENARIO"] = self.path("scenario.json")
        if request is None:
            request = {"url": "https://canvas.school.example", "token": TOKEN}
        data = request if isinstance(request, bytes) else json.dumps(request).encode("utf-8")
        # A working directory outside the project, as the program leaves it.
        return subprocess.run([PYTHON, "-B", "-s", MODULE], input=data, env=env, cwd="/", capture_output=True,
                              timeout=120)

    def files_holding(self, needle):
        found = []
        for folder, _, names in os.walk(self.root):
            for name in names:
                with open(os.path.join(folder, name), "rb") as handle:
                    if needle.encode("utf-8") in handle.read():
                        found.append(os.path.relpath(os.path.join(folder, name), self.root))
        return found

    def test_success_sets_up_the_project(self):
        with open(self.path("config.json"), "w", encoding="utf-8") as handle:
            json.dump({"ui_note": "kept"}, handle)
        result = self.connect()
        self.assertEqual(result.returncode, 0, result.stderr)
        reply = json.loads(result.stdout)
        self.assertIs(reply["success"], True)
        self.assertEqual(reply["canvas_base_url"], "https://canvas.school.example")

        with open(self.path("config.json"), encoding="utf-8") as handle:
            config = json.load(handle)
        self.assertIs(config["setup_complete"], True)
        self.assertEqual(config["canvas_base_url"], "https://canvas.school.example")
        self.assertEqual(config["ui_note"], "kept")
        self.assertIsInstance(config["scan_days"], int)
        self.assertEqual(len(config["expected_current_courses"]), reply["course_count"])

        token_file = self.path("secrets/canvas_token")
        self.assertEqual(stat.S_IMODE(os.stat(token_file).st_mode), 0o600)
        self.assertEqual(stat.S_IMODE(os.stat(self.path("secrets")).st_mode), 0o700)
        self.assertEqual(self.files_holding(TOKEN), ["secrets/canvas_token"])
        self.assertNotIn(TOKEN.encode(), result.stdout + result.stderr)

        with open(self.path("data/setup_progress.json"), encoding="utf-8") as handle:
            self.assertEqual(json.load(handle), {"message": STAGES[-1]})
        for name in ("school_state.json", "daily_quests.json", "sync_status.json"):
            self.assertTrue(os.path.exists(self.path("data/" + name)), name)
        with open(self.path("logs/scan_history.jsonl"), encoding="utf-8") as handle:
            self.assertEqual(json.loads(handle.readlines()[-1])["run_source"], "setup")

    def test_refusals_answer_and_write_nothing_else(self):
        cases = [
            ({"refuse": "401"}, "Canvas 地址或 Token 无效。"),
            ({"refuse": "network"}, "网络连接失败，请稍后重试。"),
            ({"refuse": "silent"}, ""),
            ({"error": "HTTP 500 from canvas"}, "HTTP 500 from canvas"),
        ]
        for options, message in cases:
            with self.subTest(options=options):
                self.setUp()
                result = self.connect(scenario={"beta_support": options})
                self.assertEqual(result.returncode, 1)
                self.assertEqual(json.loads(result.stdout), {"success": False, "error": message})
                self.assertFalse(os.path.exists(self.path("config.json")))
                self.assertFalse(os.path.exists(self.path("secrets")))
                with open(self.path("data/setup_progress.json"), encoding="utf-8") as handle:
                    self.assertEqual(json.load(handle), {"message": STAGES[0]})

    def test_failure_and_exit_status_scenarios(self):
        failed = self.connect(scenario={"beta_support": {"fail": True}})
        self.assertEqual((failed.returncode, failed.stdout), (1, b""))
        self.assertFalse(os.path.exists(self.path("secrets")))

        self.setUp()
        late = self.connect(scenario={"beta_support": {"exit_status": 3}})
        self.assertEqual(late.returncode, 3)
        self.assertIs(json.loads(late.stdout)["success"], True)

        self.setUp()
        garbled = self.connect(scenario={"beta_support": {"reply": "not json"}})
        self.assertEqual((garbled.returncode, garbled.stdout), (0, b"not json"))

    def test_usage_errors_print_no_reply(self):
        cases = [
            (b"not json", None),
            ({"url": "http://canvas.school.example", "token": TOKEN}, None),
            ({"url": "https://canvas.school.example", "token": "  "}, None),
            (None, {"beta_support": {"refuse": "418"}}),
            (None, {"beta_support": {"unknown": True}}),
            (None, {"beta_support": []}),
        ]
        for request, scenario in cases:
            with self.subTest(request=request, scenario=scenario):
                self.setUp()
                result = self.connect(request=request, scenario=scenario)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertFalse(os.path.exists(self.path("config.json")))


if __name__ == "__main__":
    unittest.main()
