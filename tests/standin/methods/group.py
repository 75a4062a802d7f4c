"""Groups: the user's groups and sub-groups, members, contacts, applications and invitations.

Everything lives in data["groupstore"], seeded on first use:
  G1 "产品讨论组" (number 800001): demo (10001) administrator, 10002 and P3 members, sub-group G2;
  G2 "测试小组" under G1: demo administrator, P3 member; G3 "公开交流群": searchable, demo not
  a member; G4 "行业交流会": 10002 administers it, demo and P3 are ordinary members;
  CG1 and CG2, discussion groups of companies CO1 and CO2 (see company.py), are groups like
  the others; demo administers both. CG1 has 31 members (see _sales_members). CG3
  "市场推广讨论组" of CO1: P3 administers it, demo is an ordinary member.
  Every group has a logo (getphoto by groupid).
  An application to G1 by P4 (A1) and an invitation of demo to G3 by 10002 (I1).
"""
from demodata.cards import logo_b64

from . import batch, fail, listed, method, ok

ERR_NO_GROUP = -2314
ERR_NOT_ADMIN = -5
ERR_NOT_MEMBER = -2320
ERR_NO_REQUEST = -2316
ALREADY_IN_GROUP = -2318
NO_ACCOUNT = -911
INVITED = 203
ALREADY_JOINED = 202

T0 = 1700000000000
PEOPLE = {  # the persons the stand-in knows besides its accounts: id -> (101, 102)
    "10001": ("演示用户", "演示公司"),
    "10002": ("李四", "同行公司"),
    "P3": ("张三", "演示公司"),
    "P4": ("赵六", "赵氏商行"),
    "P5": ("钱七", "演示公司"),
    "P6": ("吴六", "演示公司"),
    "P7": ("郑八", "演示公司"),
}

COLLEAGUES = [f"M{n:02d}" for n in range(1, 26)]  # CG1's further members


def _group(gid, name, no, **kw):
    g = {"groupid": gid, "groupname": name, "groupno": no, "groupremark": "", "grouplogo": "",
         "createname": "演示用户", "grouptype": 0, "memtype": 3, "addmode": 2, "cansearch": 1,
         "memvisual": 1, "inviteauth": 0, "autoex": 0, "contact": 0, "config": 0, "status": 1,
         "parentid": "", "companyid": "", "members": {}, "contacts": []}
    g.update(kw)
    return g


def _member(mid, level=0, **kw):
    name, company = PEOPLE.get(mid, (mid, ""))
    m = {"id": mid, "101": name, "102": company, "type": 0, "adddate": T0, "memlevel": level,
         "config": 0, "status": 1, "userid": mid, "contactcount": 0, "cardid": f"C{mid}"}
    m.update(kw)
    return m


def _sales_members():
    """CG1's 31 members: two administrators, a member of level 5, the department DP1 as a
    member, the picture-card holder P6 and 25 more colleagues."""
    members = {"10001": _member("10001", 10), "10002": _member("10002", 10), "P3": _member("P3"),
               "P5": _member("P5", 5), "P6": _member("P6"),
               "DP1": _member("DP1", type=10, userid="", cardid="", **{"101": "销售部", "102": ""})}
    for n, mid in enumerate(COLLEAGUES, 1):
        members[mid] = _member(mid, **{"101": f"同事{n:02d}", "102": "演示公司"})
    return members


def store(state):
    s = state.data.get("groupstore")
    if s is not None:
        return s
    groups = {
        "G1": _group("G1", "产品讨论组", "800001", groupremark="讨论产品",
                     members={"10001": _member("10001", 10), "10002": _member("10002"), "P3": _member("P3")},
                     contacts=[{"cardid": "C900", "101": "孙八", "102": "客户公司", "companyid": "CO1"}]),
        "G2": _group("G2", "测试小组", "800002", parentid="G1",
                     members={"10001": _member("10001", 10), "P3": _member("P3")}),
        "G3": _group("G3", "公开交流群", "800003", addmode=1, createname="李四",
                     members={"10002": _member("10002", 10)}),
        "CG1": _group("CG1", "销售部讨论组", "800004", companyid="CO1", members=_sales_members()),
        "CG2": _group("CG2", "云帆项目组", "800005", companyid="CO2", members={"10001": _member("10001", 10)}),
        "G4": _group("G4", "行业交流会", "800006", createname="李四", groupremark="同行交流与资源分享",
                     members={"10002": _member("10002", 10), "10001": _member("10001"), "P3": _member("P3")}),
        "CG3": _group("CG3", "市场推广讨论组", "800007", companyid="CO1", createname="张三",
                      members={"P3": _member("P3", 10), "10001": _member("10001"), "P5": _member("P5")}),
    }
    photos = state.data.setdefault("photos", {})
    for gid, g in groups.items():
        photos[("groupid", gid)] = (logo_b64(g["groupname"]), T0)
    s = {"groups": groups,
         "applies": [{"authid": "A1", "peerid": "P4", "peer101": "赵六", "peer102": "赵氏商行", "groupid": "G1",
                      "groupname": "产品讨论组", "remark": "请让我加入", "reqtime": T0 + 1000, "to": "10001"}],
         "invites": [{"authid": "I1", "peerid": "10002", "peer101": "李四", "peer102": "同行公司", "groupid": "G3",
                      "groupname": "公开交流群", "remark": "欢迎加入", "reqtime": T0 + 2000, "peerlevel": 10,
                      "to": "10001"}],
         "numbers": 800100}
    state.data["groupstore"] = s
    return s


