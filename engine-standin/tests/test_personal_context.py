"""The stand-in's personal-context module for the timetable import: a weekly
grid read from coloured blocks and its time axis, lines of text, and the
confirmed schedule document."""

import json
import os
import subprocess
import unittest

from test_standin_engine import BUNDLE, PYTHON, RESOURCES, ZONE

MODULE = os.path.join(RESOURCES, "engine", "personal_context.pyc") if BUNDLE else ""
COURSES = [{"canvas_course_id": 41021, "course_code": "MATH 221", "name": "MATH 221: 多变量微积分"}]
CANVAS = {"sections": [{"course_id": 41021, "name": "LEC0101"}, {"course_id": 41021, "name": "TUT0104"}]}


def ask(request):
    env = {key: value for key, value in os.environ.items() if not key.startswith(("PYTHON", "FERNWHISTLE_"))}
    env.update({"PYTHONHOME": os.path.join(RESOURCES, "Runtime"), "PYTHONPATH": os.path.join(RESOURCES, "engine"),
                "PYTHONNOUSERSITE": "1", "FERNWHISTLE_TIMEZONE": ZONE})
    result = subprocess.run([PYTHON, "-B", "-s", MODULE], env=env, input=json.dumps(request),
                            capture_output=True, text=True, timeout=60)
    return result.returncode, json.loads(result.stdout) if result.stdout.strip() else None


def token(text, x, y, **extra):
    item = {"text": text, "x": x, "y": y, "width": 0.04, "height": 0.02, "confidence": 1, "page": 0}
    item.update(extra)
    return item


@unittest.skipUnless(BUNDLE, "FERNWHISTLE_BUNDLE_DIR must name a built bundle")
class PersonalContextTest(unittest.TestCase):

    def test_a_grid_block_without_printed_times_is_read_against_the_time_axis(self):
        block = {"cell": 0, "cell_x": 0.42, "cell_top": 0.8, "cell_bottom": 0.7}
        lines = [token("Monday", 0.2, 0.95), token("Tuesday", 0.4, 0.95), token("Wednesday", 0.6, 0.95),
                 token("9:00", 0.05, 0.8), token("12:00", 0.05, 0.5),
                 token("MATH", 0.4, 0.78, **block), token("221", 0.45, 0.78, **block),
                 token("TUT0201", 0.42, 0.74, **block)]
        status, reply = ask({"operation": "parse", "lines": lines, "courses": COURSES, "canvas": CANVAS})
        self.assertEqual(status, 0)
        [meeting] = reply["meetings"]
        self.assertEqual((meeting["day_of_week"], meeting["start_time"], meeting["end_time"]), (2, "09:00", "10:00"))
        self.assertEqual(meeting["time_source"], "visual_time_axis")
        self.assertEqual((meeting["course_id"], meeting["meeting_type"]), (41021, "tutorial"))
        # Canvas lists the student in TUT0104: the printed section conflicts.
        self.assertTrue(meeting["section_conflict"])
        self.assertEqual(len(meeting["id"]), 36)

    def test_overlapping_lines_are_kept_and_marked(self):
        lines = [token(text, 0.1 * i, 0.8) for i, text in enumerate(["MATH", "221", "Monday", "10:00-11:00", "TBA"])]
        lines += [token(text, 0.1 * i, 0.6) for i, text in enumerate(["ECO", "101", "Monday", "10:30-11:30"])]
        status, reply = ask({"operation": "parse", "lines": lines, "courses": COURSES, "canvas": CANVAS})
        self.assertEqual(status, 0)
        self.assertEqual([m["course_code"] for m in reply["meetings"]], ["MATH 221", "ECO 101"])
        self.assertTrue(all(m["time_conflict"] for m in reply["meetings"]))
        self.assertEqual(reply["meetings"][0]["location_status"], "tba")
        self.assertIsNone(reply["meetings"][1]["course_id"])

    def test_confirm_answers_with_the_schedule_document(self):
        source = {"filename": "t.png", "method": "local_vision", "imported_at": "2026-09-14T09:00:00Z"}
        status, reply = ask({"operation": "confirm", "courses": COURSES, "canvas": CANVAS, "source": source,
                             "meetings": [{"course_code": "math221", "day_of_week": 1}]})
        self.assertEqual(status, 0)
        self.assertTrue(reply["confirmed_by_user"])
        self.assertRegex(reply["confirmed_at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertEqual(reply["source_metadata"], source)
        [meeting] = reply["meetings"]
        self.assertTrue(meeting["confirmed_by_user"])
        self.assertEqual(meeting["course_id"], 41021)

    def test_unknown_operations_are_refused(self):
        self.assertEqual(ask({"operation": "upload"})[0], 2)


if __name__ == "__main__":
    unittest.main()
