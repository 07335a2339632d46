"""The external source actions of the connection controller and the
platform buttons: every action of the engine's external source action
table except the manual score import (store_actions.confirm_import).

Each edits the connection registry (data/external_grade_state.json), which
only the engine writes, and prints one line for the student. A record is
named by "id"; the registry stays as it was when the request does not fit
it. The next sync writes the demo's registry again.
"""

import sys

from standin_project import json_bytes, write_bytes_atomically

REGISTRY = "external_grade_state.json"
# The record as it was before a sign-in connected it, kept under the record
# until its next sign-in, check or disconnect.
UNDO = "connection_undo"
# The last sign-ins cancelled, by connection and credential. A step of one
# that was still at work when its cancellation came in (an engine run that
# outlived the program that asked for it) answers late and changes nothing.
CANCELLED = "cancelled_sign_ins"
CANCELLED_KEPT = 32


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
            connection.pop(UNDO, None)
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


def _bool(request, key):
    return request.get(key) is True


def _sign_in(request):
    return {"id": _text(request, "id"), "credential_id": _text(request, "credential_id")}


def _cancelled_sign_ins(document):
    entries = document.get(CANCELLED)
    return [entry for entry in entries if isinstance(entry, dict)] if isinstance(entries, list) else []


def _was_cancelled(document, request):
    return _sign_in(request) in _cancelled_sign_ins(document)


def _remember_cancelled(document, request):
    others = [entry for entry in _cancelled_sign_ins(document) if entry != _sign_in(request)]
    document[CANCELLED] = (others + [_sign_in(request)])[-CANCELLED_KEPT:]


def begin_connection(project, document, request):
    record = _find(document, request)
    credential = _text(request, "credential_id")
    if record is None or not credential:
        return _refuse("no connection with that id")
    if _was_cancelled(document, request):
        return _refuse("that sign-in was cancelled")
    old = record.get("credential_id")
    retired = [c for c in record.get("retired_credential_ids", []) if isinstance(c, str)] \
        if isinstance(record.get("retired_credential_ids"), list) else []
    if isinstance(old, str) and old and old not in retired:
        retired.append(old)
    record["retired_credential_ids"] = retired
    record["pending_credential_id"] = credential
    # Kept so that an attempt that ends without a connection leaves the
    # record as it was, not "connecting" for good.
    if record.get("state") != "connecting":
        record["state_before_connection"] = record.get("state", "")
    record["state"] = "connecting"
    record.pop(UNDO, None)
    _save(project, document)
    sys.stdout.write("请在打开的窗口中登录 %s。\n" % _text(record, "source_platform"))
    return 0


def prepare_generic(project, document, request):
    record = _find(document, request)
    if record is None or record.get("reader_kind") != "generic":
        return _refuse("no generic connection with that id")
    record["prepared"] = True
    _save(project, document)
    sys.stdout.write("已准备 %s。\n" % _text(record, "source_platform"))
    return 0


def _stale(record, credential):
    """Whether the request belongs to a sign-in other than the one the
    record is connecting now: an earlier attempt's late word."""
    pending = record.get("pending_credential_id")
    return record.get("state") == "connecting" and isinstance(pending, str) and bool(pending) \
        and credential != pending


def _state_key(record):
    """Where a check's outcome goes: while a sign-in is connecting the
    record, into the state that sign-in puts back when it ends without a
    connection."""
    return "state_before_connection" if record.get("state") == "connecting" else "state"


def _keep_undo(record, credential):
    """Remembers the record as it was before this sign-in connected, so that
    the sign-in's own "cancelled" (the student closed its window while the
    engine was connecting it) can put it back."""
    before = {key: value for key, value in record.items() if key != UNDO}
    record[UNDO] = {"credential_id": credential, "record": before}


def _undo_connection(record, credential):
    undo = record.get(UNDO)
    if not isinstance(undo, dict) or undo.get("credential_id") != credential \
            or record.get("credential_id") != credential or not isinstance(undo.get("record"), dict):
        return
    record.clear()
    record.update(undo["record"])


def _connected(project, document, request, message):
    record = _find(document, request)
    credential = _text(request, "credential_id")
    if record is None or not credential or not isinstance(request.get("observation"), dict):
        return _refuse("no connection or observation")
    if _stale(record, credential):
        return _refuse("another sign-in of this connection is under way")
    if _was_cancelled(document, request):
        return _refuse("that sign-in was cancelled")
    _keep_undo(record, credential)
    record["credential_id"] = credential
    record["state"] = "connected"
    record["automatic_connection"] = True
    record["resume_pending"] = False
    record["verification"] = {"account_verified": True}
    record.pop("pending_credential_id", None)
    record.pop("state_before_connection", None)
    record["retired_credential_ids"] = [c for c in record.get("retired_credential_ids", [])
                                        if isinstance(c, str) and c != credential] \
        if isinstance(record.get("retired_credential_ids"), list) else []
    _save(project, document)
    sys.stdout.write(message % _text(record, "source_platform"))
    return 0


