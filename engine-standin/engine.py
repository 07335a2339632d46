"""Stand-in for the Fernwhistle engine.

The real engine is outside this system. This stand-in honours the
invocations the program makes and writes the documents it reads, for tests
and for the demo. Run as the program runs it:

    Runtime/bin/python3 -B -s engine/engine.pyc <flags>

with the project folder as working directory and FERNWHISTLE_HOME.

Each invocation is selected by its first flag through COMMANDS; adding one
means writing a handler module and registering its flag here.
"""

import argparse
import sys

from standin_project import EXIT_USAGE, UsageError


class _Parser(argparse.ArgumentParser):
    """argparse that raises instead of exiting, so every usage error takes
    the same path (one line on stderr, status 2)."""

    def error(self, message):
        raise UsageError(message)


def _sync(argv):
    import sync_run

    parser = _Parser(prog="engine.pyc --run-source", add_help=False)
    parser.add_argument("--run-source", required=True)
    parser.add_argument("--sync-mode", choices=("fast", "full"), default="fast")
    args = parser.parse_args(argv)
    if not args.run_source:
        raise UsageError("--run-source needs a value")
    return sync_run.run_sync(args)


def _rebuild_coverage_diagnostics(argv):
    import coverage_diagnostics

    return coverage_diagnostics.run(argv)


def _completion_action(argv):
    import completion_action

    return completion_action.run(argv)


def _course_visibility(argv):
    import store_actions

    return store_actions.course_visibility(argv)


def _external_source_action(argv):
    import store_actions

    return store_actions.external_source_action(argv)


def _session_week(argv):
    import store_actions

    return store_actions.session_week(argv)


def _write_demo_requirements(argv):
    import demo_requirements

    return demo_requirements.run(argv)


# First flag of an invocation -> handler taking the whole argument list and
# returning the exit status.
COMMANDS = {
    "--run-source": _sync,
    "--sync-mode": _sync,
    "--rebuild-coverage-diagnostics": _rebuild_coverage_diagnostics,
    "--course-visibility": _course_visibility,
    "--external-source-action": _external_source_action,
    "--session-week": _session_week,
    "--completion-action": _completion_action,
    "--write-demo-requirements": _write_demo_requirements,
}

# Invocations the real engine serves that the stand-in does not (yet).
NOT_SUPPORTED = (
)


def main(argv):
    if not argv:
        sys.stderr.write("engine stand-in: no invocation given\n")
        return EXIT_USAGE
    handler = COMMANDS.get(argv[0])
    if handler is None:
        reason = "not supported by the stand-in" if argv[0] in NOT_SUPPORTED else "unknown invocation"
        sys.stderr.write("engine stand-in: %s: %s\n" % (argv[0], reason))
        return EXIT_USAGE
    try:
        return handler(argv)
    except UsageError as error:
        sys.stderr.write("engine stand-in: %s\n" % error)
        return EXIT_USAGE


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
