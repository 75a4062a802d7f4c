"""What the stand-in delivers between its users: group messages to the other members (at once
or at their next login), approval notices to the approver and the initiator, and the demo's
recent conversations as offline messages for each account."""
import datetime
import json
import os
import socket
import struct
import sys
import time
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import demoseed  # noqa: E402
import methods  # noqa: E402
import msgserver  # noqa: E402
from methods import companydoc, fixedgroup  # noqa: E402
from state import State  # noqa: E402

methods.load_all()


def demo_state():
    state = State()
    state.add_account("demo", "demo123", "演示用户", userid="10001")
    state.add_account("zhangsan", "demo123", "张三", userid="P3")
    demoseed.seed_files(state)
    return state


class Client:
    """One logged-in message connection, speaking the frames as the client does."""

    def __init__(self, server, user):
        code = f"code-{user}"
        server.auth_codes.add(code)
        self.sock = socket.create_connection(("127.0.0.1", server.port), timeout=5)
        digits = b"123456"
        self.send(msgserver.HANDSHAKE, digits + struct.pack("<I", zlib.crc32(digits)))
        assert self.read()[0] == msgserver.HANDSHAKE
        body = bytearray(171)
        body[0:40] = msgserver.fixed(user, 40)
        body[67:99] = msgserver.fixed(code, 32)
        self.send(msgserver.FIRST_LOGIN, bytes(body))
        command, answer = self.read()
        assert (command, struct.unpack_from("<i", answer)[0]) == (msgserver.FIRST_LOGIN, 0)

    def send(self, command, body):
        self.sock.sendall(msgserver.frame(command, body))

    def send_group(self, group, text, recipients=()):
        recvers = json.dumps([{"id": r, "type": 0} for r in recipients]).encode()
        content = msgserver.content_json(text)
        body = (struct.pack("<qi", 7, 0) + struct.pack("<i", len(recvers)) + recvers
                + struct.pack("<i", len(content)) + content + msgserver.fixed(group, 40) + b"\0"
                + msgserver.fixed("", 40))
        self.send(31002, body)

    def read(self):
        head = self._exact(9)
        total, _, command = struct.unpack("<iBi", head)
        return command, self._exact(total - 9)

    def read_push(self, command):
        """The body of the next frame of `command`, skipping others."""
        while True:
            got, body = self.read()
            if got == command:
                return body

    def _exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise ConnectionError("closed")
            data += chunk
        return data

    def close(self):
        self.sock.close()


def group_push_text(body):
    """(sender, group, text) of a 21002 push body (after chat id and sequence)."""
    rest = body[44:]
    sender = msgserver.cut_text(rest[0:40])
    (length,) = struct.unpack_from("<i", rest, 49)
    content = json.loads(rest[53:53 + length])
    group = msgserver.cut_text(rest[53 + length:93 + length])
    return sender, group, content["content"]


