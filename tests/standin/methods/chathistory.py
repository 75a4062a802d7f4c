"""Chat history and the registration of files before their upload.

data["chats"]: stored messages, seeded on first use with a one-to-one chat between demo
(10001) and peer (10002) and a group chat in group G1 (whose second message carries a file),
department chat in D1. Files announced with "uploadfile" are known by their check string:
a second announcement of the same file answers 203 (the service holds it already).
"""
from demodata import files as demofiles

from . import fail, listed, method, ok
from .card import store

T0 = 1700000000000


def _chats(state):
    chats = state.data.get("chats")
    if chats is None:
        store(state)  # the peer account
        att = {"filename": "报价.pdf", "resid": "R2", "size": len(demofiles.quotation()), "flag": 0,
               "checkstr": "CHK1"}
        chats = state.data["chats"] = [
            {"kind": "user", "a": "10001", "b": "10002", "id": 1, "chatid": "M1", "remark": "你好",
             "chatdate": T0 + 1, "chattype": 0, "from": "10002", "timestamp": T0 + 1, "generalid": "G-M1",
             "attachfiles": []},
            {"kind": "user", "a": "10001", "b": "10002", "id": 2, "chatid": "M2", "remark": "见附件",
             "chatdate": T0 + 2, "chattype": 1, "from": "10001", "timestamp": T0 + 2, "generalid": "G-M2",
             "attachfiles": [att]},
            {"kind": "group", "groupid": "G1", "id": 1, "chatid": "GM1", "remark": "大家好", "chatdate": T0 + 3,
             "chattype": 0, "from": "10002", "timestamp": T0 + 3, "attachfiles": []},
            {"kind": "group", "groupid": "G1", "id": 2, "chatid": "GM2", "remark": "文件", "chatdate": T0 + 4,
             "chattype": 1, "from": "10001", "timestamp": T0 + 4, "attachfiles": [att]},
            {"kind": "depart", "groupid": "D1", "id": 1, "chatid": "DM1", "remark": "部门通知",
             "chatdate": T0 + 5, "chattype": 0, "from": "10002", "timestamp": T0 + 5, "attachfiles": []},
        ]
    return chats


def _window(req, messages):
    messages = sorted(messages, key=lambda m: m["id"])
    if req.get("flag", 0) == 0:
        return [m for m in messages if m["id"] > req.get("startid", 0)]
    size = req.get("countperpage", 0)
    if size <= 0:
        return messages
    first = (max(req.get("pageno", 0), 1) - 1) * size
    return messages[first:first + size]


@method("enumchat")
def enumchat(state, req, session):
    peer = req.get("senderuserid", "")
    mine = [m for m in _chats(state) if m["kind"] == "user" and {m["a"], m["b"]} == {session, peer}]
    return listed("chats", [{"id": m["id"], "chatid": m["chatid"], "remark": m["remark"],
                             "chatdate": m["chatdate"], "chattype": m["chattype"],
                             "chatobj": 0 if m["from"] == session else 1, "timestamp": m["timestamp"],
                             "generalid": m["generalid"], "attachfiles": m["attachfiles"]}
                            for m in _window(req, mine)])


def _group_chat(state, req, session, kind, key):
    group = req.get(key, "")
    if not group:
        return fail(-1)
    messages = [m for m in _chats(state) if m["kind"] == kind and m["groupid"] == group]
    items = []
    for m in _window(req, messages):
        sender = state.account_by_userid(m["from"])
        items.append({"id": m["id"], "chatid": m["chatid"], "remark": m["remark"], "chatdate": m["chatdate"],
                      "chattype": m["chattype"], "chatobj": 0 if m["from"] == session else 1,
                      "timestamp": m["timestamp"], "phototime": T0, "senderid": f"C{m['from']}",
                      "senderuserid": m["from"], "s101": sender.name if sender else "", "s102": "",
                      "sendertype": 0, "contactcardid": "", "contactcard101": "",
                      "attachfiles": m["attachfiles"]})
    return listed("chats", items)


@method("enumgroupchat")
def enumgroupchat(state, req, session):
    return _group_chat(state, req, session, "group", "groupid")


@method("enumfixgroupchat")
def enumfixgroupchat(state, req, session):
    return _group_chat(state, req, session, "fixgroup", "groupid")


@method("enumdepartchat")
def enumdepartchat(state, req, session):
    return _group_chat(state, req, session, "depart", "departid")


@method("getchatsoureinfo")
def getchatsoureinfo(state, req, session):
    """Who or what is behind a conversation: a person with the card and company, a group with
    its name and number, or a fixed group known by its scope (the client names it)."""
    from .fixedgroup import FIXGROUPS
    from .group import PEOPLE, find
    source = req.get("chatfromid", "")
    acc = state.account_by_userid(source)
    if acc is not None:
        card = store(state)["default"].get(acc.userid, f"C{acc.userid}")
        return ok({"cardid": card, "s101": acc.name, "s102": PEOPLE.get(acc.userid, ("", ""))[1], "memlevel": 0,
                   "groupno": "", "flag": 0, "grouptype": 0})
    group = find(state, source)
    if group is not None:
        mine = group["members"].get(session)
        return ok({"cardid": "", "s101": group["groupname"], "s102": "", "memlevel": mine["memlevel"] if mine else 0,
                   "groupno": group["groupno"], "flag": 1, "grouptype": group["grouptype"]})
    if source in FIXGROUPS:
        return ok({"cardid": "", "s101": "", "s102": "", "memlevel": 0, "groupno": "", "flag": 1,
                   "grouptype": FIXGROUPS[source][1]})
    if source in {m.get("groupid") for m in _chats(state)}:
        return ok({"cardid": "", "s101": f"群 {source}", "s102": "", "memlevel": 10, "groupno": source,
                   "flag": 1, "grouptype": 1})
    return fail(-911)  # no such account or group


@method("uploadfile")
def uploadfile(state, req, session):
    if not req.get("filename") or not req.get("checkstr"):
        return fail(-1)
    files = state.data.setdefault("files", {})
    known = files.get(req["checkstr"])
    if known is not None:
        return {"returnCode": 203, "returnValue": {"resid": known["resid"], "startpos": 0, "linkcode": ""}}
    known = files[req["checkstr"]] = {"resid": state.new_id("R"), "filename": req["filename"], "owner": session}
    return ok({"resid": known["resid"], "startpos": 0, "linkcode": ""})
