"""The project folder as the stand-in engine sees it.

Paths, the sync lock, the scenario file and atomic document writes. The
program reads these documents while the engine writes them, so every write
goes to a private temporary file in the same folder and is renamed into
place: a reader sees the old file or the new one, never half of either.
"""

import datetime
import errno
import fcntl
import json
import os
import re
import stat
import tempfile
import time
import zoneinfo

# Exit status the program reads as "another sync is already running".
EXIT_BUSY = 75
# Exit status for an invocation the stand-in does not understand.
EXIT_USAGE = 2


class UsageError(Exception):
    """A bad or unsupported invocation; reported on stderr with status 2."""


class Project:
    """The project folder: FERNWHISTLE_HOME, else the working directory."""

    def __init__(self, root=None, environ=None):
        env = os.environ if environ is None else environ
        self.root = os.path.abspath(root or env.get("FERNWHISTLE_HOME") or os.getcwd())
        self.environ = env

    def path(self, relative):
        return os.path.join(self.root, relative)

    def document_path(self, name):
        """A bare document name resolves as the program resolves it:
        JSON-lines logs under logs/, config.json at the root, every other
        name under data/. A name with a folder is taken relative to the
        project folder."""
        if "/" in name:
            relative = os.path.normpath(name)
            if relative.startswith("..") or os.path.isabs(relative):
                raise UsageError("document name outside the project folder: " + name)
            return self.path(relative)
        if name == "config.json":
            return self.path(name)
        if name.endswith(".jsonl"):
            return self.path(os.path.join("logs", name))
        return self.path(os.path.join("data", name))

    def ensure_folder(self, relative):
        folder = self.path(relative)
        os.makedirs(folder, mode=0o700, exist_ok=True)
        return folder

    def read_json(self, name):
        """The JSON object of a document, or None when it is missing,
        unreadable or not an object."""
        try:
            with open(self.document_path(name), "rb") as handle:
                value = json.loads(handle.read().decode("utf-8"))
        except (OSError, ValueError):
            return None
        return value if isinstance(value, dict) else None

    def read_log_lines(self, name):
        """The raw lines of a JSON-lines log (empty when missing)."""
        try:
            with open(self.document_path(name), "rb") as handle:
                text = handle.read().decode("utf-8", errors="replace")
        except OSError:
            return []
        return [line for line in text.split("\n") if line.strip()]

    def timezone(self):
        """FERNWHISTLE_TIMEZONE when it names a known zone, else local time."""
        name = self.environ.get("FERNWHISTLE_TIMEZONE", "").strip()
        if name:
            try:
                return zoneinfo.ZoneInfo(name)
            except (zoneinfo.ZoneInfoNotFoundError, ValueError):
                pass
        return datetime.datetime.now().astimezone().tzinfo


# The hidden temporaries of write_bytes_atomically: mkstemp's names, ".",
# the document's name, "." and eight characters, for the kinds of file the
# stand-in writes. Nothing else in a folder is ever taken for one.
_TEMPORARY = re.compile(r"\.(?:[^.][^/]*\.jsonl?|canvas_token)\.[a-z0-9_]{8}")
_SWEPT_FOLDERS = set()
_NO_HOLD = object()
_write_hold = _NO_HOLD


def write_bytes_atomically(path, data):
    """Temporary file (mode 0600 from creation), fsync, rename into place.

    A run killed before the rename leaves its temporary behind, since a dead
    process cleans nothing up. So the writer holds its temporary locked from
    creation until its name is gone, and every run, before its first write
    into a folder, removes the unlocked temporaries there: those of writers
    that died, never one a live writer is still at."""
    folder = os.path.dirname(path)
    os.makedirs(folder, mode=0o700, exist_ok=True)
    if folder not in _SWEPT_FOLDERS:
        _SWEPT_FOLDERS.add(folder)
        remove_abandoned_temporaries(folder)
    fd, temporary = _locked_temporary(folder, "." + os.path.basename(path) + ".")
    try:
        half = len(data) // 2
        _write_all(fd, data[:half])
        _hold_write(folder, "writing")
        _write_all(fd, data[half:])
        os.fsync(fd)
        _hold_write(folder, "renaming")
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise
    finally:
        # Only now, with the temporary's name gone, may a sweep take the lock.
        os.close(fd)


