"""Group resources (notices 1, shared files 11) and the members of fixed groups.

data["resourcestore"], seeded on first use: notice D1 in group G1 with one attachment,
shared file D2 in G1 (李四 shared it, as he says in the group's chat), notice D3 in department
DP1, notice D4 in fixed group FG113 (the demo user's department in company CO1), notice D5 and
the shares S01-S13 of company CO1, the weekly notices N01-N31 of the discussion group CG1. The fixed groups of CO1 are FG112 (the whole
company) and FG113, those of CO2 FG2113, FG2130 and FG2999; their members come from
company.py's staff list. The demo user heads his department in CO1 (role 2), not in CO2.
"""
import datetime
import re

from . import fail, listed, method, ok
from .group import ERR_NO_GROUP, T0, find, page

ERR_NO_DATUM = -2401     # the service's code; the client has no text of its own for it
ERR_NO_FIXGROUP = ERR_NO_GROUP

FIXGROUPS = {  # fixed group -> (company, scope code, member ids)
    "FG112": ("CO1", 112, ["10001", "P3", "P5"]),
    "FG113": ("CO1", 113, ["10001", "P3"]),
    "FG2113": ("CO2", 113, ["10001"]),
    "FG2130": ("CO2", 130, ["10001"]),
    "FG2999": ("CO2", 999, ["10001"]),
}
ROLES = {("FG113", "10001"): 2, ("FG2113", "10001"): 3}  # (fixed group, member) -> role there
STAFF = {  # member id -> (101, 102, role)
    "10001": ("演示用户", "演示公司", 1),
    "P3": ("张三", "演示公司", 0),
    "P5": ("钱七", "演示公司", 0),
}


def role_in(groupid, member):
    """The member's role in a fixed group: his own there, else his role in the company."""
    return ROLES.get((groupid, member), STAFF.get(member, ("", "", 0))[2])


def _datum(did, owner, restype, title, **kw):
    d = {"datumid": did, "owner": owner, "restype": restype, "title": title, "remark": "", "sendname": "演示用户",
         "uploaddate": T0, "status": 1, "manager": 1, "attachfiles": [], "auth": []}
    d.update(kw)
    return d


SALES_TOPICS = [
    ("销售周报", "请各位在周五下班前提交本周客户拜访与签单情况。"),
    ("客户回访安排", "本周回访名单已发到群共享，请按区域分工联系。"),
    ("报价单模板更新", "新版报价单模板已上传，旧模板请勿再用。"),
    ("展会筹备分工", "展台搭建、物料和接待的负责人见附件，有问题找张三。"),
    ("月度业绩目标", "本月目标已按区域拆分，请各组长确认后回复。"),
    ("合同审批提醒", "合同金额超过十万元的须先走公司审批流程。"),
    ("新人培训", "本周四下午三点在会议室进行产品培训，新同事务必参加。"),
    ("差旅报销说明", "报销单请附发票原件，月底前统一提交财务。"),
]


def _sales_notices():
    """The discussion group's notices, newest first: real subjects, one for each past week."""
    topics = [SALES_TOPICS[i % len(SALES_TOPICS)] for i in range(1, 32)]
    return [(f"第 {32 - i} 周{title}", remark) for i, (title, remark) in enumerate(topics, start=1)]


def week_title(title, when_ms):
    """A weekly notice's title naming the week (of the year, in the local zone) it is dated in."""
    week = datetime.date.fromtimestamp(when_ms / 1000).isocalendar()[1]
    return re.sub(r"^第 \d+ 周", f"第 {week} 周", title)


def store(state):
    s = state.data.get("resourcestore")
    if s is None:
        s = {"datums": {d["datumid"]: d for d in [
            _datum("D1", "G1", 1, "本周例会", remark="周五下午三点",
                   attachfiles=[{"resid": "R1", "filename": "议程.docx"}]),
            _datum("D2", "G1", 11, "产品手册", uploaddate=T0 + 10, sendname="李四",
                   remark="2024 版产品手册：新增云帆系列三款型号的参数表与报价说明，展台效果图一并附上。",
                   attachfiles=[{"resid": "R3", "filename": "产品手册.pdf"}, {"resid": "R4", "filename": "展台.png"}]),
            _datum("D3", "DP1", 1, "部门通知"),
            _datum("D4", "FG113", 1, "部门例会", attachfiles=[{"resid": "R1", "filename": "议程.docx"}]),
            _datum("D5", "CO1", 1, "公司年会", company="CO1", groupid="CG1", groupname="销售部讨论组",
                   remark="公司年会定于本月 28 日下午两点在三楼多功能厅举行，会后聚餐。"
                          "请各部门在 20 日前报送节目，届时请准时到场。"),
        ] + [_datum(f"N{i:02d}", "CG1", 1, title, remark=remark, uploaddate=T0 - i * 60000)
             for i, (title, remark) in enumerate(_sales_notices(), start=1)]
          + [_datum(f"S{i:02d}", "CO1", 11, f"公司共享 {i:02d}", uploaddate=T0 - i * 3600000, company="CO1",
                    attachfiles=[{"resid": "R3", "filename": "产品手册.pdf"}] if i <= 2 else [])
             for i in range(1, 14)]}, "files": {}}
        state.data["resourcestore"] = s
    return s


