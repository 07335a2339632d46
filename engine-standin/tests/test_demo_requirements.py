"""The demo school's requirement root: every read the profile names is
pinned by its bytes, the output names the profile by its digest, and the
project's configuration turns candidates on for exactly this root."""

import hashlib
import json
import os
import subprocess
import tempfile
import unittest

BUNDLE = os.environ.get("FERNWHISTLE_BUNDLE_DIR", "")
RESOURCES = os.path.join(BUNDLE, "Resources")
PYTHON = os.path.join(RESOURCES, "Runtime", "bin", "python3")
ENGINE = os.path.join(RESOURCES, "engine", "engine.pyc")


def sha256(path):
    with open(path, "rb") as handle:
        return hashlib.sha256(handle.read()).hexdigest()


@unittest.skipUnless(os.path.exists(ENGINE), "needs the build's bundle (FERNWHISTLE_BUNDLE_DIR)")
class DemoRequirementRoot(unittest.TestCase):
    def run_engine(self, home, *flags):
        environment = dict(os.environ, FERNWHISTLE_HOME=home, FERNWHISTLE_STANDIN_TODAY="2026-09-14",
                           PYTHONHOME=os.path.join(RESOURCES, "Runtime"),
                           PYTHONPATH=os.path.join(RESOURCES, "engine"))
        return subprocess.run([PYTHON, "-B", "-s", ENGINE, *flags], cwd=home, env=environment,
                              capture_output=True, check=False)

    def test_root_is_pinned_and_bound(self):
        with tempfile.TemporaryDirectory() as home:
            with open(os.path.join(home, "config.json"), "w", encoding="utf-8") as handle:
                json.dump({"setup_complete": True, "user_name": "Demo"}, handle)
            self.assertEqual(self.run_engine(home, "--write-demo-requirements").returncode, 0)
            with open(os.path.join(home, "config.json"), encoding="utf-8") as handle:
                config = json.load(handle)
            root = config["requirement_candidate_root"]
            self.assertIs(config["requirement_candidates_enabled"], True)
            self.assertEqual(config["user_name"], "Demo", "the rest of the configuration stays")
            self.assertEqual(root, os.path.join(os.path.realpath(home), "requirement_demo"))
            profile_path = os.path.join(root, "isolated_requirement_profile.json")
            self.assertEqual(config["requirement_candidate_profile_sha256"], sha256(profile_path))
            with open(os.path.join(root, "outputs", "isolated_requirements.json"), encoding="utf-8") as handle:
                output = json.load(handle)
            self.assertEqual(output["profile_sha256"], sha256(profile_path))
            with open(profile_path, encoding="utf-8") as handle:
                profile = json.load(handle)
            named = {source["record_read"] for source in profile["sources"]} | {profile["coverage_read"]}
            self.assertEqual(set(output["input_fingerprints"]), named)
            for relative, pin in output["input_fingerprints"].items():
                self.assertEqual(sha256(os.path.join(root, relative)), pin, relative)
            self.assertTrue(output["items"])
            self.assertTrue(output["course_coverage"])

    def test_values_are_refused(self):
        with tempfile.TemporaryDirectory() as home:
            with open(os.path.join(home, "config.json"), "w", encoding="utf-8") as handle:
                json.dump({}, handle)
            self.assertEqual(self.run_engine(home, "--write-demo-requirements", "extra").returncode, 2)
            self.assertFalse(os.path.exists(os.path.join(home, "requirement_demo")))


if __name__ == "__main__":
    unittest.main()