def page(items, req):
    """A page of items; pageno or countperpage 0 gives them all."""
    no, per = req.get("pageno", 0), req.get("countperpage", 0)
    if no <= 0 or per <= 0:
        return items
    return items[(no - 1) * per:no * per]


def listed_group(g, me):
    mine = g["members"].get(me)
    return {k: g[k] for k in ("groupid", "groupname", "groupremark", "grouplogo", "groupno", "grouptype",
                              "createname")} | {
        "memlevel": mine["memlevel"] if mine else 0, "contactcount": len(g["contacts"]),
        "memcount": len(g["members"]), "mycardid": mine["cardid"] if mine else ""}


def find(state, gid):
    return store(state)["groups"].get(gid)


def is_admin(g, me):
    m = g["members"].get(me)
    return m is not None and m["memlevel"] == 10


def new_group(state, req, me, **kw):
    s = store(state)
    s["numbers"] += 1
    gid = state.new_id("G")
    g = _group(gid, req.get("groupname", ""), str(s["numbers"]), groupremark=req.get("groupremark", ""),
               grouplogo=req.get("grouplogo", ""), createname=PEOPLE.get(me, (me,))[0], **kw)
    g["members"][me] = _member(me, 10, cardid=req.get("cardid") or f"C{me}")
    s["groups"][gid] = g
    return g


@method("enumgroup")
def enumgroup(state, req, me):
    mine = [listed_group(g, me) for g in store(state)["groups"].values() if me in g["members"]]
    return listed("groups", page(mine, req))


@method("enumadmingroup")
def enumadmingroup(state, req, me):
    parent = req.get("parentid", "")
    subs = [listed_group(g, me) for g in store(state)["groups"].values()
            if g["parentid"] and is_admin(g, me) and (not parent or g["parentid"] == parent)]
    return listed("groups", page(subs, req))


@method("enumapplygroup")
def enumapplygroup(state, req, me):
    items = [{k: v for k, v in a.items() if k != "to"} for a in store(state)["applies"] if a["to"] == me]
    return listed("applies", page(items, req))


@method("enuminvitegroup")
def enuminvitegroup(state, req, me):
    items = [{k: v for k, v in a.items() if k != "to"} for a in store(state)["invites"] if a["to"] == me]
    return listed("invites", page(items, req))


