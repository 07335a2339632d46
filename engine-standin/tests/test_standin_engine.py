"""Runs the compiled stand-in engine from the build's bundle, in temporary
project folders, exactly as the program runs it, and checks the documents
against the rules the program's load applies to them."""

import datetime
import fcntl
import json
import os
import stat
import subprocess
import tempfile
import time
import unittest

BUNDLE = os.environ.get("FERNWHISTLE_BUNDLE_DIR", "")
RESOURCES = os.path.join(BUNDLE, "Resources")
PYTHON = os.path.join(RESOURCES, "Runtime", "bin", "python3")
ENGINE = os.path.join(RESOURCES, "engine", "engine.pyc")

TODAY = "2026-03-04"          # a Wednesday
ZONE = "Asia/Shanghai"

DATA_DOCUMENTS = [
    "school_state.json", "daily_quests.json", "task_completion.json", "sync_status.json",
    "grade_state.json", "external_grade_state.json", "academic_task_history.json",
]
LOGS = ["notification_log.jsonl", "scan_history.jsonl"]
RESOLVED = {"user_completed", "verified_completed", "verified_submitted", "ignored", "not_applicable"}


def exclusive_flock_taken(path):
    """Whether some process holds an exclusive flock on the file, read from
    /proc/locks, which only lists locks and takes none."""
    try:
        info = os.stat(path)
    except FileNotFoundError:
        return False
    file_id = "%02x:%02x:%d" % (os.major(info.st_dev), os.minor(info.st_dev), info.st_ino)
    with open("/proc/locks", encoding="ascii") as locks:
        for line in locks:
            fields = line.split()
            # "1: FLOCK  ADVISORY  WRITE 4242 08:01:131077 0 EOF"; waiters
            # carry "->" after the number and are not holders.
            if "->" in fields or len(fields) < 6:
                continue
            if fields[1] == "FLOCK" and fields[3] == "WRITE" and fields[5] == file_id:
                return True
    return False


def is_resolved(task):
    state = task.get("completion_state")
    if isinstance(state, str) and state:
        return state in RESOLVED
    submission = task.get("canvas_submission")
    return isinstance(submission, dict) and submission.get("canvas_status") in ("submitted", "excused")


class Project:
    def __init__(self, test):
        self.dir = tempfile.TemporaryDirectory()
        test.addCleanup(self.dir.cleanup)
        self.root = os.path.realpath(self.dir.name)
        self.write("config.json", {"setup_complete": True, "canvas_base_url": "https://canvas.example"})

    def path(self, relative):
        return os.path.join(self.root, relative)

    def write(self, relative, value):
        os.makedirs(os.path.dirname(self.path(relative)), exist_ok=True)
        with open(self.path(relative), "w", encoding="utf-8") as handle:
            handle.write(value if isinstance(value, str) else json.dumps(value, ensure_ascii=False))

    def data(self, name):
        with open(self.path("data/" + name), encoding="utf-8") as handle:
            return json.load(handle)

    def log(self, name):
        with open(self.path("logs/" + name), encoding="utf-8") as handle:
            return [json.loads(line) for line in handle if line.strip()]

    def scenario(self, value):
        # A file per run: runs of one test may overlap.
        self.scenarios = getattr(self, "scenarios", 0) + 1
        name = "scenario-%d.json" % self.scenarios
        self.write(name, value)
        return self.path(name)

    def run(self, *flags, **options):
        return self.invoke(list(flags) or ["--run-source", "app", "--sync-mode", "full"], **options)

    def invoke(self, argv, scenario=None, today=TODAY, zone=ZONE):
        return subprocess.run(self.command(argv), cwd=self.root, env=self.environment(scenario, today, zone),
                              capture_output=True, text=True, timeout=120)

    def start(self, argv, scenario=None, today=TODAY, zone=ZONE):
        """The engine run as a process the test may kill; its output is dropped."""
        return subprocess.Popen(self.command(argv), cwd=self.root, env=self.environment(scenario, today, zone),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @staticmethod
    def command(argv):
        return [PYTHON, "-B", "-s", ENGINE, *argv]

    def environment(self, scenario, today, zone):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("PYTHON", "FERNWHISTLE_"))}
        env.update({
            "PYTHONHOME": os.path.join(RESOURCES, "Runtime"),
            "PYTHONPATH": os.path.join(RESOURCES, "engine"),
            "PYTHONNOUSERSITE": "1",
            "PYTHONDONTWRITEBYTECODE": "1",
            "FERNWHISTLE_HOME": self.root,
            "FERNWHISTLE_TIMEZONE": zone,
        })
        if today:
            env["FERNWHISTLE_STANDIN_TODAY"] = today
        if scenario is not None:
            env["FERNWHISTLE_STANDIN_SCENARIO"] = self.scenario(scenario)
        return env


