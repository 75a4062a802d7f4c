"""The company workspace: the user's companies, departments, discussion groups, company
resources, the client pool and remarks on cards.

data["companystore"], seeded on first use: company CO1 "演示公司" (demo's card CC1) with
departments DP1 "销售部" (members: demo and P3, sub-department DP2 "华东组" with P5), and
P6 (a designer with a picture card) and P7 (no longer active) directly under the company, so
"enumdepartmember" with the company's id lists DP1, P6 and P7;
fixed groups FG112 and FG113 (fixedgroup.py), the discussion group CG1 (group.py);
company CO2 "云帆科技" (demo's card CC2, no departments) with the fixed groups FG2113,
FG2130 and FG2999 (a scope the client does not know) and the discussion group CG2;
the client pool: folder K1 "重点客户" with the sub-folders K2 "杭州" (itself holding K4 "西湖区"
and cards) and K3 "批量客户" (65 cards), pool cards PC1 and PC2 (a picture card) in K1, and two
photographed cards outside every folder (the unclassified folder K0, type 10). Card XML is the
card reader's; PC1 and PC3 have remarks. Demo uploaded PC1-PC5 and every fifth card of K3.
PC1 and PC2 came from the cards C900 and C901: uploading either again reports the pair and
keeps the upload aside until "unitecompanycard" decides which of the two stays.
"""
from demodata.people import STAFF_TITLES

from . import fail, listed, method, ok
from .card import collection
from .card import store as cards
from .cardseed import card_xml as real_card_xml
from .cardseed import picture_card_xml
from .fixedgroup import FIXGROUPS, STAFF, of_owner, role_in
from .group import PEOPLE, find, listed_group, new_group, page
from .group import store as groups

ERR_NO_COMPANY = -2501
ERR_NO_DEPART = -2502
ERR_NO_CLIENT = -2503
ERR_NO_CARD = -2504

UNCLASSIFIED = "K0"
BATCH = 65


def pool_card(cid, name, company, client, uploader="10001", cardtype=0, linkcount=0, source=""):
    return {"id": cid, "101": name, "102": company, "client": client, "company": "CO1", "type": 0,
            "linkcount": linkcount, "cardtype": cardtype, "source": source or "S" + cid, "uploader": uploader}


def pool_cards():
    cards = [pool_card("PC1", "孙八", "客户公司", "K1", linkcount=1, source="C900"),
             pool_card("PC2", "周九", "周氏集团", "K1", cardtype=16, source="C901"),
             pool_card("PC3", "吴十", "杭州茶叶有限公司", "K2"),
             pool_card("PC4", "郑一", "西湖文化传媒", "K2"),
             pool_card("PC5", "王二", "西溪湿地旅游", "K4"),
             pool_card("PC6", "", "", "", uploader="P3"),
             pool_card("PC7", "", "无名科技", "", uploader="P3")]
    cards += [pool_card(f"PB{n:02d}", f"批量客户{n:02d}", f"批量公司{n % 7}", "K3",
                        uploader="10001" if n % 5 == 0 else "P3") for n in range(1, BATCH + 1)]
    return {c["id"]: c for c in cards}


def pool_remarks():
    def remark(rid, card, text, client, name, t):
        return {"remarkid": rid, "pcardid": card, "remark": text, "departid": "DP1", "company": "CO1",
                "recordtime": t, "recordcardid": "C10001", "record101": "演示用户", "remarktype": 0,
                "clientid": client, "clientname": name}
    return [remark("RM1", "PC1", "已拜访，约定下周报价", "K1", "重点客户", 1_700_000_000_000),
            remark("RM2", "PC1", "寄出样品", "K1", "重点客户", 1_700_100_000_000),
            remark("RM3", "PC3", "电话联系过一次", "K2", "杭州", 1_700_200_000_000)]


