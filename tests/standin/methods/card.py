"""Cards and folders: the user's own cards, the collection, exchange requests, card content.

Everything lives in data["cardstore"], seeded on first use with a second account "peer"
(password "peer123", userid "10002") so there is someone to exchange cards with:
  demo (10001): own card C10001 (the default), folder F1 "客户", collection C10002 (exchanged
  as EX1, in F1) and C10003, and C10004 of peer waiting for an answer.
  C900 "孙八" and C901 "周九" (a picture card), with real card XML, are the sources of the
  company pool's cards PC1 and PC2; the admin control "collect" puts them into a collection.
  Every card's document is made from the templates (demodata.cards), which are also the
  templates the service offers: T1 "商务蓝", T2 "简约白" (type 1) and T3-T6.
A user without own cards gets -701 from "enumcard_s", and from "getdefaultcard" without a
default card. With the message server running, an offered card is announced to its recipient
(push 21004, msgtype 1) and an accepted one to the user who took it (msgtype 32: the collection
changed); a user who is offline finds the notice at his next login.
"""
from xml.etree import ElementTree

from . import batch, fail, listed, method, ok

ERR_NO_CARD = -702          # not a card the user may act on
ERR_NO_OWN_CARD = -701
ERR_NO_FOLDER = -1701
ERR_FOLDER_EXISTS = -1403   # the service's code; the client has no text of its own for it
ERR_NO_USER = -911
ERR_NO_REQUEST = -702       # answering a card nobody offered
ERR_NO_TEMPLATE = -1501     # the service's code; no text of its own
ALREADY_HELD = -1001
ERR_TO_SELF = -1031
ERR_TO_OWNER = -1033        # a card forwarded to the person it belongs to
PUSH_SYS_PERSON = 21004
NOTICE_EXCHANGE, NOTICE_CARD_UPDATE = 1, 32

T0 = 1700000000000


def _card(cardid, owner, alias, name, company, **kw):
    if "carddata" not in kw:
        from .cardseed import card_xml
        kw["carddata"] = card_xml(name, company)
    card = {"cardid": cardid, "owner": owner, "alias": alias,
            "cardtype": 0, "source": 0, "status": 1, "signcount": 0, "inputtime": T0,
            "lasttime": T0, "public": 0, "101": name, "101py": "", "102": company, "logo": ""}
    card.update(kw)
    return card


def store(state):
    s = state.data.get("cardstore")
    if s is not None:
        return s
    if state.account_by_userid("10002") is None:
        state.add_account("peer", "peer123", "李四", userid="10002", userno=10002, mobile="13900000002",
                          email="lisi@example.com")
    from demodata.cards import template_cards

    from .cardseed import card_xml, picture_card_xml
    cards = [
        _card("C10001", "10001", "我的名片", "演示用户", "演示公司"),
        _card("CP3", "P3", "张三的名片", "张三", "演示公司"),
        _card("C10002", "10002", "李四的名片", "李四", "同行公司", cardtype=0x10, source=1,
              signcount=2, lasttime=T0 + 100000, logo="iVBORw0KGgo="),
        _card("C10003", "", "王五", "王五", "王氏贸易", lasttime=T0 + 50000),
        _card("C10004", "10002", "李四的第二张", "李四", "同行二部"),
        _card("C900", "", "孙八", "孙八", "客户公司", carddata=card_xml("孙八", "客户公司")),
        _card("C901", "", "周九", "周九", "周氏集团", cardtype=0x10, source=100, carddata=picture_card_xml("周九")),
    ]
    s = {
        "cards": {c["cardid"]: c for c in cards},
        "default": {"10001": "C10001", "10002": "C10002", "P3": "CP3"},
        "folds": {"10001": [{"foldid": "F1", "foldname": "客户", "type": 0}]},
        "coll": {"10001": [
            {"cardid": "C10002", "exid": "EX1", "foldid": "F1", "type": 1, "receivetime": T0 + 200000,
             "exdate": T0 + 200000, "lastinteracttime": T0 + 200000, "replytime": 0, "vpi": 1,
             "mails": ["li@example.com"], "acceptaid": "demo"},
            {"cardid": "C10003", "exid": "", "foldid": "", "type": 0, "receivetime": T0 + 60000,
             "lastinteracttime": T0 + 60000, "replytime": 0, "vpi": 0, "mails": []},
        ]},
        "waiting": {"10001": [{"cardid": "C10004", "from": "10002", "remark": "你好", "sendtime": T0 + 300000,
                               "source": 2}]},
        "deleted": {},
        "temps": [{"tempid": f"T{n}", "name": name, "temptype": 1 if n == 2 else 0, "tempdata": xml}
                  for n, (name, xml) in enumerate(template_cards(), 1)],
    }
    state.data["cardstore"] = s
    return s