class GroupDeliveryTest(unittest.TestCase):
    def setUp(self):
        self.state = demo_state()
        self.server = msgserver.MsgServer().start()
        self.server.members_of = lambda group: fixedgroup.members_of(self.state, group)
        self.clients = []

    def tearDown(self):
        for c in self.clients:
            c.close()
        self.server.stop()

    def login(self, user):
        client = Client(self.server, user)
        self.clients.append(client)
        return client

    def pushes(self):
        return [(ev["user"], ev["delivered"]) for ev in self.server.events if ev["type"] == "push"]

    def test_a_group_message_reaches_online_members_and_waits_for_the_others(self):
        demo = self.login("10001")
        demo.send_group("G1", "例会改到三点")
        self.assertEqual(demo.read_push(31002 + 30000)[:4], struct.pack("<i", 0))
        self.assertEqual([u for u, _ in self.server.offline.items()], ["10002", "P3"])
        zhangsan = self.login("P3")
        self.assertEqual(group_push_text(zhangsan.read_push(msgserver.PUSH_GROUP)), ("10001", "G1", "例会改到三点"))
        zhangsan.send_group("G1", "收到")
        self.assertEqual(group_push_text(demo.read_push(msgserver.PUSH_GROUP)), ("P3", "G1", "收到"))
        with self.server.lock:
            self.server.lock.wait_for(lambda: len(self.pushes()) >= 5, timeout=10)
        self.assertEqual(self.pushes(), [("10002", 0), ("P3", 0), ("P3", 1), ("10001", 1), ("10002", 0)],
                         "never to the sender")

    def test_a_message_to_some_members_reaches_only_them(self):
        demo = self.login("10001")
        demo.send_group("G1", "只发给张三", recipients=["P3"])
        demo.read_push(31002 + 30000)
        self.assertEqual(list(self.server.offline), ["P3"])

    def test_a_fixed_group_message_reaches_the_department(self):
        demo = self.login("10001")
        zhangsan = self.login("P3")
        body = bytearray()
        recvers, content = b"[]", msgserver.content_json("部门通知")
        body += struct.pack("<qi", 9, 0) + struct.pack("<i", len(recvers)) + recvers
        body += struct.pack("<i", len(content)) + content + msgserver.fixed("FG113", 40) + b"\0"
        demo.send(31003, bytes(body))
        push = zhangsan.read_push(msgserver.PUSH_FIXGROUP)
        self.assertEqual(msgserver.cut_text(push[44:84]), "10001")


class DeliveredOnceTest(unittest.TestCase):
    """Whatever the service keeps reaches its reader exactly once: at once while he is online,
    at his next login while he is offline, and never again at a later login."""

    def start(self):
        self.state = demo_state()
        self.server = msgserver.MsgServer().start()
        self.server.members_of = lambda group: fixedgroup.members_of(self.state, group)
        self.state.deliver = self.server.deliver
        self.clients = []

    def stop(self):
        for c in self.clients:
            c.close()
        self.server.stop()

    def login(self, user):
        client = Client(self.server, user)
        self.clients.append(client)
        return client

    @staticmethod
    def chat(command, recipients, tail, marker):
        """The sending of a chat message of `command` whose text is `marker`."""
        def send(test, demo):
            recvers = json.dumps(recipients).encode()
            content = msgserver.content_json(marker.decode())
            demo.send(command, struct.pack("<qi", 5, 0) + struct.pack("<i", len(recvers)) + recvers
                      + struct.pack("<i", len(content)) + content + tail)
            test.assertEqual(demo.read_push(command + 30000)[:4], struct.pack("<i", 0))
            return marker
        return send

    @staticmethod
    def from_elsewhere(command, to, group, marker):
        """The same sent by the demo user from a computer of his that the test does not drive."""
        def send(test, demo):
            test.server.send_as("10001", command, marker.decode(), to, group)
            return marker
        return send

    @staticmethod
    def offer_card(test, demo):
        reply = methods.HANDLERS["sendcard"].fn(test.state, {"cardid": "C10001", "paids": ["zhangsan"]}, "10001")
        test.assertEqual(reply["returns"], [{"zhangsan": {"returnCode": 0}}])
        return b'"C10001"'

    @staticmethod
    def ask_approval(test, demo):
        docid = methods.HANDLERS["addcompanydoc"].fn(test.state, {"companyid": "CO1", "doctype": 2, "title": "",
                                                                  "data": "[]"}, "10001")["returnValue"]["docid"]
        reply = methods.HANDLERS["submitcompanydoc"].fn(test.state, {"companyid": "CO1", "docid": docid,
                                                                     "checkcardid": "CP3"}, "10001")
        test.assertEqual(reply["returnCode"], 0)
        return b'"%s"' % docid.encode()

    def kinds(self):
        """(what, push the reader gets, how the demo user sends it: a call that returns a marker
        the push carries)."""
        group_tail = msgserver.fixed("G1", 40) + b"\0" + msgserver.fixed("", 40)
        company_tail = msgserver.fixed("CO1", 40)
        return (
            ("person", msgserver.PUSH_PERSON, self.chat(31001, ["P3"], b"", b"p-31001")),
            ("person by card", msgserver.PUSH_PERSON12, self.chat(31101, ["P3"], b"", b"p-31101")),
            ("company person", msgserver.PUSH_COMPANY10, self.chat(31004, ["P3"], company_tail, b"p-31004")),
            ("company client", msgserver.PUSH_COMPANY11, self.chat(31005, ["P3"], company_tail, b"p-31005")),
            ("group", msgserver.PUSH_GROUP, self.chat(31002, [], group_tail, b"g-31002")),
            ("group, to him alone", msgserver.PUSH_GROUP,
             self.chat(31002, [{"id": "P3", "type": 0}], group_tail, b"g-some")),
            ("fixed group", msgserver.PUSH_FIXGROUP,
             self.chat(31003, [], msgserver.fixed("FG113", 40) + b"\0", b"f-31003")),
            ("person, from another computer", msgserver.PUSH_PERSON,
             self.from_elsewhere(31001, ["P3"], "", b"o-31001")),
            ("group, from another computer", msgserver.PUSH_GROUP, self.from_elsewhere(31002, [], "G1", b"o-31002")),
            ("card offered", msgserver.PUSH_SYS_PERSON, self.offer_card),
            ("approval asked", msgserver.PUSH_SYS_PERSON, self.ask_approval),
        )

    @staticmethod
    def copies(client, command, marker):
        """How many pushes of `command` carrying `marker` reached `client` before the answer to
        a query sent after everything else: the server handles a connection's frames in order,
        so its login with what waited for it is over by then."""
        client.send(32001, msgserver.fixed("", 40) + struct.pack("<qqii", 0, 0, 0, 0))
        count = 0
        while True:
            got, body = client.read()
            if got == msgserver.HISTORY_END:
                return count
            count += got == command and marker in body

    def test_each_kind_reaches_its_reader_once_online_or_offline(self):
        for what, command, send in self.kinds():
            for online in (True, False):
                with self.subTest(what=what, online=online):
                    self.start()
                    try:
                        demo = self.login("10001")
                        reader = self.login("P3") if online else None
                        marker = send(self, demo)
                        reader = reader or self.login("P3")
                        self.assertEqual(self.copies(reader, command, marker), 1)
                        reader.close()
                        again = self.login("P3")
                        self.assertEqual(self.copies(again, command, marker), 0, "not again at a later login")
                    finally:
                        self.stop()


