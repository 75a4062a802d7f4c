#!/usr/bin/env python3
"""The message server half of the stand-in service.

Speaks the binary message protocol over plain TCP or TLS: hand shake, first login with an
auth code handed out by the HTTP half ("getserverauthcode"), second login by session id,
heartbeats (which acknowledge pushes), answers to sent chat messages, pushes of every kind
the client reads, forced log-off and history queries on their own connection.

Frames, both directions: int32 total length (the whole frame), one kind byte (0x28),
int32 command, body. Integers are little-endian.

Used in two ways:
  - as a module: MsgServer(host, port, tls=(cert, key)).start(); tests and the HTTP half
    call its methods (auth_codes, push_*, drop, set_delay, send_raw, ...);
  - alone: python3 msgserver.py --port N [--tls CERT KEY] [--auth-code CODE]...
    [--control-port M]. It prints "msgserver ready port=N control=M" and takes one JSON
    object per line on the control port (see Control.run), answering one JSON line each.
"""

import argparse
import json
import os
import socket
import ssl
import struct
import sys
import threading
import time
import uuid
import zlib

KIND = 0x28
MAX_FRAME = 1048576

HANDSHAKE, FIRST_LOGIN, SECOND_LOGIN, HEARTBEAT = 30000, 30001, 30002, 30004
SEND_COMMANDS = {31001, 31002, 31003, 31004, 31005, 31101}
PERSON_SENDS = {31001, 31004, 31005, 31101}  # answered with the three list texts
SELECT_COMMANDS = {32001: 0, 32002: 2, 32003: 4}  # query command -> chat kind
PUSH_PERSON, PUSH_GROUP, PUSH_FIXGROUP = 21001, 21002, 21003
PUSH_SYS_PERSON, PUSH_SYS_GROUP = 21004, 21005
PUSH_COMPANY10, PUSH_COMPANY11, PUSH_PERSON12 = 21007, 21008, 21101
CHAT_PUSHES = {PUSH_PERSON, PUSH_GROUP, PUSH_FIXGROUP, PUSH_COMPANY10, PUSH_COMPANY11, PUSH_PERSON12}
FORCED_OFFLINE, HISTORY_END = 22001, 29999

# Kind of push a sent command turns into for its recipients and for the history.
PUSH_OF_SEND = {31001: PUSH_PERSON, 31101: PUSH_PERSON12, 31002: PUSH_GROUP,
                31003: PUSH_FIXGROUP, 31004: PUSH_COMPANY10, 31005: PUSH_COMPANY11}


def frame(command, body=b""):
    return struct.pack("<iBi", 9 + len(body), KIND, command) + body


def fixed(text, width):
    data = text.encode("utf-8") if isinstance(text, str) else bytes(text)
    return data[:width].ljust(width, b"\0")


def counted(data):
    data = data.encode("utf-8") if isinstance(data, str) else bytes(data)
    return struct.pack("<i", len(data)) + data


def cut_text(data):
    return data.split(b"\0", 1)[0].decode("utf-8", "replace")


def now_ms():
    return int(time.time() * 1000)


def content_json(text, attachments=(), content_type=0):
    """A chat content text in the wire form the client writes and reads."""
    obj = {"attachfiles": list(attachments), "content": text, "contenttype": content_type}
    return (json.dumps(obj, ensure_ascii=False, separators=(",", ":"), sort_keys=True) + "\n").encode()


def card_json(card_id, name):
    if not card_id and not name:
        return b""
    return json.dumps({"cardid": card_id, "s101": name}, ensure_ascii=False,
                      separators=(",", ":")).encode()


