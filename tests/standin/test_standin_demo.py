"""The stand-in's demo data and the answers the client relies on: every collection card has
a real card document, people have portraits, shared files have real bytes, both demo
accounts have their roles, and every refusal uses a code the client has a text for."""
import hashlib
import io
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
import zipfile
import zlib
from xml.etree import ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
COLLECTION = 250


def png_pixels(data):
    """(width, height, rows of RGB bytes) of a PNG, checked chunk by chunk with zlib's CRC."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", data[:8]
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert crc == zlib.crc32(kind + body), kind
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert (depth, colour) == (8, 2), header
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    assert len(raw) == stride * height
    return width, height, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


def client_result_codes():
    """The codes the client has a text of its own for (its result-code table)."""
    with open(os.path.join(ROOT, "core", "text", "resultcodes.cpp"), encoding="utf-8") as f:
        source = f.read()
    table = source[source.index("kErrorCodes"):source.index("kCardCheckCodes")]
    return {int(code) for code in re.findall(r"\{(-?\d+),\s*\d+\}", table)}


class Standin:
    def __init__(self, *args):
        self.dir = tempfile.TemporaryDirectory()
        port_file = os.path.join(self.dir.name, "ports")
        self.proc = subprocess.Popen([sys.executable, os.path.join(HERE, "standin.py"), "--port", "0",
                                      "--port-file", port_file, *args])
        deadline = time.time() + 60
        while not os.path.exists(port_file) and time.time() < deadline:
            time.sleep(0.02)
        with open(port_file) as f:
            self.port = int(f.read().split()[1])

    def close(self):
        self.proc.kill()
        self.proc.wait()
        self.dir.cleanup()

    def call(self, path, body=None, sid=None, base="/qo/"):
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}{base}{path}", json.dumps(body or {}).encode(),
                                     headers={"Cookie": f"JSESSIONID={sid}"} if sid else {})
        with urllib.request.urlopen(req, timeout=30) as r:
            cookie = r.headers.get("Set-Cookie")
            reply = json.loads(r.read())
        return reply, cookie

    def login(self, aid, password="demo123"):
        reply, cookie = self.call("login", {"aid": aid, "password": password, "type": 0})
        assert reply["returnCode"] == 0, reply
        return cookie.split(";")[0].split("=")[1]

    def code(self, path, body, sid):
        code = self.call(path, body, sid)[0]["returnCode"]
        return code if isinstance(code, int) else code["code"]

    def download(self, resid):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/qo/download.qo?resid={resid}&startpos=0&from=2",
                                    timeout=30) as r:
            return r.read()


class DemoDataTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.standin = Standin("--seed-collection", str(COLLECTION))
        cls.demo = cls.standin.login("demo@example.com")
        cls.zhangsan = cls.standin.login("zhangsan@example.com")

    @classmethod
    def tearDownClass(cls):
        cls.standin.close()

    def call(self, path, body=None, sid=None):
        return self.standin.call(path, body, sid or self.demo)[0]

    def test_every_collection_card_has_a_card_document_with_its_name(self):
        cards = self.call("browcards_o", {"pageno": 0, "countperpage": 0})["returnValue"]["cards"]
        self.assertGreaterEqual(len(cards), COLLECTION)
        sides, kinds, fonts, colours = set(), set(), set(), set()
        for listed in cards:
            reply = self.call("downcard", {"cardid": listed["cardid"]})
            self.assertEqual(reply["returnCode"], 0, listed["cardid"])
            root = ElementTree.fromstring(reply["returnValue"]["carddata"].encode("utf-8"))
            names = [i.findtext("T") for i in root.iter("I") if i.findtext("TP") == "101"]
            self.assertEqual(names[:1], [listed["101"]], listed["cardid"])
            sides.add(len(root.findall("S")))
            for item in root.iter("I"):
                kinds.add(int(item.findtext("TP")))
                fonts.add(item.findtext("P/f"))
                colours.add(item.findtext("P/c"))
                if 202 <= int(item.findtext("TP")) <= 205:
                    import base64
                    png_pixels(base64.b64decode(item.findtext("T")))
        self.assertEqual(sides, {1, 2})
        self.assertTrue({101, 102, 179, 133, 201, 202, 203, 205} <= kinds, kinds)
        self.assertGreaterEqual(len(fonts - {None}), 4)
        self.assertGreaterEqual(len(colours - {None}), 8)

    def test_the_collection_holds_names_people_have(self):
        cards = self.call("browcards_o", {"pageno": 0, "countperpage": 0})["returnValue"]["cards"]
        self.assertEqual([c["101"] for c in cards if "测试" in c["101"]], [])
        # The tests' own collection keeps a name too long for a row.
        sys.path.insert(0, HERE)
        from methods import cardseed
        from state import State
        state = State()
        cardseed.seed(state, COLLECTION)
        self.assertIn("吴欧阳明远长名字测试", {c["101"] for c in state.data["cardstore"]["cards"].values()})

    def test_people_and_groups_have_pictures_that_are_not_one_colour(self):
        import base64
        # Portraits are pictures of many colours; a group's logo is a mark of a few.
        for body, colours in (({"userid": "20001"}, 8), ({"userid": "P3"}, 8), ({"userid": "10002"}, 8), ({}, 8),
                              ({"groupid": "G1"}, 2)):
            reply = self.call("getphoto", body)
            self.assertEqual(reply["returnCode"], 0, body)
            width, height, rows = png_pixels(base64.b64decode(reply["returnValue"]["photo"]))
            pixels = {bytes(r[x:x + 3]) for r in rows for x in range(0, width * 3, 3)}
            self.assertGreater(len(pixels), colours, body)
        self.assertNotEqual(self.call("getphoto", {"userid": "20001"})["returnValue"]["photo"],
                            self.call("getphoto", {"userid": "20002"})["returnValue"]["photo"])

    def test_shared_and_attached_files_have_real_bytes(self):
        docx = zipfile.ZipFile(io.BytesIO(self.standin.download("R1")))
        self.assertIn("本周例会议程", docx.read("word/document.xml").decode("utf-8"))
        pdf = self.standin.download("R2")
        self.assertTrue(pdf.startswith(b"%PDF-") and pdf.rstrip().endswith(b"%%EOF"))
        self.assertEqual(self.standin.download("R900")[:3], b"\xff\xd8\xff")
        png_pixels(self.standin.download("R4"))
        self.assertEqual(self.standin.download("R5")[:6], b"#!AMR\n")
        # The group's shared file names what it holds; a document's attachment its real size.
        info = self.call("getdatuminfo", {"datumid": "D2"})["returnValue"]
        self.assertEqual([f["resid"] for f in info["attachfiles"]], ["R3", "R4"])
        doc = self.call("viewdocdetail", {"docid": "DOC1", "companyid": "CO1"})["returnValue"]
        self.assertEqual(doc["attachfiles"][0]["size"], len(self.standin.download("R900")))

    def test_documents_in_every_approval_state_and_one_to_approve(self):
        mine = self.call("enumcompanydoc", {"companyid": "CO1", "flag": 1})["returnValue"]["docs"]
        self.assertEqual({d["status"] for d in mine}, {0, 1, 2, 3})
        to_approve = self.call("enumcompanydoc", {"companyid": "CO1", "flag": 2})["returnValue"]["docs"]
        self.assertEqual([d["docid"] for d in to_approve], ["DOC5"])
        theirs = self.call("enumcompanydoc", {"companyid": "CO1", "flag": 2}, self.zhangsan)["returnValue"]["docs"]
        self.assertIn("DOC1", [d["docid"] for d in theirs])

    def test_both_accounts_hold_both_roles_in_groups(self):
        def levels(sid):
            return {g["groupid"]: g["memlevel"] for g in self.call("enumgroup", {}, sid)["returnValue"]["groups"]}
        demo, zhangsan = levels(self.demo), levels(self.zhangsan)
        self.assertEqual({demo[g] for g in demo}, {0, 10})
        self.assertEqual(demo["G4"], 0)
        for group in ("G1", "G2", "CG1"):
            self.assertEqual(demo[group], 10, group)
            self.assertEqual(zhangsan[group], 0, group)
        companies = self.call("enummycompany", {}, self.zhangsan)["returnValue"]["companys"]
        self.assertEqual([c["companyid"] for c in companies], ["CO1"])

    def test_every_person_in_a_member_list_has_a_photo_by_the_id_the_groups_page_asks(self):
        # The groups page asks a member's picture by the member's id as a card id; the own row
        # has no conversation whose picture could stand in for it.
        for sid, own in ((self.demo, "10001"), (self.zhangsan, "P3")):
            seen_self = False
            for group in self.call("enumgroup", {}, sid)["returnValue"]["groups"]:
                members = self.call("enumgroupmember", {"groupid": group["groupid"], "pageno": 0,
                                                        "countperpage": 0}, sid)["returnValue"]["members"]
                for m in (m for m in members if m["type"] == 0):
                    seen_self = seen_self or m["id"] == own
                    reply = self.call("getphoto", {"cardid": m["id"]}, sid)
                    self.assertEqual(reply["returnCode"], 0, (group["groupid"], m["id"]))
                    by_user = self.call("getphoto", {"userid": m["userid"]}, sid)["returnValue"]["photo"]
                    self.assertEqual(reply["returnValue"]["photo"], by_user, m["id"])
            self.assertTrue(seen_self, own)
        # A photo the user set is the one the member lists show.
        portrait = self.call("getphoto", {}, self.zhangsan)["returnValue"]["photo"]
        self.assertEqual(self.call("setphoto", {"photo": "c2V0"}, self.zhangsan)["returnCode"], 0)
        try:
            self.assertEqual(self.call("getphoto", {"cardid": "P3"})["returnValue"]["photo"], "c2V0")
        finally:
            self.call("setphoto", {"photo": portrait}, self.zhangsan)
        self.assertEqual(self.call("getphoto", {"cardid": "NOPE"})["returnCode"], -911)

    def test_conversation_sources_name_the_person_or_group(self):
        def source(chatfromid, kind):
            return self.call("getchatsoureinfo", {"chatfromid": chatfromid, "sendertype": kind})["returnValue"]
        person = source("10002", 0)
        self.assertEqual((person["cardid"], person["s101"]), ("C10002", "李四"))
        group = source("G1", 2)
        self.assertEqual((group["s101"], group["groupno"], group["memlevel"]), ("产品讨论组", "800001", 10))
        self.assertEqual(source("G4", 2)["memlevel"], 0)
        self.assertEqual(source("FG113", 4)["grouptype"], 113)
        self.assertEqual(self.call("getchatsoureinfo", {"chatfromid": "NOPE", "sendertype": 0})["returnCode"], -911)

    def test_own_directory_entry_is_the_own_company_card(self):
        for sid, depart in ((self.demo, "DP1"), (self.zhangsan, "DP1")):
            own = self.call("enummycompany", {}, sid)["returnValue"]["companys"][0]["cardid"]
            members = self.call("enumdepartmember", {"departid": depart}, sid)["returnValue"]["members"]
            me = self.call("getuserinfo", {}, sid)
            self.assertEqual(me["returnCode"], 0)
            self.assertEqual(sum(1 for m in members if m["generalid"] == own), 1, own)
        colleague = self.call("downcard", {"cardid": "CC1", "cardclass": 10, "addtioninfo": "CO1"}, self.zhangsan)
        self.assertEqual(colleague["returnCode"], 0)


    def test_a_person_is_the_same_on_his_card_in_the_directory_and_in_the_lists(self):
        def items(carddata, kinds):
            root = ElementTree.fromstring(carddata.encode("utf-8"))
            return [i.findtext("T") for i in root.iter("I") if int(i.findtext("TP")) in kinds]

        # The directory's title is the one the person's cards carry, in the company and out of it.
        titles = {}
        for depart in ("CO1", "DP1"):
            for m in self.call("enumdepartmember", {"departid": depart})["returnValue"]["members"]:
                if m.get("type") == 0:
                    titles[m["userid"]] = (m["generalid"], m.get("title", ""))
        self.assertEqual(titles["10001"][1], "经理")
        self.assertIn("P3", titles)
        for userid, (cardid, title) in titles.items():
            card = self.call("downcard", {"cardid": cardid, "cardclass": 10, "addtioninfo": "CO1"}, self.zhangsan)
            # A picture card (a photographed one) carries its name alone.
            if card["returnCode"] == 0 and items(card["returnValue"]["carddata"], {102}):
                self.assertEqual(items(card["returnValue"]["carddata"], {104}), [title] if title else [], userid)
        for cardid, userid in (("C10001", "10001"), ("CP3", "P3")):
            card = self.call("downcard", {"cardid": cardid})["returnValue"]["carddata"]
            title = titles[userid][1]
            self.assertEqual(items(card, {104}), [title] if title else [], cardid)
        # The chats call the demo user nothing his card does not.
        with open(os.path.join(HERE, "demoseed.py"), encoding="utf-8") as f:
            self.assertNotIn("王经理", f.read())

        # A card from a user shows the photo the lists show for him.
        cards = self.call("browcards_o", {"pageno": 0, "countperpage": 0})["returnValue"]["cards"]
        shown = 0
        for listed in (c for c in cards[:60] if c.get("userid")):
            photo = self.call("getphoto", {"userid": listed["userid"]})
            faces = items(self.call("downcard", {"cardid": listed["cardid"]})["returnValue"]["carddata"], {204, 205})
            if photo["returnCode"] == 0 and faces:
                shown += 1
                self.assertEqual(set(faces), {photo["returnValue"]["photo"]}, listed["cardid"])
        self.assertGreater(shown, 10)


class DemoPlacesTest(unittest.TestCase):
    """A person of a company that names its city has his address there; an offer comes from
    its company's city."""

    def test_a_company_that_names_its_city_puts_its_people_there(self):
        sys.path.insert(0, HERE)
        from demodata import offers, people
        from methods import cardseed, company
        named = [(c["101"], c["102"]) for c in company.pool_cards().values() if c["102"]]
        named += [(f"王{n}", name) for n, name in enumerate(cardseed.COMPANIES + offers.COMPANIES)]
        places = {"北京": "北京", "上海": "上海", "深圳": "深圳", "广州": "广州", "杭州": "杭州", "成都": "成都",
                  "西湖": "杭州", "西溪": "杭州"}
        checked = 0
        for name, firm in named:
            city = next((c for p, c in places.items() if p in firm), None)
            if city is None:
                continue
            with self.subTest(name=name, company=firm):
                self.assertTrue(people.details(name, firm)[131].startswith(city))
                checked += 1
        self.assertGreaterEqual(checked, 10)
        for row in offers.offers("301") + offers.offers("201"):
            with self.subTest(offer=row[0]):
                self.assertIn(row[4], row[3])


