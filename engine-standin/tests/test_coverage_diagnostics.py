"""The stand-in's --rebuild-coverage-diagnostics, run from the build's
bundle as the program runs it: the report's shape as the coverage reader
checks it, detail files named by valid keys, and the read-only refusal."""

import json
import os
import re
import unittest

from test_standin_engine import BUNDLE, ENGINE, Project

DETAIL_KEY = re.compile(r"^[0-9a-f]{64}$")


@unittest.skipUnless(BUNDLE, "FERNWHISTLE_BUNDLE_DIR must name a built bundle")
class CoverageDiagnosticsTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if not os.path.exists(ENGINE):
            raise AssertionError("the bundle has no compiled engine: " + ENGINE)

    def rebuild(self, project, *extra, **options):
        return project.invoke(["--rebuild-coverage-diagnostics", *extra], **options)

    def test_report_after_a_sync_follows_its_coverage(self):
        project = Project(self)
        self.assertEqual(project.run().returncode, 0)
        result = self.rebuild(project)
        self.assertEqual(result.returncode, 0, result.stderr)
        report = project.data("coverage_diagnostics.json")
        self.assertEqual(report["schema_version"], 1)
        self.assertEqual(len(report["version"]), 64)
        coverage = project.data("sync_status.json")["task_source_coverage"]
        self.assertEqual([course["id"] for course in report["courses"]],
                         [str(course["course_id"]) for course in coverage["courses"]])
        self.assertTrue(1 <= len(report["courses"]) <= 64)
        details = os.listdir(project.path("data/coverage_diagnostics_details"))
        keys = [source["detail_key"] for course in report["courses"] for source in course["sources"]]
        self.assertEqual(sorted(key + ".json" for key in keys), sorted(details))
        for key in keys:
            self.assertRegex(key, DETAIL_KEY)
            detail = project.data("coverage_diagnostics_details/%s.json" % key)
            self.assertEqual(detail["evidence_total"], len(detail["evidence"]))
        # Same coverage, same version.
        self.assertEqual(self.rebuild(project).returncode, 0)
        self.assertEqual(project.data("coverage_diagnostics.json")["version"], report["version"])

    def test_stale_details_are_removed(self):
        project = Project(self)
        project.write("data/coverage_diagnostics_details/" + "0" * 64 + ".json", {"evidence": []})
        self.assertEqual(self.rebuild(project).returncode, 0)
        self.assertNotIn("0" * 64 + ".json", os.listdir(project.path("data/coverage_diagnostics_details")))

    def test_read_only_project_writes_nothing(self):
        project = Project(self)
        project.write("config.json", {"setup_complete": True, "daily_writes_enabled": False})
        result = self.rebuild(project)
        self.assertEqual(result.returncode, 1)
        self.assertFalse(os.path.exists(project.path("data/coverage_diagnostics.json")))

    def test_scenario_exit_status_and_extra_arguments(self):
        project = Project(self)
        self.assertEqual(self.rebuild(project, scenario={"exit_status": 4}).returncode, 4)
        self.assertEqual(self.rebuild(project, "--force").returncode, 2)


if __name__ == "__main__":
    unittest.main()