def push_body(command, msg):
    """The body after the common push part (chat id, sequence) for `command`.

    msg keys: sender, date, chattype, chatobj, content (bytes), cardid, name, group,
    extra, company, id1, id2, msgtype, companycount, text, json (bytes, overrides).
    """
    date = msg.get("date", now_ms())
    content = msg.get("content", content_json(msg.get("text", "")))
    card = card_json(msg.get("cardid", ""), msg.get("name", ""))
    card_tail = counted(card) if card else b""
    if command in (PUSH_PERSON, PUSH_PERSON12, PUSH_COMPANY10, PUSH_COMPANY11):
        # A person message is a received one unless it says it is the user's own (0).
        body = (bytes([msg.get("chattype", 0) & 0xFF]) + fixed(msg.get("sender", ""), 40)
                + struct.pack("<q", date) + bytes([msg.get("chatobj", 1) & 0xFF]) + counted(content))
        if command in (PUSH_COMPANY10, PUSH_COMPANY11):
            body += fixed(msg.get("company", ""), 40)
        return body + card_tail
    if command in (PUSH_GROUP, PUSH_FIXGROUP):
        body = (fixed(msg.get("sender", ""), 40) + struct.pack("<q", date)
                + bytes([msg.get("chatobj", 0) & 0xFF]) + counted(content) + fixed(msg.get("group", ""), 40))
        if command == PUSH_GROUP:
            body += fixed(msg.get("extra", ""), 40)
        return body + card_tail
    if command == PUSH_SYS_PERSON:
        obj = msg.get("json")
        if obj is None:
            obj = json.dumps({k: msg[k] for k in ("id1", "id2", "msgtype", "companycount") if k in msg}).encode()
        return fixed("", 40) + struct.pack("<q", date) + counted(obj)
    if command == PUSH_SYS_GROUP:
        obj = msg.get("json")
        if obj is None:
            obj = json.dumps({k: msg[k] for k in ("id1", "msgtype", "content") if k in msg},
                             ensure_ascii=False).encode()
        return struct.pack("<q", date) + counted(obj) + fixed(msg.get("group", ""), 40)
    return b""  # any other push: the common part only


class LargeFrame:
    """A push frame of any size, up to what a length field holds, written in pieces and never
    held whole: its content text is padded with "x" to make the frame `size` bytes."""

    PIECE = 1 << 20

    def __init__(self, command, chat_id, seq, msg, size):
        empty = content_json("")
        body = push_body(command, dict(msg, content=empty))
        at = body.find(struct.pack("<i", len(empty)) + empty) if command in CHAT_PUSHES else -1
        if at < 0:
            raise ValueError("only chat pushes carry a content to pad")
        self.pad = size - (9 + 44 + len(body))
        if self.pad < 0 or size > 0x7FFFFFFF:
            raise ValueError("size out of range")
        split = empty.index(b'"content":"') + len(b'"content":"')
        self.head = (struct.pack("<iBi", size, KIND, command) + fixed(chat_id, 40) + struct.pack("<i", seq)
                     + body[:at] + struct.pack("<i", len(empty) + self.pad) + empty[:split])
        self.tail = empty[split:] + body[at + 4 + len(empty):]
        self.size = size

    def write(self, sock):
        sock.sendall(self.head)
        piece = b"x" * min(self.PIECE, self.pad)
        left = self.pad
        while left > 0:
            sock.sendall(piece if left >= len(piece) else piece[:left])
            left -= len(piece)
        sock.sendall(self.tail)


class Connection:
    def __init__(self, server, sock, peer):
        self.server = server
        self.sock = sock
        self.peer = peer
        self.user = None
        self.own = 0           # 1 on a history connection
        self.shaken = False
        self.acked = 0         # last sequence value the client acknowledged
        self.write_lock = threading.Lock()
        self.closed = False

    def send(self, data):
        with self.write_lock:
            if self.closed:
                return False
            try:
                if isinstance(data, LargeFrame):
                    data.write(self.sock)
                else:
                    self.sock.sendall(data)
                return True
            except OSError:
                return False

    def close(self):
        with self.write_lock:
            if self.closed:
                return
            self.closed = True
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()

    def read_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise ConnectionError("closed")
            data += chunk
        return data

    def read_frame(self):
        head = self.read_exact(4)
        total = struct.unpack("<i", head)[0]
        if total > MAX_FRAME:
            raise ConnectionError("frame too large")
        if total <= 4:
            return head
        return head + self.read_exact(total - 4)


