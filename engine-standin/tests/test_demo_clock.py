"""The demo agrees with the clock it runs with and with itself: what already
happened (activity, submissions, requirement reads) never lies after the
sync's own time, and the demo's configuration names the same Canvas host as
every Canvas link the demo school's documents hold."""

import datetime
import json
import os
import re
import unittest

from test_standin_engine import BUNDLE, Project

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DAY = "2026-03-04"
# 00:49 and 16:59 in Shanghai on that day.
JUST_AFTER_MIDNIGHT = "2026-03-03T16:49:00Z"
LATE_AFTERNOON = "2026-03-04T08:59:00Z"


def moment(text):
    return datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))


def happened_moments(project):
    """Every moment the documents give for something that already happened."""
    moments = [("activity " + event["type"], event["time"]) for event in project.log("notification_log.jsonl")]
    for task in project.data("school_state.json")["action_items"]:
        submitted = task.get("canvas_submission", {}).get("submitted_at")
        if submitted:
            moments.append(("submitted " + task["title"], submitted))
        observed = task.get("completion_verification", {}).get("observed_at")
        if observed:
            moments.append(("observed " + task["title"], observed))
    return moments


@unittest.skipUnless(BUNDLE, "FERNWHISTLE_BUNDLE_DIR must name a built bundle")
class DemoClockTest(unittest.TestCase):

    def test_nothing_that_happened_lies_after_the_clock(self):
        for now in (JUST_AFTER_MIDNIGHT, LATE_AFTERNOON):
            with self.subTest(now=now):
                project = Project(self)
                result = project.run(scenario={"now": now}, today=DAY)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                moments = happened_moments(project)
                self.assertTrue(any(name.startswith("activity grade_posted") for name, _ in moments))
                for name, text in moments:
                    self.assertLessEqual(moment(text), moment(now), name)
                result = project.invoke(["--write-demo-requirements"], scenario={"now": now}, today=DAY)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                with open(project.path("requirement_demo/outputs/isolated_requirements.json"), encoding="utf-8") as handle:
                    output = json.load(handle)
                self.assertLessEqual(moment(output["display_reference_time"]), moment(now))
                for review in output["automatic_source_reviews"]:
                    self.assertLessEqual(moment(review["observed_at"]), moment(now))

    def test_later_in_the_day_the_plan_stands(self):
        # The grade published at 07:30 shows as planned once 07:30 has passed.
        project = Project(self)
        result = project.run(scenario={"now": LATE_AFTERNOON}, today=DAY)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        posted = [event["time"] for event in project.log("notification_log.jsonl") if event["type"] == "grade_posted"]
        self.assertEqual(posted, [DAY + "T07:30:00+08:00"])

    def test_the_demo_configuration_names_the_documents_canvas_host(self):
        with open(os.path.join(SOURCE, "scripts", "demo.sh"), encoding="utf-8") as handle:
            configured = re.findall(r'"canvas_base_url": "([^"]+)"', handle.read())
        self.assertEqual(len(configured), 1)
        project = Project(self)
        project.write("config.json", {"setup_complete": True, "canvas_base_url": configured[0]})
        result = project.run(today=DAY)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        school = project.data("school_state.json")
        self.assertEqual(school["canvas_base_url"], configured[0])
        text = json.dumps(school)
        hosts = set(re.findall(r'https://(canvas\.[a-z.-]+)/', text))
        self.assertEqual(hosts, {configured[0][len("https://"):]})


if __name__ == "__main__":
    unittest.main()
