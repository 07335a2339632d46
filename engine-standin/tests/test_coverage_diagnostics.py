"""The stand-in's --rebuild-coverage-diagnostics, run from the build's
bundle as the program runs it: the report's shape as the coverage reader
checks it, detail files named by valid keys, and the read-only refusal."""

import json
import os
import re
import time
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
            self.assertGreaterEqual(detail["evidence_total"], len(detail["evidence"]))
        # Same coverage, same version.
        self.assertEqual(self.rebuild(project).returncode, 0)
        self.assertEqual(project.data("coverage_diagnostics.json")["version"], report["version"])

    def test_sync_writes_a_report_with_every_kind_of_row(self):
        project = Project(self)
        self.assertEqual(project.run().returncode, 0)
        report = project.data("coverage_diagnostics.json")
        sources = [source for course in report["courses"] for source in course["sources"]]
        states = {source["state"] for source in sources}
        for state in ("covered", "covered_by_generic_reader", "covered_by_fallback", "not_connected",
                      "unsupported", "not_published", "authentication_required", "stale", "unknown",
                      "not_applicable", "connected_but_partial", "archived"):
            self.assertIn(state, states)
        self.assertTrue(any(not source["types"] for source in sources))
        self.assertTrue(any(source["last_checked_at"] == "" for source in sources))
        self.assertTrue(any("EXAM_NOTICE" in source["types"] for source in sources))
        details = {source["detail_key"]: project.data("coverage_diagnostics_details/%s.json" % source["detail_key"])
                   for source in sources}
        canvas = details[report["courses"][0]["sources"][0]["detail_key"]]
        self.assertEqual(len(canvas["evidence"]), 12)
        self.assertEqual(canvas["evidence_total"], 40)
        addresses = [item["source_url"] for item in canvas["evidence"]]
        self.assertTrue(any(address.startswith("https://canvas") for address in addresses))
        for prefix in ("http://", "HTTPS://", "https://student@"):
            self.assertTrue(any(address.startswith(prefix) for address in addresses), prefix)
        self.assertTrue(any(detail["fallback"] for detail in details.values()))
        self.assertTrue(all(len(detail["evidence"]) <= 100 for detail in details.values()))

    def test_stale_details_are_removed(self):
        project = Project(self)
        project.write("data/coverage_diagnostics_details/" + "0" * 64 + ".json", {"evidence": []})
        self.assertEqual(self.rebuild(project).returncode, 0)
        self.assertNotIn("0" * 64 + ".json", os.listdir(project.path("data/coverage_diagnostics_details")))

    def test_a_write_killed_midway_leaves_nothing_behind_a_later_run(self):
        """A sync killed while it writes a detail document, or just before it
        renames one into place, leaves that document's hidden temporary. The
        next run removes it, but neither the temporary of a run still at work
        in the same folder nor anything that only looks like a temporary."""
        folder = "data/coverage_diagnostics_details"
        for stage in ("writing", "renaming"):
            with self.subTest(stage=stage):
                project = Project(self)
                self.assertEqual(project.run().returncode, 0)
                details = project.path(folder)

                def hidden():
                    return {name for name in os.listdir(details) if name.startswith(".")}

                def held(argv, name):
                    release = project.path(name)
                    run = project.start(argv, scenario={"hold_write": {"folder": "coverage_diagnostics_details",
                                                                       "stage": stage, "release": release}})
                    self.addCleanup(run.wait, 60)
                    self.addCleanup(run.kill)
                    while not os.path.exists(release + ".waiting"):
                        self.assertIsNone(run.poll(), "the run ended before its write was held")
                        time.sleep(0.02)
                    return run, release

                killed, _ = held(["--run-source", "app", "--sync-mode", "full"], "release-killed")
                left = hidden()
                self.assertEqual(len(left), 1, left)
                # A second writer comes to the same folder while the first
                # one is still at work: it leaves the first one's temporary.
                live, release = held(["--rebuild-coverage-diagnostics"], "release-live")
                live_temporary = hidden() - left
                self.assertEqual((len(live_temporary), hidden() >= left), (1, True))
                killed.kill()
                killed.wait(60)
                look_alikes = {".notes.txt.abcdefgh", ".%s.json.abcdefg" % ("0" * 64), "..x.json.abcdefgh",
                               ".link.json.abcdefgh", ".folder.json.abcdefgh"}
                for name in look_alikes - {".link.json.abcdefgh", ".folder.json.abcdefgh"}:
                    project.write(os.path.join(folder, name), "keep")
                project.write("outside.json", "keep")
                os.symlink(project.path("outside.json"), os.path.join(details, ".link.json.abcdefgh"))
                os.mkdir(os.path.join(details, ".folder.json.abcdefgh"))

                # A later run: the killed sync's temporary goes; the live
                # writer's and the look-alikes stay.
                self.assertEqual(project.run().returncode, 0)
                self.assertEqual(hidden(), live_temporary | look_alikes)
                open(release, "wb").close()
                self.assertEqual(live.wait(60), 0)
                self.assertEqual(hidden(), look_alikes)
                with open(project.path("outside.json"), encoding="utf-8") as handle:
                    self.assertEqual(handle.read(), "keep")
                report = project.data("coverage_diagnostics.json")
                for course in report["courses"]:
                    for source in course["sources"]:
                        project.data("coverage_diagnostics_details/%s.json" % source["detail_key"])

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