class MsgServer:
    def __init__(self, host="127.0.0.1", port=0, tls=None):
        self.host = host
        self.requested_port = port
        self.tls = tls
        self.auth_codes = set()      # filled by the HTTP half or by tests; each code works once
        self.sessions = {}           # session id -> user id
        self.directory = {}          # user id -> {"cardid", "s101"} for success lists
        self.history = {}            # (chat kind, conversation id, owner or "") -> [(command, msg)]
        self.events = []             # what clients did, for tests: dicts with "type"
        self.failed_recipients = set()
        self.chat_results = []       # results for the next chat answers; 0 when empty
        self.silent_answers = 0      # the next n chat messages get no answer
        self.unanswered = 0          # the next n chat messages are taken but get no answer
        self.bare_answers = 0        # the next n chat messages are taken, answered without chat id
        self.refuse_handshakes = 0   # the next n hand shakes are refused
        self.redeliver = False       # keep pushes until acknowledged, send them again at login
        self.unacked = {}            # user id -> [(sequence, frame bytes)] while redeliver is on
        self.offline = {}            # user id -> [(command, msg)] pushed once at the next login
        self.members_of = lambda group: []  # group id -> member user ids (set by the stand-in)
        self.delay = 0.0             # seconds before each answer
        self.heartbeat_lag = 0.0     # seconds a connection takes before it reads a heartbeat
        self.drop_logins = False     # end each shared connection right after its login answer
        self.sequence = 0
        self.chat_counter = 0
        self.lock = threading.Condition()
        self.conns = set()
        self.listener = None
        self.port = None
        self._thread = None

    # -- life --------------------------------------------------------------------------
    def start(self):
        self.listener = socket.create_server((self.host, self.requested_port), reuse_port=False)
        self.port = self.listener.getsockname()[1]
        self._ctx = None
        if self.tls:
            self._ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self._ctx.minimum_version = ssl.TLSVersion.TLSv1_2
            self._ctx.load_cert_chain(self.tls[0], self.tls[1])
        self._thread = threading.Thread(target=self._accept_loop, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self.listener:
            try:
                self.listener.close()
            except OSError:
                pass
        self.drop()

    def _accept_loop(self):
        while True:
            try:
                sock, peer = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(sock, peer), daemon=True).start()

    def _serve(self, sock, peer):
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        if self._ctx:
            try:
                sock.settimeout(10)
                sock = self._ctx.wrap_socket(sock, server_side=True)
                sock.settimeout(None)
            except (OSError, ssl.SSLError) as e:
                self._event(type="tls-failed", error=str(e))
                sock.close()
                return
        conn = Connection(self, sock, peer)
        with self.lock:
            self.conns.add(conn)
        try:
            while True:
                data = conn.read_frame()
                if len(data) < 9:
                    continue
                try:
                    self._dispatch(conn, data)
                except (struct.error, ValueError, IndexError) as e:
                    self._event(type="malformed", user=conn.user, error=str(e))
        except (OSError, ConnectionError, ssl.SSLError):
            pass
        finally:
            with self.lock:
                self.conns.discard(conn)
            conn.close()
            self._event(type="closed", user=conn.user, own=conn.own)

    # -- events ------------------------------------------------------------------------
    def _event(self, **ev):
        with self.lock:
            self.events.append(ev)
            self.lock.notify_all()

    def wait_event(self, predicate, timeout=10.0):
        """The first event that satisfies predicate, waiting up to timeout; None if none."""
        end = time.monotonic() + timeout
        with self.lock:
            while True:
                for ev in self.events:
                    if predicate(ev):
                        return ev
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.lock.wait(left)

    # -- protocol ----------------------------------------------------------------------
    def _answer(self, conn, data):
        if self.delay:
            time.sleep(self.delay)
        conn.send(data)

    def _dispatch(self, conn, data):
        command = struct.unpack_from("<i", data, 5)[0]
        body = data[9:]
        if command == HANDSHAKE:
            self._handshake(conn, body)
        elif command == FIRST_LOGIN:
            self._first_login(conn, body)
        elif command == SECOND_LOGIN:
            self._second_login(conn, body)
        elif command == HEARTBEAT:
            if self.heartbeat_lag:
                time.sleep(self.heartbeat_lag)
            seq = struct.unpack_from("<i", body)[0] if len(body) >= 4 else 0
            conn.acked = seq
            with self.lock:
                if conn.user in self.unacked:
                    self.unacked[conn.user] = [(q, d) for q, d in self.unacked[conn.user] if q > seq]
            self._event(type="heartbeat", user=conn.user, sequence=seq)
        elif command in SEND_COMMANDS:
            self._chat(conn, command, body)
        elif command in SELECT_COMMANDS:
            self._history(conn, command, body)
        else:
            self._event(type="unknown", command=command, user=conn.user)

    def _handshake(self, conn, body):
        ok = False
        if len(body) >= 10:
            digits = body[:6]
            check = struct.unpack_from("<I", body, 6)[0]
            ok = digits.isdigit() and zlib.crc32(digits) == check
        with self.lock:
            if self.refuse_handshakes > 0:
                self.refuse_handshakes -= 1
                ok = False
        conn.shaken = ok
        self._event(type="handshake", ok=ok)
        self._answer(conn, frame(HANDSHAKE, struct.pack("<i", 0 if ok else -1)))

    def _login_answer(self, conn, command, sid):
        self._answer(conn, frame(command, struct.pack("<i", 0) + fixed(sid, 36)))

    def _refuse(self, conn, command, code=-1):
        self._answer(conn, frame(command, struct.pack("<i", code)))

    def _first_login(self, conn, body):
        if not conn.shaken or len(body) < 171:
            self._event(type="login1", ok=False, reason="no hand shake" if not conn.shaken else "short")
            return self._refuse(conn, FIRST_LOGIN)
        user = cut_text(body[0:40])
        build = struct.unpack_from("<h", body, 44)[0]
        code = cut_text(body[67:99])
        stamp = struct.unpack_from("<q", body, 99)[0]
        instance = cut_text(body[107:171])
        with self.lock:
            ok = code in self.auth_codes
            self.auth_codes.discard(code)
            sid = str(uuid.uuid4()) if ok else ""
            if ok:
                self.sessions[sid] = user
        self._event(type="login1", ok=ok, user=user, build=build, lang=body[46],
                    version=cut_text(body[47:67]), stamp=stamp, instance=instance)
        if not ok:
            return self._refuse(conn, FIRST_LOGIN)
        conn.user, conn.own = user, 0
        self._login_answer(conn, FIRST_LOGIN, sid)
        self._after_login(conn)

    def _second_login(self, conn, body):
        sid = cut_text(body[0:36]) if len(body) >= 40 else ""
        own = struct.unpack_from("<i", body, 36)[0] if len(body) >= 40 else 0
        with self.lock:
            user = self.sessions.get(sid)
        ok = conn.shaken and user is not None
        self._event(type="login2", ok=ok, user=user, own=own)
        if not ok:
            return self._refuse(conn, SECOND_LOGIN)
        conn.user, conn.own = user, own
        self._login_answer(conn, SECOND_LOGIN, sid)
        self._after_login(conn)

    def _chat(self, conn, command, body):
        if len(body) < 20:
            return self._event(type="chat-malformed", command=command)
        key = struct.unpack_from("<q", body, 0)[0]
        r = struct.unpack_from("<i", body, 12)[0]
        recvers = body[16:16 + r]
        c = struct.unpack_from("<i", body, 16 + r)[0]
        content = body[20 + r:20 + r + c]
        tail = body[20 + r + c:]
        group = company = ""
        flag = 0
        if command == 31002:
            group, flag, company = cut_text(tail[0:40]), tail[40] if len(tail) > 40 else 0, cut_text(tail[41:81])
        elif command == 31003:
            group, flag = cut_text(tail[0:40]), tail[40] if len(tail) > 40 else 0
        elif command in (31004, 31005):
            company = cut_text(tail[0:40])
        try:
            recipients = json.loads(recvers.decode("utf-8"))
        except ValueError:
            recipients = None
        self._event(type="chat", command=command, key=key, user=conn.user, recvers=recvers,
                    content=content, group=group, flag=flag, company=company)
        with self.lock:
            if self.silent_answers > 0:
                self.silent_answers -= 1
                return
            result = self.chat_results.pop(0) if self.chat_results else 0
            if conn.user is None:
                result = -903
            self.chat_counter += 1
            chat_id = "chat-%d" % self.chat_counter
            answered = self.unanswered == 0 or result != 0
            if not answered:
                self.unanswered -= 1
            bare = answered and result == 0 and self.bare_answers > 0
            if bare:
                self.bare_answers -= 1
        date = now_ms()
        answer = struct.pack("<iq", result, key)
        if result == 0 and not bare:
            answer += fixed(chat_id, 40) + struct.pack("<q", date)
        if command in PERSON_SENDS:
            failed, success = [], []
            for rid in recipients if isinstance(recipients, list) else []:
                rid = rid if isinstance(rid, str) else str(rid)
                if rid in self.failed_recipients:
                    failed.append(rid)
                    continue
                entry = self.directory.get(rid, {})
                success.append({"aid": rid, "cardid": entry.get("cardid", "card-" + rid),
                                "userid": rid, "s101": entry.get("s101", rid)})
            dump = lambda o: json.dumps(o, ensure_ascii=False, separators=(",", ":")) if o else ""
            answer += counted(dump(failed)) + counted(dump([])) + counted(dump(success))
            if result == 0:
                self._deliver_person(conn.user, command, chat_id, date, content, company,
                                     [s["userid"] for s in success])
        elif result == 0:
            self._deliver_group(conn.user, command, chat_id, date, content, group, company, recipients)
        if answered:
            self._answer(conn, frame(command + 30000, answer))

    def _deliver_group(self, sender, command, chat_id, date, content, group, company, recipients):
        kind = 2 if command == 31002 else 4
        info = self.directory.get(sender or "", {})
        msg = {"sender": sender or "", "date": date, "content": content, "group": group,
               "extra": company, "cardid": info.get("cardid", ""), "name": info.get("s101", "")}
        with self.lock:
            self.history.setdefault((kind, group, ""), []).append((PUSH_OF_SEND[command], chat_id, msg))
        for member in self._group_recipients(group, recipients, sender):
            self.deliver(member, PUSH_OF_SEND[command], dict(msg, chatobj=1), chat_id=chat_id)

    def send_as(self, sender, command, text, to=(), group="", company=""):
        """What a message `sender` sends from another computer does: kept in the history and
        delivered to its readers, at once or at their next login. Returns its chat id."""
        with self.lock:
            self.chat_counter += 1
            chat_id = "chat-%d" % self.chat_counter
        content = content_json(text)
        if command in PERSON_SENDS:
            self._deliver_person(sender, command, chat_id, now_ms(), content, company, list(to))
        else:
            self._deliver_group(sender, command, chat_id, now_ms(), content, group, company, list(to))
        return chat_id

    def _group_recipients(self, group, recipients, sender):
        """Who a group message reaches: the members it names (a message to some members), or
        every member of the group when it names none; never the sender."""
        named = [r.get("id") if isinstance(r, dict) else r for r in recipients] if isinstance(recipients, list) else []
        named = [str(r) for r in named if r not in (None, "")]
        return [m for m in dict.fromkeys(named or self.members_of(group)) if m != sender]

    def _deliver_person(self, sender, command, chat_id, date, content, company, recipients):
        push = PUSH_OF_SEND[command]
        info = self.directory.get(sender or "", {})
        for rid in recipients:
            msg = {"sender": sender or "", "date": date, "content": content, "company": company,
                   "cardid": info.get("cardid", ""), "name": info.get("s101", "")}
            mine = dict(msg, chatobj=0)
            with self.lock:
                self.history.setdefault((0, rid, sender), []).append((push, chat_id, mine))
                self.history.setdefault((0, sender, rid), []).append((push, chat_id, dict(msg, chatobj=1)))
            self.deliver(rid, push, dict(msg, chatobj=1), chat_id=chat_id)

    def _history(self, conn, command, body):
        kind = SELECT_COMMANDS[command]
        if conn.user is None or len(body) < 64:
            self._event(type="history", ok=False, command=command)
            return self._answer(conn, frame(HISTORY_END))
        conv = cut_text(body[0:40])
        start, end, first, count = struct.unpack_from("<qqii", body, 40)
        owner = conn.user if kind == 0 else ""
        with self.lock:
            rows = [row for row in self.history.get((kind, conv, owner), [])
                    if start <= row[2].get("date", 0) < end]
        rows.sort(key=lambda row: row[2].get("date", 0), reverse=True)
        page = rows[max(first, 0):max(first, 0) + max(count, 0)]
        self._event(type="history", ok=True, command=command, conv=conv, start=start, end=end,
                    first=first, count=count, rows=len(page))
        out = b"".join(frame(push, fixed(chat_id, 40) + struct.pack("<i", 0) + push_body(push, msg))
                       for push, chat_id, msg in page)
        self._answer(conn, out + frame(HISTORY_END))

    def _after_login(self, conn):
        if self.drop_logins and not conn.own:
            conn.close()
            return
        self._redeliver(conn)

    def _redeliver(self, conn):
        """After a login on a shared connection: every push the user has not acknowledged, then
        the messages that waited for the user while offline."""
        if conn.own:
            return
        with self.lock:
            pending = list(self.unacked.get(conn.user, []))
            waiting = self.offline.pop(conn.user, [])
        for seq, data in pending:
            if conn.send(data):
                self._event(type="redelivered", user=conn.user, sequence=seq)
        for command, msg in waiting:
            self.push(conn.user, command, msg, chat_id=msg.get("chat_id"))

    def deliver(self, user, command, msg, chat_id=None):
        """Pushes to the user when online; otherwise keeps the message for the user's next
        login, as the service does."""
        if self.push(user, command, msg, chat_id=chat_id) is None:
            self.leave_offline(user, command, msg, chat_id=chat_id)

    def leave_offline(self, user, command, msg, chat_id=None):
        """Keeps a push for the user's next login, as the service keeps offline messages; a
        message the history holds too keeps its chat id there."""
        if chat_id is not None:
            msg = dict(msg, chat_id=chat_id)
        with self.lock:
            self.offline.setdefault(user, []).append((command, msg))

    # -- controls for tests --------------------------------------------------------------
    def connections(self, user=None, own=0):
        with self.lock:
            return [c for c in self.conns if (user is None or c.user == user) and c.own == own]

    def push(self, user, command, msg=None, chat_id=None, size=None):
        """Pushes one message of `command` to the user's shared connections; with `size`, a
        chat push padded to a frame of that many bytes (LargeFrame).
        Returns the sequence value it carried, or None when the user has none."""
        with self.lock:
            self.sequence += 1
            seq = self.sequence
            if chat_id is None:
                self.chat_counter += 1
                chat_id = "chat-%d" % self.chat_counter
        if size is None:
            data = frame(command, fixed(chat_id, 40) + struct.pack("<i", seq) + push_body(command, msg or {}))
        else:
            data = LargeFrame(command, chat_id, seq, msg or {}, size)
        with self.lock:
            if self.redeliver:
                self.unacked.setdefault(user, []).append((seq, data))
        sent = [c for c in self.connections(user) if c.send(data)]
        self._event(type="push", user=user, command=command, sequence=seq, delivered=len(sent))
        return seq if sent else None

    def add_history(self, kind, conv, msg, command=None, owner="", chat_id=None):
        """Stores a message that a history query of chat kind 0/2/4 for `conv` will return.
        For person chats `owner` is the user who asks. Returns the message's chat id."""
        command = command or {0: PUSH_PERSON, 2: PUSH_GROUP, 4: PUSH_FIXGROUP}[kind]
        msg = dict(msg)
        if kind != 0:
            msg.setdefault("group", conv)
        with self.lock:
            if chat_id is None:
                self.chat_counter += 1
                chat_id = "chat-%d" % self.chat_counter
            self.history.setdefault((kind, conv, owner if kind == 0 else ""), []).append((command, chat_id, msg))
        return chat_id

    def force_offline(self, user, then=None):
        """Sends the forced log-off; `then` "close" shuts the sending side but goes on reading
        (so whatever the client still writes is seen), "reset" closes with a reset, anything
        else leaves the connection open and silent."""
        for c in self.connections(user):
            c.send(frame(FORCED_OFFLINE))
            self._event(type="kicked", user=user, then=then or "stall")
            if then == "close":
                with c.write_lock:
                    c.closed = True
                try:
                    c.sock.shutdown(socket.SHUT_WR)
                except OSError:
                    pass
            elif then == "reset":
                try:
                    c.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                except OSError:
                    pass
                c.close()

    def send_raw(self, user, data):
        """Writes bytes as they are (a malformed frame) to the user's shared connections."""
        for c in self.connections(user):
            c.send(data)

    def send_oversized(self, user):
        """A length field above the largest frame the client accepts and the frame's header, and
        nothing after them: a long frame cut off."""
        self.send_raw(user, struct.pack("<i", MAX_FRAME + 1) + bytes([KIND]) + struct.pack("<i", 21001))

    def drop(self, user=None):
        """Closes every connection (of `user` when given, history connections included)."""
        with self.lock:
            victims = [c for c in self.conns if user is None or c.user == user]
        for c in victims:
            c.close()

    def expire_sessions(self):
        with self.lock:
            self.sessions.clear()

    def set_delay(self, seconds):
        self.delay = float(seconds)


