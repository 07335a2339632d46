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

    def test_every_block_of_a_week_is_read_and_a_missed_one_is_not_dropped(self):
        headers = [token(day, 0.15 + 0.17 * i, 0.95)
                   for i, day in enumerate(["Monday", "Tuesday", "Wednesday", "Thursday", "Friday"])]
        axis = [token(text, 0.03, y) for text, y in [("9:00", 0.87), ("10:00", 0.73), ("11:00", 0.59), ("12:00", 0.45)]]
        eco = {"cell": 0, "cell_x": 0.34, "cell_top": 0.9, "cell_bottom": 0.62}
        math = {"cell": 1, "cell_x": 0.2, "cell_top": 0.76, "cell_bottom": 0.62}
        lunch = {"cell": 2, "cell_x": 0.65, "cell_top": 0.62, "cell_bottom": 0.48}
        band = {"cell": 3, "cell_x": 0.5, "cell_top": 0.97, "cell_bottom": 0.93}
        lines = [dict(header, **band) if header["text"] == "Wednesday" else header for header in headers] + axis + [
            token("ECO", 0.31, 0.87, **eco), token("101", 0.35, 0.87, **eco), token("9:00-11:00", 0.34, 0.83, **eco),
            token("MATH", 0.16, 0.73, **math), token("221", 0.21, 0.73, **math),
            token("LEC0101", 0.17, 0.69, **math), token("BA", 0.235, 0.69, **math),
            # Printed past the block's right edge, one word space on.
            token("1130", 0.285, 0.69),
            token("Lunch", 0.65, 0.55, **lunch),
            # A block the program found no colour for: its words carry no cell.
            token("CHM", 0.82, 0.87), token("135", 0.86, 0.87), token("PRA0112", 0.84, 0.83),
            token("9:00-12:00", 0.84, 0.79)]
        status, reply = ask({"operation": "parse", "lines": lines, "courses": COURSES, "canvas": CANVAS})
        self.assertEqual(status, 0)
        read = [(m["course_code"], m["day_of_week"], m["start_time"], m["end_time"], m.get("time_source"))
                for m in reply["meetings"]]
        # MATH 221 prints no time: its block is read against the time axis,
        # which the blocks that print their times place exactly.
        self.assertEqual(read, [("ECO 101", 2, "09:00", "11:00", None),
                                ("MATH 221", 1, "10:00", "11:00", "visual_time_axis"),
                                (None, 4, "11:00", "12:00", "visual_time_axis"),
                                ("CHM 135", 5, "09:00", "12:00", None)])
        self.assertEqual(reply["meetings"][1]["location"], "BA 1130")
        self.assertEqual(reply["meetings"][3]["meeting_type"], "practical")
        # The block whose words name no course is offered for review as it is.
        self.assertNotIn("source_course_code", reply["meetings"][2])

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