def remove_abandoned_temporaries(folder):
    """Removes the temporaries in folder whose writer is gone: regular files
    of this user with the temporary's name that nobody holds locked."""
    try:
        names = os.listdir(folder)
    except OSError:
        return
    for name in names:
        if not _TEMPORARY.fullmatch(name):
            continue
        path = os.path.join(folder, name)
        try:
            fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC)
        except OSError:
            continue
        try:
            info = os.fstat(fd)
            if not stat.S_ISREG(info.st_mode) or info.st_uid != os.geteuid():
                continue
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                continue  # its writer is still at it
            # The name may have gone meanwhile (renamed into place).
            if os.path.samestat(info, os.stat(path, follow_symlinks=False)):
                os.unlink(path)
        except OSError:
            pass
        finally:
            os.close(fd)


def _locked_temporary(folder, prefix):
    """A new temporary, locked by this writer. A sweep may remove it in the
    moment between its creation and the lock; then another is made."""
    while True:
        fd, temporary = tempfile.mkstemp(dir=folder, prefix=prefix)
        fcntl.flock(fd, fcntl.LOCK_EX)
        try:
            if os.path.samestat(os.fstat(fd), os.stat(temporary, follow_symlinks=False)):
                return fd, temporary
        except FileNotFoundError:
            pass
        os.close(fd)


def _write_all(fd, data):
    view = memoryview(data)
    while view:
        view = view[os.write(fd, view):]


def _hold_write(folder, stage):
    """The scenario's "hold_write": the first write into the named folder
    waits at the named stage until the test creates the release file, so a
    test can kill the stand-in there."""
    global _write_hold
    if _write_hold is _NO_HOLD:
        try:
            _write_hold = load_scenario(os.environ).get("hold_write")
        except UsageError:
            _write_hold = None  # the command itself reports its scenario
    hold = _write_hold
    if not hold or hold.get("stage") != stage or hold.get("folder") != os.path.basename(folder):
        return
    _write_hold = None
    release = hold.get("release")
    if not isinstance(release, str) or not release:
        raise UsageError("hold_write needs a release file")
    with open(release + ".waiting", "ab"):
        pass
    wait_for_release(release)


def json_bytes(value):
    return (json.dumps(value, ensure_ascii=False, indent=2, sort_keys=True) + "\n").encode("utf-8")


def json_line(value):
    return json.dumps(value, ensure_ascii=False, sort_keys=True, separators=(",", ":"))