class AnswerTest(unittest.TestCase):
    """Answers that change the data: each test has a stand-in of its own."""

    def setUp(self):
        self.standin = Standin()
        self.demo = self.standin.login("demo")

    def tearDown(self):
        self.standin.close()

    def call(self, path, body=None, sid=None):
        return self.standin.call(path, body, sid or self.demo)[0]

    def test_uploaded_cards_take_name_and_company_from_the_card_document(self):
        from demodata import cards
        xml = cards.person_card("赵小明", "明日传媒")
        entered = self.call("uploadcard_c", {"carddata": xml, "source": 11, "type": 0})["returnValue"]["cardid"]
        listed = {c["cardid"]: c for c in self.call("browcards_o", {})["returnValue"]["cards"]}
        self.assertEqual((listed[entered]["101"], listed[entered]["102"]), ("赵小明", "明日传媒"))
        own = self.call("uploadcard_s", {"carddata": xml, "alias": "我的新名片", "tempid": "", "type": 0})
        cardid = own["returnValue"]["cardid"]
        # An exchange request names the person, not the name the sender gave the card.
        self.assertEqual(self.call("requestex", {"cardid": cardid, "peercardid": "C10002", "remark": "",
                                                 "cardremark": "", "source": 0})["returnCode"], 0)
        peer = self.standin.login("peer", "peer123")
        waiting = self.call("enumcard_n_o", {"source": -1}, peer)["returnValue"]["cards"]
        self.assertEqual([(w["101"], w["102"]) for w in waiting if w["cardid"] == cardid], [("赵小明", "明日传媒")])

    def test_forwarding_reaches_the_owners_of_picked_cards(self):
        self.standin.call("seedcollection", {"count": 5}, base="/__admin/")
        reply = self.call("forwardcards", {"cardid": "C10002", "paids": ["CP3", "peer", "S0001", "C10001", "nobody"],
                                           "autosend": 2})
        codes = {k: v["returnCode"] for entry in reply["returns"] for k, v in entry.items()}
        self.assertEqual(codes, {"CP3": 0, "peer": -1033, "S0001": 0, "C10001": -1031, "nobody": -911})
        self.assertTrue(set(codes.values()) - {0} <= client_result_codes())
        zhangsan = self.standin.login("zhangsan")
        waiting = self.call("enumcard_n_o", {"source": -1}, zhangsan)["returnValue"]["cards"]
        self.assertIn("C10002", [w["cardid"] for w in waiting])

    def test_a_fixed_group_resource_names_its_uploaded_files(self):
        upload = self.call("uploadfile", {"filename": "年度计划.xlsx", "checkstr": "ABCDEF"})
        resid = upload["returnValue"]["resid"]
        datum = self.call("addfixgroupdatum", {"groupid": "FG113", "restype": 1, "title": "计划",
                                               "attaches": [resid]})["returnValue"]["datumid"]
        files = self.call("getdatuminfo", {"datumid": datum})["returnValue"]["attachfiles"]
        self.assertEqual(files, [{"resid": resid, "filename": "年度计划.xlsx"}])

    def test_refusals_use_codes_the_client_has_texts_for(self):
        known = client_result_codes()
        cases = [  # (path, body, session: None for none, expected code)
            ("login", {"aid": "nobody", "password": "x"}, None, -911),
            ("login", {"aid": "demo", "password": "x"}, None, -905),
            ("modifypass", {"oldpass": "wrong", "newpass": "n"}, self.demo, -905),
            ("checkuser", {"username": "demo"}, None, -204),
            ("getmobileok", {"authcode": "000000", "type": 0}, None, -502),
            ("sendpassauthcode", {"aid": "nobody", "authmode": 0}, None, -911),
            ("unbindmail", {"mail": "other@example.com", "password": "demo123"}, self.demo, -301),
            ("downcard", {"cardid": "NOPE"}, self.demo, -702),
            ("deletefold", {"foldid": "NOPE"}, self.demo, -1701),
            ("getgroupinfo", {"groupid": "NOPE"}, self.demo, -2314),
            ("modifygroup", {"groupid": "G4", "groupname": "x"}, self.demo, -5),
            ("outgroup", {"groupid": "G1", "generalid": "NOPE"}, self.demo, -2320),
            ("agreegroup", {"authid": "NOPE", "flag": 0}, self.demo, -2316),
            ("jointogroup", {"groupid": "G1", "cardid": "C10001"}, self.demo, -2318),
            ("enumfixgroupdatum", {"groupid": "NOPE"}, self.demo, -2314),
            ("getdoctypeinfo", {"doctype": 99, "companyid": "CO1"}, self.demo, -3015),
            ("submitcompanydoc", {"docid": "DOC2", "companyid": "CO1", "checkcardid": ""}, self.demo, -3007),
            ("updatecompanydoc", {"docid": "DOC1", "companyid": "CO1", "remark": "x"}, self.demo, -3002),
        ]
        for path, body, sid, expected in cases:
            with self.subTest(path=path):
                code = self.standin.code(path, body, sid)
                self.assertEqual(code, expected)
                self.assertIn(code, known)
        # An SMS that has not arrived yet.
        sms = self.call("register", {"authmode": 1, "regsrc": 0, "branchcode": 0})
        self.assertEqual(self.standin.code("getmobileok", {"authcode": sms["returnValue"]["authcode"], "type": 0},
                                           None), -501)
        self.assertIn(-501, known)