def store(state):
    s = state.data.get("companystore")
    if s is None:
        s = {"companies": {"CO1": {"companyid": "CO1", "name": "演示公司", "cardid": "CC1",
                                   "contacttel": "0571-88880000", "contactperson": "演示用户",
                                   "staff": ["10001", "P3", "P5", "P6", "P7"]},
                           "CO2": {"companyid": "CO2", "name": "云帆科技", "cardid": "CC2",
                                   "contacttel": "021-66660000", "contactperson": "演示用户",
                                   "staff": ["10001"]}},
             "departs": {"DP1": {"departid": "DP1", "departname": "销售部", "company": "CO1", "parent": "",
                                 "members": ["10001", "P3"]},
                         "DP2": {"departid": "DP2", "departname": "华东组", "company": "CO1", "parent": "DP1",
                                 "members": ["P5"]}},
             "clients": {k: {"clientid": k, "clientname": name, "company": "CO1", "parent": parent, "type": 11}
                         for k, name, parent in (("K1", "重点客户", ""), ("K2", "杭州", "K1"),
                                                 ("K3", "批量客户", "K1"), ("K4", "西湖区", "K2"))},
             "cards": pool_cards(),
             "remarks": pool_remarks()}
        state.data["companystore"] = s
    return s


def card_xml(card):
    if card["cardtype"] & 16:
        return picture_card_xml(card["101"])
    return real_card_xml(card["101"], card["102"])


def company_of(state, req):
    return store(state)["companies"].get(req.get("companyid", ""))


@method("enummycompany")
def enummycompany(state, req, me):
    items = []
    for c in store(state)["companies"].values():
        if me not in c["staff"]:
            continue
        fixed = [{"groupid": gid, "grouptype": code, "role": role_in(gid, me)}
                 for gid, (company, code, members) in FIXGROUPS.items() if company == c["companyid"] and me in members]
        departs = [{"departid": d["departid"], "departname": d["departname"]}
                   for d in store(state)["departs"].values() if d["company"] == c["companyid"]]
        items.append({"companyid": c["companyid"], "name": c["name"], "cardid": company_card(c, me),
                      "fixgroups": fixed, "departs": departs})
    return listed("companys", items)


TITLES = {mid: STAFF_TITLES[person] for mid, person in PEOPLE.items() if STAFF_TITLES.get(person)}
INACTIVE = {"P7"}
PICTURE_CARDS = {"P6"}
MEMBER_CARD_CLASS, COLLEAGUE_CARD_CLASS = 9, 10


def company_card(company, mid):
    """A person's card in a company: the demo user's is the company's own entry (CC1, CC2), a
    colleague's is named by the colleague's id."""
    return company["cardid"] if mid == "10001" else mid


def person_of_card(company, cardid):
    return "10001" if cardid == company["cardid"] else cardid


def _person(mid, company):
    return {"generalid": company_card(company, mid), "userid": mid, "name": PEOPLE[mid][0], "title": TITLES.get(mid, ""), "type": 0,
            "role": STAFF.get(mid, ("", "", 0))[2], "count": 0, "status": 0 if mid in INACTIVE else 1,
            "departcount": 0}


@method("enumdepartmember")
def enumdepartmember(state, req, me):
    """A department's sub-departments and people; a company's id gives its top level: the
    departments without a parent and the staff outside every department."""
    s = store(state)
    key = req.get("departid")
    d = s["departs"].get(key)
    company = s["companies"].get(key)
    if d is None and company is None:
        return fail(ERR_NO_DEPART)
    parent, cid = (d["departid"], d["company"]) if d else ("", key)
    subs = [sub for sub in s["departs"].values() if sub["parent"] == parent and sub["company"] == cid]
    entries = [{"generalid": sub["departid"], "userid": "", "name": sub["departname"], "title": "", "type": 1,
                "role": 0, "count": len(sub["members"]), "status": 1, "departcount": 0} for sub in subs]
    if d:
        people = d["members"]
    else:
        placed = {m for dep in s["departs"].values() if dep["company"] == cid for m in dep["members"]}
        people = [m for m in company["staff"] if m not in placed]
    entries += [_person(mid, s["companies"][cid]) for mid in people]
    like = req.get("like", "")
    entries = [e for e in entries if not like or like in e["name"]]
    return listed("members", page(entries, req), tcount=len(entries))