def card_texts(carddata):
    """(name, company) of a card document: the first name (101) and company (102) items."""
    found = {}
    try:
        root = ElementTree.fromstring(carddata.encode("utf-8"))
    except ElementTree.ParseError:
        return "", ""
    for item in root.iter("I"):
        kind = (item.findtext("TP") or "").strip()
        if kind in ("101", "102") and kind not in found:
            found[kind] = (item.findtext("T") or "").strip()
    return found.get("101", ""), found.get("102", "")


def page(items, pageno, countperpage):
    """Pages count from 1; 0 with a page size of 0 asks for everything."""
    if not countperpage or countperpage <= 0:
        return items
    first = max(pageno, 1) - 1
    return items[first * countperpage:(first + 1) * countperpage]


def own_cards(s, userid):
    return [c for c in s["cards"].values() if c["owner"] == userid]


def collection(s, userid):
    return s["coll"].setdefault(userid, [])


def collect(state, userid, cardids, foldid="", receivetime=None):
    """Puts cards of the store that `userid` does not hold yet into the collection, received
    now or at `receivetime` (ms); its size."""
    s = store(state)
    coll = collection(s, userid)
    for cardid in cardids:
        if cardid in s["cards"] and not in_collection(s, userid, cardid):
            coll.append({"cardid": cardid, "exid": "", "foldid": foldid, "type": 0,
                         "receivetime": receivetime or state.now_ms(),
                         "lastinteracttime": 0, "replytime": 0, "vpi": 0, "mails": []})
    return len(coll)


def in_collection(s, userid, cardid):
    return next((e for e in collection(s, userid) if e["cardid"] == cardid), None)


def own_card_view(card):
    return {k: card[k] for k in ("cardid", "alias", "cardtype", "source", "status", "signcount",
                                 "inputtime", "lasttime")}


def _offer(state, s, cardid, from_userid, to_userid, remark="", source=0):
    """Puts a card into someone's waiting list: the code of one recipient."""
    if in_collection(s, to_userid, cardid) or any(w["cardid"] == cardid for w in s["waiting"].get(to_userid, [])):
        return ALREADY_HELD
    s["waiting"].setdefault(to_userid, []).append(
        {"cardid": cardid, "from": from_userid, "remark": remark, "sendtime": state.now_ms(), "source": source})
    return 0


def _notify(state, userid, msgtype, cardid, from_userid=""):
    if state.deliver is not None:
        state.deliver(userid, PUSH_SYS_PERSON, {"msgtype": msgtype, "id1": cardid, "id2": from_userid})


def recipient(state, s, paid):
    """The user id a card goes to: an account named by its account text, or the owner of one of
    the cards of the store (the card pickers name cards). None when neither names a user."""
    acc = state.find_account(paid)
    if acc is not None:
        return acc.userid
    card = s["cards"].get(paid)
    return card["owner"] if card is not None and card["owner"] else None


def _exchange_id(state):
    return state.new_id("EX")


# -- folders -----------------------------------------------------------------------------

def _folds(s, userid):
    return s["folds"].setdefault(userid, [])


@method("enumfold")
def enumfold(state, req, session):
    s = store(state)
    coll = collection(s, session)
    return listed("folds", [dict(f, cardcount=sum(1 for e in coll if e["foldid"] == f["foldid"]))
                            for f in _folds(s, session)])


@method("createfold")
def createfold(state, req, session):
    s = store(state)
    name = req.get("foldname", "")
    if not name:
        return fail(-1)
    if any(f["foldname"] == name for f in _folds(s, session)):
        return fail(ERR_FOLDER_EXISTS)
    fold = {"foldid": state.new_id("F"), "foldname": name, "type": 0}
    _folds(s, session).append(fold)
    return ok({"foldid": fold["foldid"]})