class ApprovalNoticeTest(unittest.TestCase):
    def setUp(self):
        self.state = demo_state()
        self.sent = []
        self.state.deliver = lambda user, command, msg: self.sent.append((user, command, msg["msgtype"], msg["id1"]))

    def call(self, path, me, **req):
        reply = methods.HANDLERS[path].fn(self.state, dict(req, companyid="CO1"), me)
        self.assertEqual(reply["returnCode"], 0, reply)
        return reply

    def test_the_approver_hears_of_a_request_and_the_initiator_of_the_outcome(self):
        docid = self.call("addcompanydoc", "10001", doctype=2, title="", data="[]")["returnValue"]["docid"]
        self.call("submitcompanydoc", "10001", docid=docid, checkcardid="CP3")
        self.call("checkcompanydoc", "P3", docid=docid, flag=1, nextcheckcardid="CP5")
        self.call("checkcompanydoc", "P5", docid=docid, flag=2)
        self.assertEqual(self.sent, [("P3", 21004, 70, docid), ("P5", 21004, 70, docid),
                                     ("10001", 21004, 72, docid)])

    def test_a_document_names_its_submitter(self):
        for me, name in (("10001", "演示用户"), ("P3", "张三"), ("P5", "钱七")):
            with self.subTest(me=me):
                docid = self.call("addcompanydoc", me, doctype=2, title="", data="[]")["returnValue"]["docid"]
                self.assertEqual(companydoc.store(self.state)["docs"][docid]["upload101"], name)

    def test_a_leave_lasts_the_days_it_names(self):
        for docid in ("DOC1", "DOC5"):
            with self.subTest(docid=docid):
                values = json.loads(companydoc.store(self.state)["docs"][docid]["data"])
                by_id = {v["id"]: v["value"] for v in values}
                first, last = (datetime.date.fromtimestamp(by_id[f] / 1000) for f in ("F2", "F4"))
                self.assertEqual((last - first).days + 1, by_id["F5"])

    def test_a_final_approval_tells_the_initiator_it_passed(self):
        self.call("checkcompanydoc", "10001", docid="DOC5", flag=1)
        self.assertEqual(self.sent, [("P3", 21004, 71, "DOC5")])

    def test_seeded_documents_are_dated_with_their_notices(self):
        server = msgserver.MsgServer()
        demoseed.seed_conversations(self.state, server, msgserver.content_json)
        notices = {m["id1"]: m["date"] for c, m in server.offline["10001"] if c == 21004 and m["msgtype"] >= 70}
        flows = companydoc.store(self.state)["flows"]
        for docid, when in notices.items():
            step = flows[docid][-1]
            moment = step["starttime"] if step["status"] == 1 else step["endtime"]
            self.assertLess(abs(moment - when), 10 * 60000, docid)


class DemoConversationTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.state = demo_state()
        cls.server = msgserver.MsgServer()
        demoseed.seed_conversations(cls.state, cls.server, msgserver.content_json)

    def waiting(self, user, command, conv):
        key = "group" if command != msgserver.PUSH_PERSON else "sender"
        return [m for c, m in self.server.offline[user] if c == command and m.get(key) == conv]

    def test_each_conversation_opens_with_its_recent_messages(self):
        for user, command, conv, at_least in (("10001", 21001, "10002", 5), ("10001", 21002, "G1", 4),
                                              ("10001", 21001, "P3", 2), ("P3", 21001, "10001", 1),
                                              ("P3", 21002, "G1", 4), ("P3", 21003, "FG113", 2)):
            with self.subTest(user=user, conv=conv):
                self.assertGreaterEqual(len(self.waiting(user, command, conv)), at_least)

    def test_waiting_messages_are_the_historys_own(self):
        for reader, waiting in self.server.offline.items():
            for command, m in waiting:
                if command == 21004:
                    continue
                key = (0, m["sender"], reader) if command == 21001 else ({21002: 2, 21003: 4}[command], m["group"], "")
                with self.subTest(reader=reader, key=key):
                    self.assertIn(m["chat_id"], [chat_id for _, chat_id, _ in self.server.history[key]])

    def test_older_messages_are_kept_only_in_the_history(self):
        waiting = {m.get("chat_id") for rows in self.server.offline.values() for _, m in rows}
        for key in ((0, "10002", "10001"), (0, "P3", "10001"), (0, "10001", "P3"), (2, "G1", "")):
            rows = self.server.history[key]
            newest = max(msg["date"] for _, _, msg in rows)
            with self.subTest(key=key):
                self.assertTrue([c for _, c, msg in rows if newest - msg["date"] > 3 * 86400000 and c not in waiting])

    def test_a_person_message_waits_for_both_sides_named_by_the_other_person(self):
        # (reader, conversation as the reader keeps it, a text the reader sent, one he received)
        for reader, conv, sent, received in (("10001", "P3", "晚点发给你", "好的，谢谢"),
                                             ("P3", "10001", "好的，谢谢", "晚点发给你")):
            with self.subTest(reader=reader):
                waiting = self.waiting(reader, msgserver.PUSH_PERSON, conv)
                self.assertFalse([m for c, m in self.server.offline[reader] if c == 21001 and m["sender"] == reader])
                marks = {text: m["chatobj"] for m in waiting
                         for text in (sent, received) if text in json.loads(m["content"])["content"]}
                self.assertEqual(marks, {sent: 0, received: 1})
                dates = [m["date"] for m in waiting]
                self.assertEqual(dates, sorted(dates))

