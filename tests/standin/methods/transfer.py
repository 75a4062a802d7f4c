"""The file transfer addresses: files stored by resource id, sent and fetched by start position.

POST upload.qo / uploadfile.qo / uploaddocfile.qo ?resid=..&startpos=..[&from=..] stores the
body at byte startpos of the resource (the bytes before it are kept, those after it dropped);
a startpos past the stored end is refused with 416, since it would leave a hole.
GET download.qo (from=2) / downloaddocfile.qo (from=1) ?resid=..&startpos=.. answers the stored
bytes from startpos; an unknown resource is a 404.
Each transfer is recorded in state.requests as {"path", "query", "length", "md5"} where md5 is
the digest of the whole stored resource after an upload (so tests can compare it outside the
client). data["transfer.breakoff"] = resid makes downloads of that resource announce the whole
length and close the connection half-way; data["transfer.slow"] = resid sends that resource in
16 KiB pieces 20 ms apart, so a test can act while it moves. A download that the client
abandons before its last byte adds its resid to data["transfer.abandoned"].
data["transfer.slow"] may also be a list of resids, each sent slowly.
"""
import hashlib
import socket
import time

from . import raw

UPLOADS = ("upload.qo", "uploadfile.qo", "uploaddocfile.qo")
DOWNLOADS = {"download.qo": "2", "downloaddocfile.qo": "1"}
CHUNK = 1 << 20


def _blobs(state):
    return state.data.setdefault("transfer.blobs", {})


def _one(query, key):
    values = query.get(key)
    return values[0] if values else None


def _record(state, path, query, length, md5=None):
    with state.lock:
        state.requests.append({"path": path, "query": {k: v[0] for k, v in query.items()},
                               "length": length, "md5": md5, "body": ""})


def _startpos(query):
    try:
        pos = int(_one(query, "startpos"))
    except (TypeError, ValueError):
        return None
    return pos if pos >= 0 else None


def _upload(path, state, http, verb, query):
    if verb != "POST":
        return http.send_body(b"method not allowed", 405, "text/plain")
    body = http.read_body()
    resid, pos = _one(query, "resid"), _startpos(query)
    if not resid or pos is None:
        _record(state, path, query, len(body))
        return http.send_body(b"bad query", 400, "text/plain")
    with state.lock:
        blob = _blobs(state).setdefault(resid, bytearray())
        if pos > len(blob):
            status, md5 = 416, None
        else:
            del blob[pos:]
            blob += body
            status, md5 = 200, hashlib.md5(blob).hexdigest()
    _record(state, path, query, len(body), md5)
    http.send_body(b"" if status == 200 else b"start position past the stored end", status, "text/plain")


def _download(path, state, http, verb, query):
    if verb != "GET":
        return http.send_body(b"method not allowed", 405, "text/plain")
    resid, pos = _one(query, "resid"), _startpos(query)
    _record(state, path, query, 0)
    with state.lock:
        blob = _blobs(state).get(resid)
        data = bytes(blob[pos:]) if blob is not None and pos is not None else None
        breakoff = state.data.get("transfer.breakoff") == resid
        slow_ids = state.data.get("transfer.slow")
        slow = slow_ids == resid or (isinstance(slow_ids, list) and resid in slow_ids)
    if data is None or _one(query, "from") != DOWNLOADS[path]:
        return http.send_body(b"no such resource", 404, "text/plain")
    http.send_response(200)
    http.send_header("Content-Type", "application/octet-stream")
    http.send_header("Content-Length", str(len(data)))
    http.end_headers()
    if breakoff:
        http.wfile.write(data[:len(data) // 2])
        http.wfile.flush()
        http.close_connection = True
        http.connection.shutdown(socket.SHUT_RDWR)
        return
    view = memoryview(data)
    step = 16384 if slow else CHUNK
    try:
        for at in range(0, len(data), step):
            http.wfile.write(view[at:at + step])
            if slow:
                http.wfile.flush()
                time.sleep(0.02)
    except OSError:
        http.close_connection = True  # the client gave up
        with state.lock:
            state.data.setdefault("transfer.abandoned", []).append(resid)


for _path in UPLOADS:
    raw(_path)(lambda state, http, verb, query, _p=_path: _upload(_p, state, http, verb, query))
for _path in DOWNLOADS:
    raw(_path)(lambda state, http, verb, query, _p=_path: _download(_p, state, http, verb, query))