def listing(d):
    return {"datumid": d["datumid"], "title": d["title"], "sendname": d["sendname"], "uploaddate": d["uploaddate"]}


def of_owner(state, owner, restype, like):
    items = [d for d in store(state)["datums"].values()
             if d["owner"] == owner and d["restype"] == restype and (not like or like in d["title"])]
    return sorted(items, key=lambda d: -d["uploaddate"])


def file_name(state, resid):
    """The name a file was registered with, by whichever upload method announced it."""
    name = store(state)["files"].get(resid)
    if name:
        return name
    chat = next((f["filename"] for f in state.data.get("files", {}).values() if f["resid"] == resid), None)
    if chat:
        return chat
    doc = state.data.get("docstore", {}).get("files", {}).get(resid)
    return doc["filename"] if doc else resid


def new_datum(state, owner, req, **kw):
    d = _datum(state.new_id("D"), owner, req.get("restype", 1), req.get("title", ""),
               remark=req.get("remark", ""), uploaddate=state.now_ms(),
               attachfiles=[{"resid": r, "filename": file_name(state, r)} for r in req.get("attaches", [])], **kw)
    store(state)["datums"][d["datumid"]] = d
    return d


@method("enumresource")
def enumresource(state, req, me):
    owner = req.get("departid") or req.get("groupid", "")
    if "departid" not in req and find(state, owner) is None:
        return fail(ERR_NO_GROUP)
    items = of_owner(state, owner, req.get("restype", 0), req.get("like", ""))
    return listed("datums", [listing(d) for d in page(items, req)], tcount=len(items))


@method("enumfixgroupdatum")
def enumfixgroupdatum(state, req, me):
    if req.get("groupid") not in FIXGROUPS:
        return fail(ERR_NO_FIXGROUP)
    items = of_owner(state, req["groupid"], req.get("restype", 0), req.get("like", ""))
    return listed("datums", [listing(d) | {"manager": d["manager"], "status": d["status"]}
                             for d in page(items, req)], tcount=len(items))


@method("getdatuminfo")
def getdatuminfo(state, req, me):
    d = store(state)["datums"].get(req.get("datumid"))
    if d is None:
        return fail(ERR_NO_DATUM)
    return ok({"title": d["title"], "remark": d["remark"], "sendname": d["sendname"],
               "uploaddate": d["uploaddate"], "attachfiles": d["attachfiles"]})


@method("addresource")
def addresource(state, req, me):
    if find(state, req.get("groupid")) is None:
        return fail(ERR_NO_GROUP)
    return ok({"datumid": new_datum(state, req["groupid"], req)["datumid"]})


@method("addfixgroupdatum")
def addfixgroupdatum(state, req, me):
    """The "groupid" is a fixed group or, for a company's own resources, the company."""
    from .company import store as companies  # company.py imports this module
    owner = req.get("groupid")
    known = owner in FIXGROUPS or owner in companies(state)["companies"]
    if not known or not isinstance(req.get("attaches"), list):
        return fail(ERR_NO_FIXGROUP)
    return ok({"datumid": new_datum(state, req["groupid"], req)["datumid"]})


@method("authgroupdatum")
def authgroupdatum(state, req, me):
    d = store(state)["datums"].get(req.get("datumid"))
    if d is None or d["owner"] != req.get("groupid") or not isinstance(req.get("ids"), list):
        return fail(ERR_NO_DATUM)
    d["auth"] = req["ids"]
    return ok()


@method("delgroupresource")
def delgroupresource(state, req, me):
    ids = req.get("datumids")
    if not isinstance(ids, list):
        return fail(-1)
    for did in ids:
        store(state)["datums"].pop(did, None)
    return ok()


@method("uploadgroupfile")
def uploadgroupfile(state, req, me):
    d = store(state)["datums"].get(req.get("datumid"))
    if d is None:
        return fail(ERR_NO_DATUM)
    resid = state.new_id("R")
    store(state)["files"][resid] = req.get("filename", "")
    d["attachfiles"].append({"resid": resid, "filename": req.get("filename", "")})
    return ok({"resid": resid, "startpos": 0})


@method("enumfixgroupmember")
def enumfixgroupmember(state, req, me):
    fg = FIXGROUPS.get(req.get("groupid"))
    if fg is None or fg[0] != req.get("companyid"):
        return fail(ERR_NO_FIXGROUP)
    like = req.get("like", "")
    members = [{"id": mid, "101": STAFF[mid][0], "102": STAFF[mid][1], "type": 0, "role": STAFF[mid][2],
                "status": 1, "userid": mid} for mid in fg[2] if not like or like in STAFF[mid][0]]
    return listed("members", page(members, req))


def members_of(state, groupid):
    """The user ids a message to a group or fixed group reaches."""
    fg = FIXGROUPS.get(groupid)
    if fg is not None:
        return list(fg[2])
    g = find(state, groupid)
    return list(g["members"]) if g is not None else []
