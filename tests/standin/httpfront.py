"""The HTTP half: POST <base><path> with a JSON body, JSON replies, JSESSIONID sessions,
and /__admin/ controls for tests."""
import json
import socket
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import methods
from methods import card, cardseed
from state import Script

MAX_BODY = 64 * 1024 * 1024
HOLD_LIMIT = 60.0


def session_of(headers):
    for part in (headers.get("Cookie") or "").split(";"):
        name, _, value = part.strip().partition("=")
        if name == "JSESSIONID":
            return value
    return None


def padded(body, length):
    """`body` followed by blanks up to `length` bytes: still the same JSON, only huge."""
    return body + b" " * (length - len(body)) if length > len(body) else body


def failing_script(script):
    """A scripted answer that fails the request: a refused session, an HTTP error or a hang-up."""
    if script.drop or script.status >= 400:
        return True
    return isinstance(script.reply, dict) and script.reply.get("returnCode") == -903


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "standin/1"
    state = None
    base = "/qo/"

    def log_message(self, fmt, *args):  # quiet: tests read the recorded requests instead
        pass

    def send_body(self, body, status=200, content_type="application/json;charset=UTF-8", headers=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if not getattr(self, "trickle", 0):
            self.wfile.write(body)
            return
        try:
            for i in range(len(body)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                time.sleep(self.trickle)
        except OSError:
            # The client gave up: counted, so that a test sees the transfer end.
            self.close_connection = True
            with self.state.lock:
                cut = self.state.data.setdefault("trickle", {"cut": 0})
                cut["cut"] += 1

    def send_json(self, value, status=200, headers=None):
        self.send_body(json.dumps(value, ensure_ascii=False).encode("utf-8"), status, headers=headers)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length < 0 or length > MAX_BODY:
            raise ValueError("body too large")
        return self.rfile.read(length) if length else b""

    def do_GET(self):
        self.dispatch("GET")

    def do_POST(self):
        self.dispatch("POST")

    def dispatch(self, verb):
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/__admin/"):
            return self.admin(url.path[len("/__admin/"):], verb)
        if not url.path.startswith(self.base):
            return self.send_body(b"not found", 404, "text/plain")
        path = url.path[len(self.base):]
        if self.state.failing_all:
            return self.fail_in_outage(path)
        raw = methods.RAW_HANDLERS.get(path)
        if raw is not None:
            if self.raw_scripted(path):
                return
            return raw(self.state, self, verb, urllib.parse.parse_qs(url.query, keep_blank_values=True))
        if verb != "POST":
            return self.send_body(b"method not allowed", 405, "text/plain")
        self.method_call(path)

    def method_call(self, path):
        body = self.read_body()
        sid = session_of(self.headers)
        st = self.state
        with st.lock:
            st.requests.append({"path": path, "body": body.decode("utf-8", "replace"), "cookie": sid,
                                "headers": dict(self.headers.items()), "time": time.time()})
            script = st.take_script(path)
        self.trickle = script.trickle if script is not None else 0
        if script is not None and self.scripted(script):
            if failing_script(script):
                with st.lock:
                    st.count_failure(path, body)
            return
        try:
            req = json.loads(body) if body.strip() else {}
        except ValueError:
            return self.send_json({"returnCode": -1})
        handler = methods.HANDLERS.get(path)
        if handler is None:
            return self.send_body(b"no such method", 404, "text/plain")
        with st.lock:
            userid = st.sessions.get(sid) if sid else None
            if handler.auth and (userid is None or sid in st.expired):
                st.count_failure(path, body)
                return self.send_json({"returnCode": -903})
            result = handler.fn(st, req if isinstance(req, dict) else {}, userid)
        if script is not None and script.dropafter:
            with st.lock:
                st.count_failure(path, body)
            return self.hang_up()
        reply, headers = result if isinstance(result, tuple) else (result, None)
        if script is not None and script.omit and isinstance(reply.get("returnValue"), dict):
            reply = dict(reply, returnValue={k: v for k, v in reply["returnValue"].items() if k not in script.omit})
        if script is not None and script.length:
            body = json.dumps(reply, ensure_ascii=False).encode("utf-8")
            return self.send_body(padded(body, script.length), headers=headers)
        self.send_json(reply, headers=headers)

    def fail_in_outage(self, path):
        """HTTP 500 for every call while the outage lasts, recorded as the calls are."""
        body = self.read_body()
        with self.state.lock:
            self.state.requests.append({"path": path, "body": body.decode("utf-8", "replace"),
                                        "cookie": session_of(self.headers), "outage": True, "time": time.time()})
        self.send_body(b"service unavailable", 500, "text/plain")

    def hang_up(self):
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)

    def raw_scripted(self, path):
        """A scripted answer for a transfer address; its body is read and recorded, never stored."""
        st = self.state
        with st.lock:
            script = st.take_script(path)
        if script is None:
            return False
        if script.reply is None and script.raw is None and script.status == 200 and not script.drop:
            time.sleep(script.delay)  # only delayed: the transfer itself still runs
            return False
        body = self.read_body()
        with st.lock:
            st.requests.append({"path": path, "query": {}, "length": len(body), "md5": None, "body": "",
                                "scripted": True, "time": time.time()})
        return self.scripted(script)

    def scripted(self, script):
        """Answers as scripted; False when the script only delays and the handler answers."""
        if script.delay:
            time.sleep(script.delay)
        if script.hold:
            with self.state.lock:
                self.state.held.append(script)
            # Bounded, so that a test that never releases it cannot keep the client waiting forever.
            script.released.wait(HOLD_LIMIT)
            # Headers and body in one go once released: delayed acknowledgements would hold the
            # body back, and the client would take the answer later than the test let it go.
            self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            if script.drop:
                self.hang_up()
                return True
            if script.raw is None and script.reply is None and script.status == 200:
                return False
            body = script.raw
            if body is None:
                body = json.dumps(script.reply if script.reply is not None else {}, ensure_ascii=False).encode("utf-8")
            self.send_body(padded(body, script.length), script.status, headers=script.headers)
            self.wfile.flush()
            return True
        finally:
            script.answered.set()

    def admin(self, what, verb):
        st = self.state
        body = self.read_body() if verb == "POST" else b""
        arg = json.loads(body) if body.strip() else {}
        if what == "held":
            with st.lock:
                return self.send_json({"held": len(st.held)})
        if what == "release":
            # The oldest held answer goes; this returns once it has been written.
            with st.lock:
                script = st.held.pop(0) if st.held else None
            if script is not None:
                script.released.set()
                script.answered.wait(HOLD_LIMIT)
            return self.send_json({"released": script is not None})
        with st.lock:
            if what == "requests":
                return self.send_json(st.requests)
            if what == "clear":
                st.requests.clear()
                return self.send_json({})
            if what == "expire":
                st.expired.update(sid for sid, uid in st.sessions.items()
                                  if "userid" not in arg or uid == arg["userid"])
                return self.send_json({"expired": len(st.expired)})
            if what == "outage":
                st.failing_all = bool(arg.get("on", True))
                return self.send_json({"outage": st.failing_all})
            if what == "refusesessions":
                st.set_refuse_sessions(arg.get("on", True))
                return self.send_json({"refusing": st.refuse_sessions})
            if what == "repeatedfailures":
                return self.send_json([{"path": path, "body": body.decode("utf-8", "replace")[:400], "most": most}
                                       for (path, body), most in st.repeated_failures.items()])
            if what == "unscript":
                st.scripts.pop(arg["path"], None)
                return self.send_json({})
            if what == "script":
                raw = arg.get("raw")
                script = Script(reply=arg.get("reply"), raw=raw.encode("utf-8") if raw is not None else None,
                                status=arg.get("status", 200), delay=arg.get("delay", 0.0),
                                drop=arg.get("drop", False), dropafter=arg.get("dropafter", False),
                                times=arg.get("times", 1), trickle=arg.get("trickle", 0.0),
                                headers=arg.get("headers"), length=arg.get("length", 0), omit=arg.get("omit"),
                                hold=arg.get("hold", False))
                st.scripts.setdefault(arg["path"], []).append(script)
                return self.send_json({})
            if what == "account":
                acc = st.add_account(arg.pop("aid"), arg.pop("password"), arg.pop("name", ""), **arg)
                return self.send_json({"userid": acc.userid})
            if what == "authcodes":
                return self.send_json(sorted(st.auth_codes))
            if what == "data":
                return self.send_json(st.data.get(arg.get("key"), None))
            if what == "collect":
                return self.send_json({"count": card.collect(st, arg.get("userid", "10001"), arg.get("cardids", []),
                                                             arg.get("foldid", ""))})
            if what == "seedcollection":
                return self.send_json({"count": cardseed.seed(st, arg.get("count", 250), arg.get("plain", False))})
            if what == "setdata":
                st.data[arg["key"]] = arg.get("value")
                return self.send_json({})
        return self.send_body(b"unknown control", 404, "text/plain")


def make_http_server(state, host, port, base="/qo/"):
    handler = type("BoundHandler", (Handler,), {"state": state, "base": base})
    server = ThreadingHTTPServer((host, port), handler)
    server.daemon_threads = True
    return server
