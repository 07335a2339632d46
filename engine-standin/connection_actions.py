"""The external source actions of the platform buttons that the stand-in
answers without a browser: "prepare_disconnect", "disconnect_platform",
"prepare_forget_login", "forget_login_metadata", and the browser's
"claim_saved_login".

Each edits the connection registry (data/external_grade_state.json), which
only the engine writes, and prints one line for the student. A record is
named by "id"; the registry stays as it was when the request does not fit
it. The next sync writes the demo's registry again.
"""

import sys

from standin_project import json_bytes, write_bytes_atomically

REGISTRY = "external_grade_state.json"


def _text(request, key):
    value = request.get(key)
    return value if isinstance(value, str) else ""


def _connections(document):
    connections = document.get("connections") if isinstance(document, dict) else None
    return [c for c in connections if isinstance(c, dict)] if isinstance(connections, list) else []


def _find(document, request):
    wanted = _text(request, "id")
    for connection in _connections(document):
        if connection.get("id") == wanted:
            return connection
    return None


def _refuse(message):
    sys.stderr.write("engine stand-in: connection action refused: %s\n" % message)
    return 1


def _save(project, document):
    write_bytes_atomically(project.document_path(REGISTRY), json_bytes(document))


def prepare_disconnect(project, document, request):
    record = _find(document, request)
    if record is None or record.get("credential_id") != _text(request, "credential_id"):
        return _refuse("no connection with that id and credential")
    platform, credential = record.get("source_platform"), record.get("credential_id")
    for connection in _connections(document):
        if connection.get("source_platform") == platform and connection.get("credential_id") == credential:
            connection["automatic_connection"] = False
            connection["state"] = "disconnecting"
    _save(project, document)
    sys.stdout.write("已停止自动检查，正在断开 %s。\n" % (platform if isinstance(platform, str) else ""))
    return 0


def disconnect_platform(project, document, request):
    record = _find(document, request)
    credential = _text(request, "credential_id")
    if record is None or not credential:
        return _refuse("no connection with that id")
    platform = record.get("source_platform")
    for connection in _connections(document):
        if connection.get("source_platform") == platform and connection.get("credential_id") == credential:
            connection["state"] = "not_connected"
            connection["credential_id"] = ""
            connection.pop("retired_credential_ids", None)
    _save(project, document)
    sys.stdout.write("已断开，历史成绩保留并标记为需要重新核验。\n")
    return 0


def prepare_forget_login(project, document, request):
    record = _find(document, request)
    if record is None or not _text(request, "password_credential_id") \
            or record.get("password_credential_id") != _text(request, "password_credential_id"):
        return _refuse("no saved sign-in for that connection")
    record["saved_login"] = {"attempt_blocked": False, "forgetting": True}
    _save(project, document)
    sys.stdout.write("将停止使用保存的登录。\n")
    return 0


def forget_login_metadata(project, document, request):
    record = _find(document, request)
    if record is None:
        return _refuse("no connection with that id")
    record.pop("password_credential_id", None)
    record.pop("saved_login", None)
    _save(project, document)
    sys.stdout.write("已忘记保存的登录信息。\n")
    return 0


def claim_saved_login(project, document, request):
    # The browser asks before it fills a saved sign-in in the background:
    # granted only for the connection's own credentials while the saved
    # sign-in is neither blocked nor being forgotten. Nothing is written.
    record = _find(document, request)
    saved = record.get("saved_login") if record is not None else None
    saved = saved if isinstance(saved, dict) else {}
    if record is None or not _text(request, "password_credential_id") \
            or record.get("password_credential_id") != _text(request, "password_credential_id") \
            or record.get("credential_id") != _text(request, "credential_id"):
        return _refuse("no saved sign-in for that connection")
    if saved.get("attempt_blocked") is True or saved.get("forgetting") is True:
        return _refuse("the saved sign-in needs the student")
    sys.stdout.write("可以使用保存的登录。\n")
    return 0


ACTIONS = {
    "prepare_disconnect": prepare_disconnect,
    "disconnect_platform": disconnect_platform,
    "prepare_forget_login": prepare_forget_login,
    "forget_login_metadata": forget_login_metadata,
    "claim_saved_login": claim_saved_login,
}


def connection_action(project, request):
    """Runs one of ACTIONS on the registry; the caller checked the action name
    and that the project may be written to."""
    document = project.read_json(REGISTRY)
    if not isinstance(document, dict):
        return _refuse("no connection registry")
    return ACTIONS[request.get("action")](project, document, request)