class ConversationTest(unittest.TestCase):
    def test_the_demo_finds_every_kind_of_message_at_its_first_login(self):
        sys.path.insert(0, HERE)
        import demoseed
        import methods
        import msgserver
        from state import State
        methods.load_all()
        state = State()
        state.add_account("demo", "demo123", "演示用户", userid="10001")
        state.add_account("zhangsan", "demo123", "张三", userid="P3")
        demoseed.seed_files(state)
        server = msgserver.MsgServer()
        demoseed.seed_conversations(state, server, msgserver.content_json)
        waiting = server.offline["10001"]
        self.assertEqual({command for command, _ in waiting}, {21001, 21002, 21003, 21004})
        self.assertEqual({msg["msgtype"] for command, msg in waiting if command == 21004}, {5, 6, 8, 70, 71, 72})
        history = [json.loads(msg["content"]) for rows in server.history.values() for _, _, msg in rows]
        files = [f for h in history for f in h["attachfiles"]]
        self.assertEqual({os.path.splitext(f["filename"])[1] for f in files}, {".pdf", ".png", ".amr", ".docx"})
        for f in files:
            data = bytes(state.data["transfer.blobs"][f["resid"]])
            self.assertEqual((f["size"], f["checkstr"]), (len(data), hashlib.md5(data).hexdigest().upper()))
        voice = next(f for f in files if f["filename"].endswith(".amr"))
        self.assertEqual(voice["param"], round((voice["size"] - 6) / 32 * 0.02))
        self.assertTrue(any(ord(ch) > 0x1F000 for h in history for ch in h["content"]), "an emoji")


class DemoFirstLoginTest(unittest.TestCase):
    """The demo as scripts/run starts it: its collection opens on a card the user was given
    lately, a real card, and also holds the two cards of the company's client pool."""

    def test_the_collection_opens_on_a_recent_real_card(self):
        standin = Standin("--seed-collection", "250", "--tcp-port", "0", "--demo-conversations")
        try:
            sid = standin.login("demo@example.com")
            cards = standin.call("browcards_o", {"pageno": 0, "countperpage": 0}, sid)[0]["returnValue"]["cards"]
        finally:
            standin.close()
        first = max(cards, key=lambda c: c["receivetime"])
        self.assertEqual(first["cardtype"], 0, first["101"])
        self.assertLess(time.time() * 1000 - first["receivetime"], 86400000)
        self.assertTrue({"C900", "C901"} <= {c["cardid"] for c in cards})


if __name__ == "__main__":
    sys.path.insert(0, HERE)
    unittest.main()