def connect_verified(project, document, request):
    if not _bool(request, "confirmed_student_account"):
        return _refuse("the account was not confirmed")
    return _connected(project, document, request, "%s 已连接，将低频只读检查成绩。\n")


def connect_generic_public(project, document, request):
    if not _bool(request, "confirmed_read_only_source"):
        return _refuse("not a confirmed read-only source")
    return _connected(project, document, request, "%s 已作为只读公开来源连接。\n")


def generic_snapshot_result(project, document, request):
    record = _find(document, request)
    credential = _text(request, "credential_id")
    if record is None or not isinstance(request.get("observation"), dict):
        return _refuse("no connection or observation")
    if _stale(record, credential):
        return _refuse("another sign-in of this connection is under way")
    if _was_cancelled(document, request):
        return _refuse("that sign-in was cancelled")
    _keep_undo(record, credential)
    record["state"] = "pending_verification"
    record.pop("state_before_connection", None)
    record.pop("pending_credential_id", None)
    record["credential_id"] = credential
    record["resume_pending"] = _bool(request, "retain_pending_session")
    _save(project, document)
    sys.stdout.write("已保存页面快照，等待核验。\n")
    return 0


def connection_failure(project, document, request):
    """A failed attempt or check, named by its credential. A sign-in the
    student cancelled after the engine had connected it is undone first; a
    failure of the sign-in under way puts the record back as it was before;
    the word of an earlier attempt (another credential) changes nothing."""
    record = _find(document, request)
    if record is None:
        return _refuse("no connection with that id")
    reason = _text(request, "reason")
    credential = _text(request, "credential_id")
    if reason == "cancelled":
        _undo_connection(record, credential)
        _remember_cancelled(document, request)
    signing_in = record.get("state") == "connecting"
    ends_sign_in = signing_in and not _stale(record, credential)
    if not ends_sign_in and credential != record.get("credential_id"):
        if reason == "cancelled":
            _save(project, document)
        sys.stdout.write("连接未完成（%s）。\n" % reason)
        return 0
    record.pop(UNDO, None)
    record["last_error"] = reason
    if ends_sign_in:
        before = record.pop("state_before_connection", None)
        record["state"] = before if isinstance(before, str) else ""
        record.pop("pending_credential_id", None)
    state = _state_key(record)
    if reason in ("authentication_required", "expired"):
        record[state] = "expired"
    elif reason != "cancelled" and record.get("automatic_connection") is True:
        record[state] = "error"
    _save(project, document)
    sys.stdout.write("连接未完成（%s）。\n" % reason)
    return 0


def generic_probe_result(project, document, request):
    record = _find(document, request)
    if record is None or not isinstance(request.get("identity_probe"), dict):
        return _refuse("no connection or probe")
    record["identity_probe"] = request["identity_probe"]
    _save(project, document)
    sys.stdout.write("已记录平台探测结果。\n")
    return 0


def save_login_metadata(project, document, request):
    record = _find(document, request)
    account = _text(request, "password_credential_id")
    if record is None or not account.startswith("password.") or not _bool(request, "explicit_consent"):
        return _refuse("no consented sign-in")
    if _was_cancelled(document, request):
        return _refuse("that sign-in was cancelled")
    record["password_credential_id"] = account
    record["saved_login"] = {"login_origin": _text(request, "login_origin"), "attempt_blocked": False}
    _save(project, document)
    sys.stdout.write("已记住此平台登录。\n")
    return 0


def check_result(project, document, request):
    record = _find(document, request)
    if record is None or record.get("credential_id") != _text(request, "credential_id") \
            or not isinstance(request.get("observation"), dict):
        return _refuse("no connection for that credential")
    record.pop(UNDO, None)
    record[_state_key(record)] = "connected"
    record["last_checked_explicitly"] = _bool(request, "explicit_recovery")
    _save(project, document)
    sys.stdout.write("%s 已检查。\n" % _text(record, "source_platform"))
    return 0


def match_courses(project, document, request):
    record = _find(document, request)
    if record is None or not isinstance(request.get("observation"), dict):
        return _refuse("no connection or course list")
    for connection in _connections(document):
        if connection.get("source_platform") == record.get("source_platform") \
                and connection.get("credential_id") == record.get("credential_id"):
            connection["automatic_connection"] = True
            connection["state"] = "connected"
    _save(project, document)
    sys.stdout.write("Gradescope 课程已匹配。\n")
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
    "begin_connection": begin_connection,
    "prepare_generic": prepare_generic,
    "connect_verified": connect_verified,
    "connect_generic_public": connect_generic_public,
    "generic_snapshot_result": generic_snapshot_result,
    "connection_failure": connection_failure,
    "generic_probe_result": generic_probe_result,
    "save_login_metadata": save_login_metadata,
    "check_result": check_result,
    "match_courses": match_courses,
    "claim_saved_login": claim_saved_login,
}


def connection_action(project, request):
    """Runs one of ACTIONS on the registry; the caller checked the action name
    and that the project may be written to."""
    document = project.read_json(REGISTRY)
    if not isinstance(document, dict):
        return _refuse("no connection registry")
    return ACTIONS[request.get("action")](project, document, request)