@unittest.skipUnless(BUNDLE, "FERNWHISTLE_BUNDLE_DIR must name a built bundle")
class StandinEngineTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if not os.path.exists(ENGINE):
            raise AssertionError("the bundle has no compiled engine: " + ENGINE)

    def sync(self, project, *flags, **options):
        result = project.run(*flags, **options)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result

    def test_full_sync_writes_consistent_documents(self):
        project = Project(self)
        result = self.sync(project)
        self.assertIn("6 courses", result.stdout)

        for name in DATA_DOCUMENTS:
            self.assertIsInstance(project.data(name), dict, name)
        paths = [project.path("data/" + name) for name in DATA_DOCUMENTS] + \
                [project.path("logs/" + name) for name in LOGS] + [project.path("cache/sync.lock")]
        for path in paths:
            self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600, path)
        leftovers = [name for folder in ("data", "logs") for name in os.listdir(project.path(folder))
                     if name.startswith(".")]
        self.assertEqual(leftovers, [])

        school = project.data("school_state.json")
        plan = project.data("daily_quests.json")
        generation = school["generated_at_utc"]
        self.assertRegex(generation, r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertEqual(plan["school_state_generated_at_utc"], generation)
        self.assertTrue(school["completion_overlay_version"])
        self.assertEqual(plan["completion_overlay_version"], school["completion_overlay_version"])
        owner = school["completion_owner"]
        self.assertTrue(owner)
        for name in ("task_completion.json", "external_grade_state.json", "academic_task_history.json"):
            self.assertEqual(project.data(name)["owner"], owner, name)
        history = project.data("academic_task_history.json")
        self.assertTrue(history["records"])
        self.assertTrue(all(isinstance(row, dict) for row in history["records"].values()))
        self.assertTrue(all(isinstance(row, dict) for row in history["schedule_records"].values()))
        # Without a confirmed timetable there is no confirmation to match.
        self.assertFalse(school["class_sessions"].get("schedule_confirmed_at"))

        scans = project.log("scan_history.jsonl")
        self.assertEqual(scans[-1]["success"], True)
        self.assertEqual(scans[-1]["scan_time"], generation)
        last_written = max(os.stat(path).st_mtime_ns for path in paths[:-2])
        self.assertGreaterEqual(os.stat(project.path("logs/scan_history.jsonl")).st_mtime_ns, last_written)

        status = project.data("sync_status.json")
        self.assertEqual(status["last_success_at"], generation)
        self.assertIn(status["health"], ("READY", "READY_WITH_LIMITATIONS"))
        sources = [source for course in status["task_source_coverage"]["courses"]
                   for source in course["academic_sources"]]
        self.assertTrue(all(isinstance(source["course_id"], int) for source in sources))

        tasks = school["action_items"]
        identities = [task["completion_identity"] for task in tasks]
        self.assertEqual(len(identities), len(set(identities)))
        for task in tasks:
            for key in ("course_code", "title", "type", "canvas_course_id"):
                self.assertIn(key, task)
        known = set(identities)
        for key in ("today_tasks", "advance_suggestions", "future_threats"):
            for row in plan[key]:
                self.assertIn(row["completion_identity"], known)
        courses = school["current_courses"]
        self.assertEqual(len(courses), 6)
        self.assertTrue(any(any("\u4e00" <= ch <= "\u9fff" for ch in course["name"]) for course in courses))
        platforms = {task.get("source_platform") for task in tasks}
        self.assertTrue({"Gradescope", "WeBWorK", "Mathmatize"} <= platforms)

        events = project.log("notification_log.jsonl")
        self.assertTrue(events)
        for event in events:
            datetime.datetime.fromisoformat(event["time"])
            self.assertTrue(event["event_key"])

    def test_confirmed_categories_recalculate_the_course_total(self):
        project = Project(self)
        self.sync(project)

        def course(code):
            return next(c for c in project.data("grade_state.json")["courses"] if c["course_code"] == code)

        def check_total(record):
            """The total is made of the categories as they stand: the
            performance over the graded base weight, the secured
            contribution the sum of the categories' contributions."""
            counted = [c for c in record["categories"]
                       if not c.get("bonus") and c.get("visibility", {}).get("possible_points")]
            self.assertTrue(counted)
            weight = sum(c["category_weight"] for c in counted)
            parts = sum(c["weighted_contribution"] for c in counted)
            self.assertAlmostEqual(record["currently_graded_weight"], weight, places=6)
            self.assertAlmostEqual(record["remaining_weight"], 100 - weight, places=6)
            self.assertLessEqual(abs(record["secured_course_contribution"] - parts), 0.05 + 0.005 * len(counted))
            self.assertLessEqual(abs(record["current_performance"] - 100 * parts / weight), 0.1)
            self.assertEqual(record["schemes"][0]["result"]["current_performance"], record["current_performance"])

        before = course("MATH 221")
        check_total(before)
        categories = {c["id"]: c for c in before["categories"]}
        review = before["mapping_review"]
        self.assertEqual(len(review), 2)
        # Both waiting items confirmed into the quizzes, as a student does
        # in the category sheet.
        quiz = categories["%d-quiz" % before["course_id"]]
        project.write("data/grade_mapping_overrides.json", {"items": {
            entry["id"]: {"category_id": quiz["id"], "item_fingerprint": entry["item_fingerprint"],
                          "category_fingerprint": quiz["fingerprint"]} for entry in review}})
        self.sync(project)

        after = course("MATH 221")
        self.assertEqual(after["mapping_review"], [])
        moved = next(c for c in after["categories"] if c["id"] == quiz["id"])
        self.assertNotEqual(moved["weighted_contribution"], quiz["weighted_contribution"])
        self.assertNotEqual(after["current_performance"], before["current_performance"])
        self.assertNotEqual(after["secured_course_contribution"], before["secured_course_contribution"])
        check_total(after)
        # Canvas's own score is Canvas's: a category confirmed only on this
        # computer does not move it.
        self.assertEqual(after["official_canvas"], before["official_canvas"])
        self.assertEqual(before["official_canvas"]["status"], "available")

    def test_dates_follow_the_given_today(self):
        project = Project(self)
        self.sync(project)
        school = project.data("school_state.json")
        plan = project.data("daily_quests.json")
        today = datetime.date.fromisoformat(TODAY)

        def days(task):
            return (datetime.date.fromisoformat(task["due_date_local"]) - today).days

        dated = [task for task in school["action_items"] if task.get("due_date_local")]
        open_tasks = [task for task in dated if not is_resolved(task)]
        self.assertTrue(any(days(task) < 0 for task in open_tasks), "an overdue open task")
        self.assertTrue(any(days(task) == 0 for task in open_tasks), "an open task due today")
        self.assertTrue(any(1 <= days(task) <= 6 for task in open_tasks), "work this week")
        self.assertTrue(any(7 <= days(task) <= 13 for task in open_tasks), "work next week")
        self.assertTrue(any(is_resolved(task) for task in dated), "finished work")
        self.assertTrue(plan["today_tasks"])
        self.assertTrue(all(row["due_date_local"] == TODAY for row in plan["today_tasks"]))
        self.assertLessEqual(len(plan["advance_suggestions"]), 3)

        # due_date_local is the local day of due_at_utc in the project's zone.
        zone = datetime.timezone(datetime.timedelta(hours=8))
        for task in dated:
            due = datetime.datetime.strptime(task["due_at_utc"], "%Y-%m-%dT%H:%M:%SZ").replace(
                tzinfo=datetime.timezone.utc)
            self.assertEqual(due.astimezone(zone).date().isoformat(), task["due_date_local"], task["title"])

        starts = [assessment for assessment in school["assessments"] if "start_at" in assessment]
        self.assertTrue(any(assessment["start_at"] > TODAY for assessment in starts))
        self.assertTrue(any(assessment["start_at"] < TODAY for assessment in starts))

    def test_content_is_determined_by_the_date(self):
        first, second, later = Project(self), Project(self), Project(self)
        self.sync(first)
        self.sync(second)
        self.sync(later, today="2026-03-11")
        a, b, c = (project.data("school_state.json") for project in (first, second, later))
        for key in ("action_items", "assessments", "current_courses"):
            self.assertEqual(a[key], b[key], key)
        self.assertNotEqual(a["action_items"], c["action_items"])
        shifted = {task["title"]: task["due_date_local"] for task in c["action_items"] if task.get("due_date_local")}
        original = {task["title"]: task["due_date_local"] for task in a["action_items"] if task.get("due_date_local")}
        common = set(shifted) & set(original)
        self.assertTrue(common)
        for title in common:
            moved = (datetime.date.fromisoformat(shifted[title]) - datetime.date.fromisoformat(original[title])).days
            self.assertEqual(moved, 7, title)

    def test_busy_lock_exits_75_without_writing(self):
        project = Project(self)
        os.makedirs(project.path("cache"))
        fd = os.open(project.path("cache/sync.lock"), os.O_RDWR | os.O_CREAT, 0o600)
        self.addCleanup(os.close, fd)
        fcntl.flock(fd, fcntl.LOCK_SH | fcntl.LOCK_NB)
        result = project.run()
        self.assertEqual(result.returncode, 75)
        self.assertTrue(result.stdout.strip())
        self.assertFalse(os.path.exists(project.path("data")))
        fcntl.flock(fd, fcntl.LOCK_UN)
        self.sync(project)

    def test_lock_is_held_while_documents_are_written(self):
        project = Project(self)
        release = project.path("release-the-lock")
        env_scenario = project.scenario({"hold_until": release})
        env = dict(os.environ, PYTHONHOME=os.path.join(RESOURCES, "Runtime"),
                   PYTHONPATH=os.path.join(RESOURCES, "engine"), FERNWHISTLE_HOME=project.root,
                   FERNWHISTLE_TIMEZONE=ZONE, FERNWHISTLE_STANDIN_TODAY=TODAY,
                   FERNWHISTLE_STANDIN_SCENARIO=env_scenario)
        first = subprocess.Popen([PYTHON, "-B", "-s", ENGINE, "--run-source", "app"], cwd=project.root, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(first.wait)
        # Wait until the sync holds its lock without touching the lock: a
        # probe's own shared lock, taken at the moment the sync starts, would
        # make the sync find the project busy and leave (exit 75).
        lock_path = project.path("cache/sync.lock")
        while first.poll() is None and not exclusive_flock_taken(lock_path):
            time.sleep(0.01)
        if first.poll() is not None:
            out, err = first.communicate()
            self.fail("the first sync ended before it held the lock: " + out + err)
        # The program's probe: a shared non-blocking flock fails while a
        # sync holds the lock.
        fd = os.open(lock_path, os.O_RDONLY)
        try:
            with self.assertRaises(BlockingIOError, msg="the program's probe did not see the sync's lock"):
                fcntl.flock(fd, fcntl.LOCK_SH | fcntl.LOCK_NB)
        finally:
            os.close(fd)
        second = project.run(scenario={})
        self.assertEqual(second.returncode, 75)
        self.assertFalse(os.path.exists(project.path("data")))
        with open(release, "w"):
            pass
        out, err = first.communicate(timeout=120)
        self.assertEqual(first.returncode, 0, out + err)
        self.assertTrue(os.path.exists(project.path("data/school_state.json")))

    def test_failure_scenarios(self):
        cases = [
            ({"exit_status": 1, "output": "HTTP 401 token rejected"}, 1, "HTTP 401 token rejected", True),
            ({"exit_status": 1, "output": "curl: (28) timeout", "skip_documents": True}, 1,
             "curl: (28) timeout", False),
            ({"exit_status": 75, "skip_documents": True}, 75, "", False),
        ]
        for scenario, status, output, writes in cases:
            with self.subTest(scenario=scenario):
                project = Project(self)
                result = project.run(scenario=scenario)
                self.assertEqual(result.returncode, status)
                self.assertEqual(result.stdout.strip(), output)
                self.assertEqual(os.path.exists(project.path("data/school_state.json")), writes)
                if writes:
                    self.assertEqual(project.data("sync_status.json")["health"], "ERROR")
                    self.assertEqual(project.log("scan_history.jsonl")[-1]["success"], False)

    def test_failed_sync_keeps_the_last_success_time(self):
        project = Project(self)
        self.sync(project)
        success = project.data("sync_status.json")["last_success_at"]
        result = project.run(scenario={"exit_status": 1, "output": "HTTP 403"})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(project.data("sync_status.json")["last_success_at"], success)
        self.assertEqual(project.log("scan_history.jsonl")[-2]["success"], True)

    def test_omit_and_corrupt(self):
        project = Project(self)
        project.write("data/personal_schedule.json", {"confirmed_by_user": False})
        self.sync(project)
        self.sync(project, scenario={"omit": ["daily_quests.json", "sync_status.json"],
                                     "corrupt": ["school_state.json", "personal_schedule.json"]})
        self.assertFalse(os.path.exists(project.path("data/daily_quests.json")))
        self.assertFalse(os.path.exists(project.path("data/sync_status.json")))
        for name in ("school_state.json", "personal_schedule.json"):
            with self.assertRaises(ValueError, msg=name):
                project.data(name)
        self.assertIsInstance(project.data("task_completion.json"), dict)

        self.sync(project, scenario={"corrupt": ["scan_history.jsonl"]})
        with self.assertRaises(ValueError):
            project.log("scan_history.jsonl")

    def test_timetable_scenario_confirms_sessions(self):
        project = Project(self)
        self.sync(project, scenario={"timetable": True})
        schedule = project.data("personal_schedule.json")
        self.assertIs(schedule["confirmed_by_user"], True)
        self.assertTrue(schedule["meetings"])
        sessions = project.data("school_state.json")["class_sessions"]
        self.assertIs(sessions["available"], True)
        self.assertEqual(sessions["schedule_confirmed_at"], schedule["confirmed_at"])
        monday = datetime.date.fromisoformat(TODAY) - datetime.timedelta(days=2)
        self.assertEqual(sessions["window_start"], monday.isoformat())
        self.assertEqual(sessions["window_end"], (monday + datetime.timedelta(days=13)).isoformat())
        self.assertTrue(all(sessions["window_start"] <= row["date"] <= sessions["window_end"]
                            for row in sessions["sessions"]))
        meeting_ids = {meeting["id"] for meeting in schedule["meetings"]}
        self.assertTrue(all(row["schedule_snapshot"]["id"] in meeting_ids for row in sessions["sessions"]))
        prepared = [row for row in sessions["sessions"] if row["pre_class_items"]]
        self.assertTrue(prepared, "preparation tasks reach their sessions")

        # A later sync without the scenario keeps the student's timetable.
        self.sync(project)
        self.assertEqual(project.data("personal_schedule.json"), schedule)
        self.assertEqual(project.data("school_state.json")["class_sessions"]["schedule_confirmed_at"],
                         schedule["confirmed_at"])

    def test_heavy_semester(self):
        project = Project(self)
        self.sync(project, scenario={"heavy": True})
        school = project.data("school_state.json")
        self.assertGreaterEqual(len(school["current_courses"]), 40)
        self.assertGreaterEqual(len(school["action_items"]), 2000)
        identities = [task["completion_identity"] for task in school["action_items"]]
        self.assertEqual(len(identities), len(set(identities)))

    def test_student_records_survive_a_sync(self):
        project = Project(self)
        self.sync(project)
        owner = project.data("school_state.json")["completion_owner"]
        record = {"state": "user_completed", "revision": 1, "updated_at": "2026-03-04T01:00:00Z"}
        project.write("data/task_completion.json", {
            "owner": owner, "records": {"41021:1": record}, "hidden_courses": {"41644": True}, "events": []})
        self.sync(project)
        completion = project.data("task_completion.json")
        self.assertEqual(completion["records"], {"41021:1": record})
        self.assertEqual(completion["hidden_courses"], {"41644": True})

    def test_logs_stay_bounded_and_unrepeated(self):
        project = Project(self)
        filler = "\n".join(json.dumps({"type": "grade_posted", "event_key": "old-%d" % n,
                                       "time": "2026-01-01T00:00:00Z"}) for n in range(700))
        project.write("logs/notification_log.jsonl", filler + "\n")
        self.sync(project)
        self.sync(project)
        events = project.log("notification_log.jsonl")
        self.assertLessEqual(len(events), 500)
        keys = [event["event_key"] for event in events]
        self.assertEqual(len(keys), len(set(keys)))
        self.assertTrue(any(not key.startswith("old-") for key in keys))
        self.assertEqual(len(project.log("scan_history.jsonl")), 2)

    def test_usage_errors(self):
        cases = [
            ((), None, 2),
            (("--completion-action",), None, 2),
            (("--session-week",), None, 2),
            (("--frobnicate",), None, 2),
            (("--run-source", "app", "--sync-mode", "slow"), None, 2),
            (("--run-source", "app", "--extra"), None, 2),
            (("--run-source", "app"), {"no_such_key": 1}, 2),
            (("--run-source", "app"), {"exit_status": "1"}, 2),
        ]
        for flags, scenario, status in cases:
            with self.subTest(flags=flags, scenario=scenario):
                project = Project(self)
                result = project.invoke(list(flags), scenario=scenario)
                self.assertEqual(result.returncode, status)
                self.assertTrue(result.stderr.strip())
                self.assertFalse(os.path.exists(project.path("data")))

    def test_refusals_without_a_usable_configuration(self):
        missing = Project(self)
        os.unlink(missing.path("config.json"))
        result = missing.run()
        self.assertEqual(result.returncode, 1)
        self.assertIn("config.json 缺少必要字段", result.stdout)
        self.assertFalse(os.path.exists(missing.path("data")))

        read_only = Project(self)
        read_only.write("config.json", {"setup_complete": True, "daily_writes_enabled": False})
        result = read_only.run()
        self.assertEqual(result.returncode, 1)
        self.assertFalse(os.path.exists(read_only.path("data")))

    def test_background_source_without_mode(self):
        project = Project(self)
        result = self.sync(project, "--run-source", "auto")
        self.assertIn("auto, fast", result.stdout)
        self.assertEqual(project.data("sync_status.json")["run_source"], "auto")
        result = self.sync(project, "--sync-mode", "full", "--run-source", "foreground")
        self.assertIn("foreground, full", result.stdout)


if __name__ == "__main__":
    unittest.main()
