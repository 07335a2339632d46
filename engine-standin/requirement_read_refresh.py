"""Stand-in for the engine's requirement read refresh module.

The program runs it directly (not through engine.pyc):

    python3 -B -s requirement_read_refresh.pyc --home <project>
        --connection-engine packaged|source
        (--rollback-display | --enabled [--connection-home <path>] [--allow-model])

The real module re-reads one bound public course source, or rolls the
display back to its last generation. The stand-in contacts nothing: it
checks the arguments, records the run in <home>/requirement_refresh/
last_run.json (mode, arguments, and which model-service variables its
environment carried, so a test can see they were removed) and exits with 0,
or with the status the scenario's "requirement_read_refresh" object asks
for. Usage errors exit 2.
"""

import argparse
import datetime
import os
import sys
import time

from standin_project import EXIT_USAGE, UsageError, json_bytes, json_line, load_scenario, write_bytes_atomically

MODEL_SERVICE_VARIABLES = ("OPENAI_API_KEY", "AZURE_OPENAI_API_KEY", "OPENAI_BASE_URL")


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(message)


def parse(argv):
    parser = _Parser(prog="requirement_read_refresh.pyc", add_help=False)
    parser.add_argument("--home", required=True)
    parser.add_argument("--connection-engine", required=True, choices=("packaged", "source"))
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--rollback-display", action="store_true")
    mode.add_argument("--enabled", action="store_true")
    parser.add_argument("--connection-home")
    parser.add_argument("--allow-model", action="store_true")
    args = parser.parse_args(argv)
    if args.rollback_display and (args.connection_home is not None or args.allow_model):
        raise UsageError("a rollback takes no connection home and no model permission")
    if not os.path.isabs(args.home) or not os.path.isdir(args.home):
        raise UsageError("--home must name an existing folder")
    return args


def options_of(scenario):
    options = scenario.get("requirement_read_refresh", {})
    for key, value in options.items():
        number = (int, float) if key == "delay_seconds" else int
        if key not in ("exit_status", "delay_seconds") or isinstance(value, bool) or not isinstance(value, number):
            raise UsageError("requirement_read_refresh scenario: bad key or type: %s" % key)
    return options


def run(argv, environ=None):
    environ = os.environ if environ is None else environ
    args = parse(argv)
    scenario = load_scenario(environ)
    options = options_of(scenario)
    if options.get("delay_seconds", 0) > 0:
        time.sleep(options["delay_seconds"])
    receipt = {
        "mode": "rollback" if args.rollback_display else "refresh",
        "arguments": argv,
        "connection_engine": args.connection_engine,
        "connection_home": args.connection_home,
        "allow_model": args.allow_model,
        "model_service_variables": [name for name in MODEL_SERVICE_VARIABLES if name in environ],
        "finished_at": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
    }
    write_bytes_atomically(os.path.join(args.home, "requirement_refresh", "last_run.json"), json_bytes(receipt))
    log = scenario.get("action_log")
    if isinstance(log, str) and log:
        path = log if os.path.isabs(log) else os.path.join(args.home, log)
        with open(path, "a", encoding="utf-8") as handle:
            handle.write(json_line({"command": "requirement_read_refresh", "request": receipt}) + "\n")
    return options.get("exit_status", 0)


def main(argv):
    try:
        return run(argv)
    except UsageError as error:
        sys.stderr.write("requirement read refresh stand-in: %s\n" % error)
        return EXIT_USAGE


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