def _find_fold(s, userid, foldid):
    return next((f for f in _folds(s, userid) if f["foldid"] == foldid), None)


@method("updatefoldname")
def updatefoldname(state, req, session):
    fold = _find_fold(store(state), session, req.get("foldid"))
    if fold is None:
        return fail(ERR_NO_FOLDER)
    fold["foldname"] = req.get("foldname", "")
    return ok()


@method("deletefold")
def deletefold(state, req, session):
    s = store(state)
    fold = _find_fold(s, session, req.get("foldid"))
    if fold is None:
        return fail(ERR_NO_FOLDER)
    _folds(s, session).remove(fold)
    for e in collection(s, session):
        if e["foldid"] == fold["foldid"]:
            e["foldid"] = ""
    return ok()


@method("assigncardfolds")
def assigncardfolds(state, req, session):
    s = store(state)
    foldid = req.get("foldid", "")
    if foldid and _find_fold(s, session, foldid) is None:
        return fail(ERR_NO_FOLDER)
    for cardid in req.get("cardids") or []:
        entry = in_collection(s, session, cardid)
        if entry is not None:
            entry["foldid"] = foldid
    return ok()


# -- own cards ---------------------------------------------------------------------------

def _own(s, userid, cardid):
    card = s["cards"].get(cardid)
    return card if card is not None and card["owner"] == userid else None


@method("enumcard_s")
def enumcard_s(state, req, session):
    cards = own_cards(store(state), session)
    if not cards:
        return fail(ERR_NO_OWN_CARD)
    return listed("cards", [own_card_view(c) for c in page(cards, req.get("pageno", 0), req.get("countperpage", 0))],
                  tcount=len(cards))


@method("getdefaultcard")
def getdefaultcard(state, req, session):
    s = store(state)
    card = _own(s, session, s["default"].get(session))
    if card is None:
        return fail(ERR_NO_OWN_CARD)
    return ok(dict(own_card_view(card), autoreply=card.get("autoreply", 0)))


def _with_own_card(state, req, session, change):
    card = _own(store(state), session, req.get("cardid"))
    if card is None:
        return fail(ERR_NO_CARD)
    change(card)
    return ok()


@method("setdefaultcard")
def setdefaultcard(state, req, session):
    return _with_own_card(state, req, session,
                          lambda c: store(state)["default"].__setitem__(session, c["cardid"]))


@method("setcardalias")
def setcardalias(state, req, session):
    return _with_own_card(state, req, session, lambda c: c.__setitem__("alias", req.get("alias", "")))


@method("setcardpublic")
def setcardpublic(state, req, session):
    return _with_own_card(state, req, session, lambda c: c.__setitem__("public", req.get("flag", 0)))


@method("uploadcard_s")
def uploadcard_s(state, req, session):
    s = store(state)
    if not req.get("carddata"):
        return fail(-1)
    now = state.now_ms()
    name, company = card_texts(req["carddata"])
    card = _card(state.new_id("C"), session, req.get("alias", ""), name, company,
                 carddata=req["carddata"], cardtype=req.get("type", 0), inputtime=now, lasttime=now,
                 tempid=req.get("tempid", ""))
    s["cards"][card["cardid"]] = card
    s["default"].setdefault(session, card["cardid"])
    return ok({"cardid": card["cardid"]})


@method("uploadcard_c")
def uploadcard_c(state, req, session):
    s = store(state)
    if not req.get("carddata"):
        return fail(-1)
    now = state.now_ms()
    name, company = card_texts(req["carddata"])
    card = _card(state.new_id("C"), "", name, name, company, carddata=req["carddata"], cardtype=req.get("type", 0),
                 source=req.get("source", 0), inputtime=now, lasttime=now, maker=session)
    s["cards"][card["cardid"]] = card
    collection(s, session).append({"cardid": card["cardid"], "exid": "", "foldid": "", "type": 0, "receivetime": now,
                                   "lastinteracttime": now, "replytime": 0, "vpi": 0, "mails": []})
    return ok({"cardid": card["cardid"]})


def _update(state, req, card):
    if card is None:
        return fail(ERR_NO_CARD)
    card["carddata"] = req.get("carddata", "")
    card["101"], card["102"] = card_texts(card["carddata"])
    card["cardtype"] = req.get("type", 0)
    card["lasttime"] = state.now_ms()
    return ok()