class Control:
    """Line-based JSON control of a MsgServer run on its own."""

    def __init__(self, server, port):
        self.server = server
        self.listener = socket.create_server(("127.0.0.1", port))
        self.port = self.listener.getsockname()[1]

    def run(self):
        while True:
            try:
                sock, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._client, args=(sock,), daemon=True).start()

    def _client(self, sock):
        with sock, sock.makefile("rwb") as f:
            for line in f:
                try:
                    reply = self.handle(json.loads(line))
                except Exception as e:  # a bad command answers with its error, never ends the server
                    reply = {"ok": False, "error": str(e)}
                f.write((json.dumps(reply) + "\n").encode())
                f.flush()

    def handle(self, cmd):
        """Commands ({"op": ...}):
        authcode {code}; push {user, command, msg, chat_id?, size?} (size: the frame padded to that
        many bytes, written in pieces); kick {user, then?}; raw {user, hex}; drop_logins {on} (end each
        connection right after its login);
        oversized {user}; drop {user?}; delay {seconds}; heartbeat_lag {seconds} (a busy server that
        serves a new connection before the last heartbeat of an old one); results {codes}; silent {count};
        unanswered {count}; bare_answers {count};
        refuse_handshakes {count}; fail_recipient {id}; expire_sessions; redeliver {on};
        history {kind, conv, msg, owner?}; send {user, command, text, to?, group?, company?} -> {chat_id}
        (a message the user sends from elsewhere); wait {type, timeout?, match?} -> {event};
        events -> {events}."""
        s, op = self.server, cmd.get("op")
        if op == "authcode":
            s.auth_codes.add(cmd["code"])
        elif op == "push":
            command = int(cmd["command"])
            msg = dict(cmd.get("msg", {}))
            # Chat content and a raw system JSON go on the wire as bytes; the content of a
            # system message to a group is a plain text member of its JSON.
            keys = ("json",) if command == PUSH_SYS_GROUP else ("content", "json")
            for k in keys:
                if isinstance(msg.get(k), str):
                    msg[k] = msg[k].encode()
            # A chat id given again repeats an earlier message, as the service does when it
            # delivers once more after a broken connection.
            chat_id = cmd.get("chat_id")
            if chat_id is not None and not isinstance(chat_id, str):
                return {"ok": False, "error": "chat_id must be a text"}
            size = cmd.get("size")
            if size is not None and not isinstance(size, int):
                return {"ok": False, "error": "size must be a number"}
            return {"ok": True, "sequence": s.push(cmd["user"], command, msg, chat_id=chat_id, size=size)}
        elif op == "kick":
            s.force_offline(cmd["user"], cmd.get("then"))
        elif op == "raw":
            s.send_raw(cmd["user"], bytes.fromhex(cmd["hex"]))
        elif op == "oversized":
            s.send_oversized(cmd["user"])
        elif op == "drop":
            s.drop(cmd.get("user"))
        elif op == "delay":
            s.set_delay(cmd["seconds"])
        elif op == "drop_logins":
            with s.lock:
                s.drop_logins = bool(cmd.get("on", True))
        elif op == "heartbeat_lag":
            s.heartbeat_lag = float(cmd["seconds"])
        elif op == "results":
            with s.lock:
                s.chat_results.extend(int(c) for c in cmd["codes"])
        elif op == "silent":
            with s.lock:
                s.silent_answers += int(cmd["count"])
        elif op == "unanswered":
            with s.lock:
                s.unanswered += int(cmd["count"])
        elif op == "bare_answers":
            with s.lock:
                s.bare_answers += int(cmd["count"])
        elif op == "refuse_handshakes":
            with s.lock:
                s.refuse_handshakes += int(cmd["count"])
        elif op == "redeliver":
            with s.lock:
                s.redeliver = bool(cmd.get("on", True))
        elif op == "fail_recipient":
            s.failed_recipients.add(cmd["id"])
        elif op == "expire_sessions":
            s.expire_sessions()
        elif op == "history":
            msg = dict(cmd["msg"])
            if isinstance(msg.get("content"), str):
                msg["content"] = msg["content"].encode()
            s.add_history(int(cmd["kind"]), cmd["conv"], msg, owner=cmd.get("owner", ""))
        elif op == "send":
            chat_id = s.send_as(cmd["user"], int(cmd["command"]), cmd.get("text", ""), cmd.get("to", []),
                                cmd.get("group", ""), cmd.get("company", ""))
            return {"ok": True, "chat_id": chat_id}
        elif op == "wait":
            match = cmd.get("match", {})
            ev = s.wait_event(lambda e: e.get("type") == cmd["type"] and
                              all(e.get(k) == v for k, v in match.items()),
                              float(cmd.get("timeout", 10)))
            return {"ok": ev is not None, "event": _jsonable(ev)}
        elif op == "events":
            with s.lock:
                return {"ok": True, "events": [_jsonable(e) for e in s.events]}
        else:
            return {"ok": False, "error": "unknown op"}
        return {"ok": True}