def member_card(state, req, me):
    """"downcard" of a colleague (card class 10, addtioninfo the company) or of a discussion
    group's member (class 9, addtioninfo the group), or None when it is neither. hasex tells
    whether the user holds the person's card from an exchange."""
    cls, where, pid = req.get("cardclass"), req.get("addtioninfo", ""), req.get("cardid", "")
    if cls == COLLEAGUE_CARD_CLASS:
        c = store(state)["companies"].get(where)
        pid = person_of_card(c, pid) if c else pid
        if c is None or pid not in c["staff"]:
            return None
        name, company = PEOPLE[pid][0], c["name"]
    elif cls == MEMBER_CARD_CLASS:
        g = find(state, where)
        m = g["members"].get(pid) if g else None
        if m is None or m["type"] != 0:
            return None
        name, company = m["101"], m["102"]
    else:
        return None
    held = next((e for e in collection(cards(state), me) if e["cardid"] == f"C{pid}" and e["exid"]), None)
    picture = pid in PICTURE_CARDS
    return {"carddata": picture_card_xml(name) if picture else real_card_xml(name, company),
            "cardtype": 16 if picture else 0, "hasex": 1 if held else 0, "signcount": 0}


def colleague_card(state, me, mycard, peer):
    """Whether `mycard` is the user's card in a company or group and `peer` a person there:
    exchanges between colleagues are accepted without a card-store entry."""
    s = store(state)
    mine = any(c["cardid"] == mycard and me in c["staff"] for c in s["companies"].values())
    mine = mine or mycard == f"C{me}"
    return mine and (peer in PEOPLE or any(peer in g["members"] for g in groups(state)["groups"].values()))


@method("getcompanybaseinfo")
def getcompanybaseinfo(state, req, me):
    c = company_of(state, req)
    if c is None:
        return fail(ERR_NO_COMPANY)
    return ok({k: c[k] for k in ("name", "contacttel", "contactperson")})


@method("enumcompanygroup")
def enumcompanygroup(state, req, me):
    company = req.get("companyid", "")
    if company not in store(state)["companies"]:
        return fail(ERR_NO_COMPANY)
    # Only the groups the user belongs to: one he left or that was dismissed is gone from his list.
    items = [listed_group(g, me) for g in groups(state)["groups"].values()
             if g["companyid"] == company and me in g["members"]]
    return listed("groups", items)


@method("createcompanygroup")
def createcompanygroup(state, req, me):
    if company_of(state, req) is None:
        return fail(ERR_NO_COMPANY)
    g = new_group(state, req, me, companyid=req["companyid"])
    return ok({"groupid": g["groupid"], "groupno": g["groupno"]})


@method("enumcompanydatum")
def enumcompanydatum(state, req, me):
    if company_of(state, req) is None:
        return fail(ERR_NO_COMPANY)
    items = of_owner(state, req["companyid"], req.get("restype", 0), req.get("like", ""))
    return listed("datums", [{k: d.get(k, "") for k in ("datumid", "title", "sendname", "uploaddate", "groupid",
                                                         "groupname")} for d in page(items, req)],
                  tcount=len(items))


def clients_below(state, req):
    if company_of(state, req) is None:
        return None
    parent = req.get("pclientid", "")
    if parent and parent not in store(state)["clients"]:
        return None
    return parent


@method("enumclient")
def enumclient(state, req, me):
    parent = clients_below(state, req)
    if parent is None:
        return fail(ERR_NO_CLIENT)
    s = store(state)
    items = [{"clientid": k["clientid"], "clientname": k["clientname"], "type": k["type"],
              "subcount": sum(1 for x in s["clients"].values() if x["parent"] == k["clientid"])}
             for k in s["clients"].values() if k["parent"] == parent and k["company"] == req["companyid"]]
    return listed("clients", items)


@method("enumclientcard")
def enumclientcard(state, req, me):
    """flag 0 browses one folder: its sub-folders (type 11), at the top the unclassified folder
    (type 10), and the cards filed directly in it, in one list. flag 1 lists every card (of the
    folder, when one is named), flag 2 the cards the user uploaded; both paged."""
    parent = req.get("pclientid", "")
    s = store(state)
    if company_of(state, req) is None or (parent and parent != UNCLASSIFIED and parent not in s["clients"]):
        return fail(ERR_NO_CLIENT)
    company, flag, like = req["companyid"], req.get("flag", 0), req.get("like", "")
    cards = [c for c in s["cards"].values()
             if c["company"] == company and (not like or like in c["101"] or like in c["102"])]
    if flag == 2:
        cards = [c for c in cards if c["uploader"] == me]
    if flag != 0 and parent:
        cards = [c for c in cards if c["client"] == (parent if parent != UNCLASSIFIED else "")]
    entries = []
    if flag == 0:
        held = parent if parent != UNCLASSIFIED else ""
        if parent != UNCLASSIFIED:
            for k in s["clients"].values():
                if k["parent"] == parent and k["company"] == company:
                    entries.append({"id": k["clientid"], "101": k["clientname"], "102": "", "type": 11,
                                    "linkcount": sum(1 for c in cards if c["client"] == k["clientid"]),
                                    "subcount": sum(1 for x in s["clients"].values() if x["parent"] == k["clientid"])})
        loose = [c for c in cards if c["client"] == ""]
        if not parent and loose:
            entries.append({"id": UNCLASSIFIED, "101": "", "102": "", "type": 10, "linkcount": len(loose),
                            "subcount": 0})
        cards = [c for c in cards if c["client"] == held] if parent else []
    entries += [{"id": c["id"], "101": c["101"], "102": c["102"], "type": c["type"], "linkcount": c["linkcount"],
                 "subcount": 0} for c in cards]
    return listed("clientlinks", page(entries, req), tcount=len(entries))