@method("enumgroupmember")
def enumgroupmember(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    if me not in g["members"]:
        return fail(ERR_NOT_MEMBER)
    members = [{k: v for k, v in m.items() if k != "cardid"} | {"groupid": g["groupid"]}
               for m in g["members"].values()]
    return listed("members", page(members, req), tcount=len(members))


@method("enumgroupcontact")
def enumgroupcontact(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    company = req.get("companyid", "")
    items = [{k: c[k] for k in ("cardid", "101", "102")} for c in g["contacts"]
             if not company or c["companyid"] == company]
    return listed("contacts", items)


@method("getgroupinfo")
def getgroupinfo(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    mine = g["members"].get(me)
    info = {k: g[k] for k in ("groupid", "groupname", "groupremark", "grouplogo", "groupno", "createname",
                              "grouptype", "memtype", "addmode", "cansearch", "memvisual", "inviteauth",
                              "autoex", "contact", "config", "status")}
    info.update({"memlevel": mine["memlevel"] if mine else 0, "ismember": 1 if mine else 0,
                 "cardalias": PEOPLE.get(me, ("",))[0] if mine else "",
                 "mycardid": mine["cardid"] if mine else "", "contactcount": len(g["contacts"]),
                 "memcount": len(g["members"])})
    return ok(info)


@method("searchgroup")
def searchgroup(state, req, me):
    like = req.get("like", "")
    found = [{k: g[k] for k in ("groupid", "groupno", "groupname", "groupremark")}
             for g in store(state)["groups"].values()
             if g["cansearch"] and like and (like in g["groupname"] or like == g["groupno"])]
    return listed("groups", found)


@method("creategroup")
def creategroup(state, req, me):
    if not req.get("groupname"):
        return fail(-1)
    parent = req.get("parentid", "")
    if parent:
        pg = find(state, parent)
        if pg is None:
            return fail(ERR_NO_GROUP)
        if not is_admin(pg, me):
            return fail(ERR_NOT_ADMIN)
    settings = {k: req.get(k, 0) for k in ("memtype", "addmode", "cansearch", "grouptype", "inviteauth",
                                            "memvisual", "autoex")}
    g = new_group(state, req, me, parentid=parent, **settings)
    return ok({"groupid": g["groupid"], "groupno": g["groupno"]})


@method("modifygroup")
def modifygroup(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    if not is_admin(g, me):
        return fail(ERR_NOT_ADMIN)
    for k in ("groupname", "groupremark", "grouplogo", "memtype", "addmode", "cansearch", "memvisual",
              "inviteauth", "grouptype", "autoex"):
        if k in req:
            g[k] = req[k]
    return ok()


@method("dismissgroup")
def dismissgroup(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    if not is_admin(g, me):
        return fail(ERR_NOT_ADMIN)
    del store(state)["groups"][g["groupid"]]
    return ok()


@method("exitgroup")
def exitgroup(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    if g["members"].pop(me, None) is None:
        return fail(ERR_NOT_MEMBER)
    return ok()


@method("outgroup")
def outgroup(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    if not is_admin(g, me):
        return fail(ERR_NOT_ADMIN)
    if g["members"].pop(req.get("generalid"), None) is None:
        return fail(ERR_NOT_MEMBER)
    return ok()


@method("jointogroup")
def jointogroup(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    if me in g["members"]:
        return fail(ALREADY_IN_GROUP)
    if "cardid" not in req and not isinstance(req.get("contactids"), list):
        return fail(-1)
    if g["addmode"] == 1:
        g["members"][me] = _member(me, cardid=req.get("cardid") or f"C{me}")
        return ok()
    if g["addmode"] == 3:
        return fail(ERR_NOT_ADMIN)
    admin = next((m for m, v in g["members"].items() if v["memlevel"] == 10), "")
    name, company = PEOPLE.get(me, (me, ""))
    store(state)["applies"].append({"authid": state.new_id("A"), "peerid": me, "peer101": name,
                                    "peer102": company, "groupid": g["groupid"], "groupname": g["groupname"],
                                    "remark": req.get("remark", ""), "reqtime": state.now_ms(), "to": admin})
    return ok()


def known_person(state, pid):
    return pid in PEOPLE or state.account_by_userid(pid) is not None


@method("invitejoingroup")
def invitejoingroup(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    if me not in g["members"]:
        return fail(ERR_NOT_MEMBER)
    codes = {}
    for pid in req.get("ids", []):
        if not known_person(state, pid):
            continue  # the service names only the accounts it knows
        if pid in g["members"]:
            codes[pid] = ALREADY_IN_GROUP
            continue
        name, company = PEOPLE.get(me, (me, ""))
        store(state)["invites"].append({"authid": state.new_id("I"), "peerid": me, "peer101": name,
                                        "peer102": company, "groupid": g["groupid"],
                                        "groupname": g["groupname"], "remark": req.get("remark", ""),
                                        "reqtime": state.now_ms(), "peerlevel": g["members"][me]["memlevel"],
                                        "to": pid})
        codes[pid] = 0 if is_admin(g, me) or not g["inviteauth"] else INVITED
    return batch(codes)


def take(state, kind, authid, me):
    items = store(state)[kind]
    for i, a in enumerate(items):
        if a["authid"] == authid and a["to"] == me:
            return items.pop(i)
    return None


@method("agreegroup")
def agreegroup(state, req, me):
    a = take(state, "applies", req.get("authid"), me)
    if a is None:
        return fail(ERR_NO_REQUEST)
    g = find(state, a["groupid"])
    if req.get("flag", 0) == 0 and g is not None:
        g["members"].setdefault(a["peerid"], _member(a["peerid"]))
    return ok()


@method("agreeinvitregroup")
def agreeinvitregroup(state, req, me):
    a = take(state, "invites", req.get("authid"), me)
    if a is None:
        return fail(ERR_NO_REQUEST)
    g = find(state, a["groupid"])
    if req.get("flag", 0) != 0 or g is None:
        return ok()
    if me in g["members"]:
        return fail(ALREADY_JOINED)
    g["members"][me] = _member(me, cardid=req.get("cardid") or f"C{me}")
    return ok()


@method("changecard")
def changecard(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None:
        return fail(ERR_NO_GROUP)
    if me not in g["members"]:
        return fail(ERR_NOT_MEMBER)
    g["members"][me]["cardid"] = req.get("newcardid", "")
    return ok()


@method("addgroupmember")
def addgroupmember(state, req, me):
    g = find(state, req.get("groupid"))
    if g is None or g["companyid"] != req.get("companyid"):
        return fail(ERR_NO_GROUP)
    codes = {}
    for entry in req.get("ids", []):
        gid = entry.get("generalid", "")
        if not known_person(state, gid):
            continue
        if gid in g["members"]:
            codes[gid] = ALREADY_IN_GROUP
        else:
            g["members"][gid] = _member(gid, type=entry.get("type", 0))
            codes[gid] = 0
    return batch(codes)