def _jsonable(ev):
    if ev is None:
        return None
    return {k: (v.decode("utf-8", "replace") if isinstance(v, bytes) else v) for k, v in ev.items()}


def main(argv=None):
    ap = argparse.ArgumentParser(description="Message server of the stand-in service")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    ap.add_argument("--auth-code", action="append", default=[], help="accept this auth code once")
    ap.add_argument("--control-port", type=int, default=0)
    ap.add_argument("--exit-on-stdin-eof", action="store_true",
                    help="end when standard input closes (a test that started it has gone)")
    ap.add_argument("--parent-pid", type=int, help="end when this process (the test) is gone")
    args = ap.parse_args(argv)
    server = MsgServer(args.host, args.port, tuple(args.tls) if args.tls else None).start()
    server.auth_codes.update(args.auth_code)
    control = Control(server, args.control_port)
    print("msgserver ready port=%d control=%d" % (server.port, control.port), flush=True)
    if args.exit_on_stdin_eof:
        def watch():
            sys.stdin.read()
            os._exit(0)
        threading.Thread(target=watch, daemon=True).start()
    if args.parent_pid:
        def watch_parent():
            while os.getppid() == args.parent_pid:
                time.sleep(0.5)
            os._exit(0)
        threading.Thread(target=watch_parent, daemon=True).start()
    try:
        control.run()
    except KeyboardInterrupt:
        pass
    server.stop()


if __name__ == "__main__":
    sys.exit(main())