@method("downclientcard")
def downclientcard(state, req, me):
    card = store(state)["cards"].get(req.get("cardid"))
    if card is None or card["company"] != req.get("companyid"):
        return fail(ERR_NO_CARD)
    return ok({"carddata": card_xml(card), "cardtype": card["cardtype"]})


@method("addcardtocompany")
def addcardtocompany(state, req, me):
    if company_of(state, req) is None:
        return fail(ERR_NO_COMPANY)
    s = store(state)
    client = req.get("clientid", "")
    if client and client not in s["clients"]:
        return fail(ERR_NO_CLIENT)
    same = []
    for cardid in req.get("cardids", []):
        held = next((c for c in s["cards"].values() if c["source"] == cardid and c["company"] == req["companyid"]),
                    None)
        known = cards(state)["cards"].get(cardid, {})
        upload = {"101": known.get("101", cardid), "102": known.get("102", ""), "client": client,
                  "company": req["companyid"], "type": 0, "linkcount": 0, "cardtype": known.get("cardtype", 0),
                  "source": cardid, "uploader": me}
        if held is not None:
            same.append({"cardid": cardid, "scardid": held["id"], "scarddata": card_xml(held)})
            s.setdefault("pending", {})[cardid] = dict(upload, id=cardid)
            continue
        pid = state.new_id("PC")
        s["cards"][pid] = dict(upload, id=pid)
    return listed("samecards", same)


@method("unitecompanycard")
def unitecompanycard(state, req, me):
    """The kept card (a pool card, or an upload held aside) stays in the pool with the links of
    the merged ones, which leave the pool (or are dropped from aside)."""
    s = store(state)
    pending = s.setdefault("pending", {})
    toid = req.get("tocardid")
    to = s["cards"].get(toid) or pending.get(toid)
    froms = req.get("fromcardids")
    if to is None or to["company"] != req.get("companyid") or not isinstance(froms, list):
        return fail(ERR_NO_CARD)
    s["cards"][toid] = pending.pop(toid, to)
    for cid in froms:
        gone = s["cards"].pop(cid, None) if cid != toid else None
        gone = gone or pending.pop(cid, None)
        if gone is not None:
            to["linkcount"] += gone["linkcount"]
    return ok()


@method("addcardremarknew")
def addcardremarknew(state, req, me):
    if not req.get("pcardid") or not req.get("remark"):
        return fail(-1)
    s = store(state)
    card = s["cards"].get(req["pcardid"], {})
    client = s["clients"].get(card.get("client", ""), {})
    rid = state.new_id("RM")
    s["remarks"].append({"remarkid": rid, "pcardid": req["pcardid"], "remark": req["remark"],
                         "departid": req.get("departid", ""), "company": card.get("company", ""),
                         "recordtime": state.now_ms(), "recordcardid": f"C{me}",
                         "record101": PEOPLE.get(me, (me,))[0], "remarktype": 0,
                         "clientid": client.get("clientid", ""), "clientname": client.get("clientname", "")})
    return ok({"remarkid": rid})


@method("viewcardremarknew")
def viewcardremarknew(state, req, me):
    company = req.get("companyid", "")
    items = [{k: v for k, v in r.items() if k not in ("pcardid", "departid", "company")}
             for r in reversed(store(state)["remarks"])
             if r["pcardid"] == req.get("pcardid") and (not company or r["company"] == company)]
    return listed("remarks", page(items, req), tcount=len(items))