class DemoDatesTest(unittest.TestCase):
    """The demo's lists as a user finds them at his first login: dated over the last weeks in
    step with the conversations, people with real names, times in the user's own zone."""

    @classmethod
    def setUpClass(cls):
        cls.state = demo_state()
        from methods import cardseed
        cardseed.seed(cls.state, 40)
        cls.server = msgserver.MsgServer()
        cls.now = int(time.time() * 1000)
        demoseed.seed_conversations(cls.state, cls.server, msgserver.content_json)

    def test_lists_are_dated_back_from_today_over_the_last_weeks(self):
        from methods import card, group
        week = 7 * 86400000
        datums = fixedgroup.store(self.state)["datums"]
        collection = card.collection(card.store(self.state), "10001")
        for what, dates, newest_within, span_at_least in (
                ("notices", [d["uploaddate"] for k, d in datums.items() if k[0] == "N" and k[1:].isdigit()], week,
                 20 * week),
                ("shares", [d["uploaddate"] for k, d in datums.items() if k[0] == "S" and k[1:].isdigit()], 2 * 86400000,
                 7 * 86400000),
                ("collection", [e["receivetime"] for e in collection], 86400000, 3 * week),
                ("requests", [r["reqtime"] for r in group.store(self.state)["applies"]], 86400000, 0)):
            with self.subTest(what=what):
                self.assertTrue(all(d <= self.now + 60000 for d in dates), what)
                self.assertLess(self.now - max(dates), newest_within)
                self.assertGreaterEqual(max(dates) - min(dates), span_at_least)
                self.assertEqual(len(set(dates)), len(dates), "each its own time")

    def test_the_shared_manual_is_dated_with_the_message_that_announced_it(self):
        told = [m["date"] for _, _, m in self.server.history[(2, "G1", "")]
                if "产品手册" in json.loads(m["content"])["content"]]
        shared = fixedgroup.store(self.state)["datums"]["D2"]["uploaddate"]
        self.assertEqual(len(told), 1)
        self.assertLess(abs(told[0] - shared), 10 * 60000)

    def test_a_share_names_who_announced_it_in_the_chat(self):
        told = [m["name"] for _, _, m in self.server.history[(2, "G1", "")]
                if "产品手册" in json.loads(m["content"])["content"]]
        self.assertEqual(told, [fixedgroup.store(self.state)["datums"]["D2"]["sendname"]])

    def test_weekly_notices_name_the_week_they_are_dated_in(self):
        import datetime
        import re
        datums = fixedgroup.store(self.state)["datums"]
        weekly = [d for k, d in datums.items() if k[0] == "N" and k[1:].isdigit()]
        self.assertGreaterEqual(len(weekly), 20)
        for d in weekly:
            with self.subTest(title=d["title"]):
                named = int(re.match(r"第 (\d+) 周", d["title"]).group(1))
                self.assertEqual(named, datetime.date.fromtimestamp(d["uploaddate"] / 1000).isocalendar()[1])

    def test_colleagues_have_real_names(self):
        from methods import group
        names = [m["101"] for m in group.store(self.state)["groups"]["CG1"]["members"].values()]
        self.assertFalse([n for n in names if n.startswith("同事")])
        self.assertEqual(len(set(names)), len(names))

    def test_a_leave_starts_at_nine_in_the_users_zone(self):
        from methods import companydoc
        saved = os.environ.get("TZ")
        try:
            for zone in ("Asia/Shanghai", "UTC", "America/New_York"):
                with self.subTest(zone=zone):
                    os.environ["TZ"] = zone
                    time.tzset()
                    state = demo_state()
                    values = json.loads(companydoc.store(state)["docs"]["DOC5"]["data"])
                    by_id = {v["id"]: v["value"] for v in values}
                    start, end = time.localtime(by_id["F2"] / 1000), time.localtime(by_id["F4"] / 1000)
                    self.assertEqual((start.tm_hour, start.tm_min), (9, 0))
                    self.assertEqual((end.tm_hour, end.tm_min), (17, 0))
        finally:
            if saved is None:
                os.environ.pop("TZ", None)
            else:
                os.environ["TZ"] = saved
            time.tzset()


if __name__ == "__main__":
    unittest.main()