class SyncLock:
    """Exclusive, non-blocking flock on cache/sync.lock.

    The program probes the same file with a shared non-blocking flock to
    learn whether a sync is writing, so the lock must be held for the whole
    time documents are being replaced."""

    def __init__(self, project):
        self.path = project.path(os.path.join("cache", "sync.lock"))
        self.fd = None

    def acquire(self):
        os.makedirs(os.path.dirname(self.path), mode=0o700, exist_ok=True)
        fd = os.open(self.path, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError as error:
            os.close(fd)
            if error.errno in (errno.EWOULDBLOCK, errno.EAGAIN, errno.EACCES):
                return False
            raise
        self.fd = fd
        return True

    def release(self):
        if self.fd is not None:
            fcntl.flock(self.fd, fcntl.LOCK_UN)
            os.close(self.fd)
            self.fd = None


def wait_for_sync_lock(project, seconds=30):
    """The sync lock, waited for up to `seconds`; the descriptor, or None.

    Actions that rewrite a document a sync also writes (task_completion.json)
    take it, so neither side writes over the other's change.
    """
    path = project.path(os.path.join("cache", "sync.lock"))
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    fd = os.open(path, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
    deadline = time.monotonic() + seconds
    while True:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return fd
        except OSError:
            if time.monotonic() >= deadline:
                os.close(fd)
                return None
            time.sleep(0.1)


def release_sync_lock(fd):
    fcntl.flock(fd, fcntl.LOCK_UN)
    os.close(fd)


def wait_for_release(path, limit_seconds=120):
    """Waits until a test creates the file at path: holds a sync (and its
    lock), or one connection action of the program.

    Lets a test observe "the engine is at work" for as long as it needs, however
    slowly a loaded machine starts the processes involved; the limit only
    keeps a forgotten test from hanging.
    """
    if not path:
        return
    waited = 0.0
    while not os.path.exists(path) and waited < limit_seconds:
        time.sleep(0.05)
        waited += 0.05


SCENARIO_KEYS = {
    "exit_status": int,
    "output": str,
    "delay_seconds": (int, float),
    # A file whose creation ends the sync's wait under its lock.
    "hold_until": str,
    "skip_documents": bool,
    "heavy": bool,
    "omit": list,
    "corrupt": list,
    "timetable": bool,
    "today": str,
    # The sync's own time (UTC, "yyyy-mm-ddThh:mm:ssZ"), for documents that
    # must come out byte for byte the same on every run.
    "now": str,
    # Options of the store's actions, checked by store_actions.py and
    # requirement_read_refresh.py; "action_log" collects their requests.
    "course_visibility": dict,
    "external_source_action": dict,
    "session_week": dict,
    "requirement_read_refresh": dict,
    "action_log": str,
    # Options of --completion-action, checked by completion_action.py.
    "completion_action": dict,
    # The first connection's own options, checked by beta_support.py.
    "beta_support": dict,
    # {"folder": name, "stage": "writing" or "renaming", "release": path}:
    # the first document write into that folder waits there (_hold_write).
    "hold_write": dict,
    # Answers of the personal-context module per operation, checked by
    # personal_context.py.
    "personal_context": dict,
}


def load_scenario(environ):
    """The scenario object named by FERNWHISTLE_STANDIN_SCENARIO, or {}.

    A scenario that cannot be read is a usage error rather than an empty
    scenario: a test that meant to simulate a failure must not silently
    get a successful sync instead."""
    name = environ.get("FERNWHISTLE_STANDIN_SCENARIO", "")
    if not name:
        return {}
    try:
        with open(name, "rb") as handle:
            scenario = json.loads(handle.read().decode("utf-8"))
    except (OSError, ValueError) as error:
        raise UsageError("scenario file unreadable: %s (%s)" % (name, error))
    if not isinstance(scenario, dict):
        raise UsageError("scenario file is not a JSON object: " + name)
    for key, value in scenario.items():
        expected = SCENARIO_KEYS.get(key)
        if expected is None:
            raise UsageError("unknown scenario key: " + key)
        if isinstance(value, bool) and expected is not bool:
            raise UsageError("scenario key %s has the wrong type" % key)
        if not isinstance(value, expected):
            raise UsageError("scenario key %s has the wrong type" % key)
        if expected is list and not all(isinstance(item, str) for item in value):
            raise UsageError("scenario key %s must list document names" % key)
    return scenario


def sync_time(scenario):
    """The sync's time: scenario "now", else the current time (UTC, whole seconds)."""
    text = scenario.get("now", "")
    if text:
        try:
            value = datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
        except ValueError:
            raise UsageError("now is not an ISO 8601 time: " + text)
        if value.tzinfo is None:
            raise UsageError("now has no offset: " + text)
        return value.astimezone(datetime.timezone.utc).replace(microsecond=0)
    return datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)


def happened_by(moment, today, tz, now):
    """A moment of something that already happened, as the demo plans it,
    except that on the demo's today it is never later than the clock (now):
    the demo shows nothing from the future of the clock it runs with. When
    the clock is on another day than the demo's today (a test's fixed date),
    the plan stands, so one date keeps one content."""
    start_of_today = datetime.datetime.combine(today, datetime.time(0, 0), tzinfo=tz)
    return min(moment, max(now, start_of_today)).astimezone(tz)


def today_for(project, scenario):
    """The demo's today: scenario "today", else FERNWHISTLE_STANDIN_TODAY,
    else the current date in the project's time zone."""
    text = scenario.get("today") or project.environ.get("FERNWHISTLE_STANDIN_TODAY", "")
    if text:
        try:
            return datetime.date.fromisoformat(text)
        except ValueError:
            raise UsageError("today is not a yyyy-mm-dd date: " + text)
    return datetime.datetime.now(project.timezone()).date()