@method("updatecard_s")
def updatecard_s(state, req, session):
    return _update(state, req, _own(store(state), session, req.get("cardid")))


@method("updatecard_c")
def updatecard_c(state, req, session):
    s = store(state)
    card = s["cards"].get(req.get("cardid"))
    mine = card is not None and card.get("maker") == session and in_collection(s, session, card["cardid"])
    return _update(state, req, card if mine else None)


@method("deletecards_s")
def deletecards_s(state, req, session):
    s = store(state)
    codes = {}
    for cardid in req.get("cardids") or []:
        codes[cardid] = 0 if _own(s, session, cardid) and s["cards"].pop(cardid) else ERR_NO_CARD
        if s["default"].get(session) == cardid:
            del s["default"][session]
    return batch(codes)


@method("deletecards_o")
def deletecards_o(state, req, session):
    s = store(state)
    codes = {}
    for cardid in req.get("cardids") or []:
        entry = in_collection(s, session, cardid)
        codes[cardid] = ERR_NO_CARD if entry is None else 0
        if entry is not None:
            collection(s, session).remove(entry)
            now = state.now_ms()
            log = s["deleted"].setdefault(session, [])
            log.append({"id": cardid, "lasttime": now, "freshclass": 2})
            if entry["exid"]:
                log.append({"id": entry["exid"], "lasttime": now, "freshclass": 3})
    return batch(codes)


# -- exchange ----------------------------------------------------------------------------

def _send(state, req, session, card_ok):
    s = store(state)
    cardid = req.get("cardid", "")
    if not card_ok(s, cardid):
        return fail(ERR_NO_CARD)
    codes = {}
    for paid in req.get("paids") or []:
        userid = recipient(state, s, paid)
        if userid is None:
            codes[paid] = ERR_NO_USER
        elif userid == session:
            codes[paid] = ERR_TO_SELF
        elif userid == s["cards"][cardid]["owner"]:
            codes[paid] = ERR_TO_OWNER
        else:
            codes[paid] = _offer(state, s, cardid, session, userid)
        if codes[paid] == 0:
            _notify(state, userid, NOTICE_EXCHANGE, cardid, session)
    return batch(codes)


@method("sendcard")
def sendcard(state, req, session):
    return _send(state, req, session, lambda s, c: _own(s, session, c) is not None)


@method("forwardcards")
def forwardcards(state, req, session):
    return _send(state, req, session, lambda s, c: in_collection(s, session, c) is not None)


@method("sendcardfortemp")
def sendcardfortemp(state, req, session):
    s = store(state)
    if _own(s, session, req.get("cardid")) is None and in_collection(s, session, req.get("cardid")) is None:
        return fail(ERR_NO_CARD)
    codes = {}
    for paid in req.get("paids") or []:
        userid = recipient(state, s, paid)
        if userid is None:
            codes[paid] = ERR_NO_USER
            continue
        s["temps"].append({"tempid": state.new_id("T"), "name": req.get("name", ""), "temptype": 2,
                           "tempdata": s["cards"][req["cardid"]]["carddata"], "for": userid})
        codes[paid] = 0
    return batch(codes)


@method("receivecard")
def receivecard(state, req, session):
    s = store(state)
    waiting = s["waiting"].setdefault(session, [])
    codes = {}
    for action in req.get("actions") or []:
        cardid = action.get("cardid", "")
        entry = next((w for w in waiting if w["cardid"] == cardid), None)
        if entry is None:
            codes[cardid] = ERR_NO_REQUEST
            continue
        waiting.remove(entry)
        if action.get("action") == 0:
            now = state.now_ms()
            collection(s, session).append({"cardid": cardid, "exid": _exchange_id(state),
                                           "foldid": action.get("foldid", ""), "type": 1, "receivetime": now,
                                           "exdate": now, "lastinteracttime": now, "replytime": 0, "vpi": 0,
                                           "mails": [], "acceptaid": state.account_by_userid(session).aid})
            _notify(state, session, NOTICE_CARD_UPDATE, cardid)
        codes[cardid] = 0
    return batch(codes)


@method("replycard")
def replycard(state, req, session):
    s = store(state)
    held = in_collection(s, session, req.get("pcardid"))
    mine = _own(s, session, req.get("cardid"))
    if held is None or mine is None:
        return fail(ERR_NO_CARD)
    owner = s["cards"][held["cardid"]]["owner"]
    if owner:
        _offer(state, s, mine["cardid"], session, owner)
    held["replytime"] = state.now_ms()
    return ok()


@method("requestex")
def requestex(state, req, session):
    s = store(state)
    mine = _own(s, session, req.get("cardid")) or _own(s, session, req.get("peercardid"))
    other = s["cards"].get(req.get("peercardid")) if mine is not None and mine["cardid"] == req.get("cardid") \
        else s["cards"].get(req.get("cardid"))
    if mine is None or other is None or not other["owner"]:
        return _colleague_exchange(state, session, req)
    code = _offer(state, s, mine["cardid"], session, other["owner"], req.get("remark", ""), req.get("source", 0))
    return ok() if code == 0 else fail(code)


def _colleague_exchange(state, session, req):
    """An exchange between colleagues of a company or a discussion group (company.py)."""
    from .company import colleague_card
    if colleague_card(state, session, req.get("cardid"), req.get("peercardid")):
        state.data.setdefault("colleagueexchanges", []).append((req.get("cardid"), req.get("peercardid")))
        return ok()
    return fail(ERR_NO_CARD)


@method("excard")
def excard(state, req, session):
    s = store(state)
    mine = _own(s, session, req.get("cardid"))
    other = s["cards"].get(req.get("peercardid"))
    if mine is None or other is None or not other["owner"]:
        return _colleague_exchange(state, session, req)
    exid, now = _exchange_id(state), state.now_ms()
    for holder, cardid in ((session, other["cardid"]), (other["owner"], mine["cardid"])):
        if in_collection(s, holder, cardid) is None:
            collection(s, holder).append({"cardid": cardid, "exid": exid, "foldid": "", "type": 1,
                                          "receivetime": now, "exdate": now, "lastinteracttime": now,
                                          "replytime": 0, "vpi": 0, "mails": []})
    return ok()


# -- card content ------------------------------------------------------------------------

@method("downcard")
def downcard(state, req, session):
    s = store(state)
    card = s["cards"].get(req.get("cardid"))
    if card is None:
        from .company import member_card
        colleague = member_card(state, req, session)
        return ok(colleague) if colleague else fail(ERR_NO_CARD)
    entry = in_collection(s, session, card["cardid"])
    return ok({"carddata": card["carddata"], "cardtype": card["cardtype"],
               "hasex": 1 if entry and entry["exid"] else 0, "signcount": card["signcount"]})


def _card_info(card):
    items = [{"itemid": f"{card['cardid']}-{kind}", "itemtype": kind, "itemvalue": card[str(kind)],
              "nospacevalue": card[str(kind)].replace(" ", ""), "side": 0, "displaytype": 1,
              "allpinhz": "", "allpy": "", "firstpy": "", "attri": "", "parentitemid": ""}
             for kind in (101, 102) if card[str(kind)]]
    info = {"alias": card["alias"], "cardid": card["cardid"], "precarid": "", "userid": card["owner"],
            "cardtype": card["cardtype"], "signcount": card["signcount"], "source": card["source"],
            "status": card["status"], "inputtime": card["inputtime"], "lasttime": card["lasttime"],
            "items": items, "bigdatas": [], "images": []}
    if card["logo"]:
        info["images"] = [{"bigdataid": f"{card['cardid']}-logo", "data": card["logo"], "side": 0}]
    return info


@method("getcardinfos")
def getcardinfos(state, req, session):
    s = store(state)
    ids = [i for i in req.get("cardids") or [] if i in s["cards"]]
    return listed("infos", [_card_info(s["cards"][i]) for i in ids])


@method("getexcardinfos")
def getexcardinfos(state, req, session):
    s = store(state)
    infos = []
    for ask in req.get("exids") or []:
        entry = next((e for e in collection(s, session) if e["exid"] and e["exid"] == ask.get("exid")), None)
        if entry is None:
            continue
        card = s["cards"][entry["cardid"]]
        infos.append(dict(_card_info(card), peerlasttime=card["lasttime"], peeruserid=card["owner"],
                          acceptaid=entry.get("acceptaid", ""), exdate=entry.get("exdate", 0), exid=entry["exid"]))
    return listed("infos", infos)
