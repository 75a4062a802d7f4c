"""Company documents: types with form definitions, currencies, documents, their approval
flow and attachments.

data["docstore"], seeded on first use for company CO1: type 1 "请假单" (form definition sent
as an array) and type 2 "报销单" (sent as a JSON text); documents of demo (10001) in every
state: DOC1 under approval by P3's card CP3, with one attachment (a JPEG), DOC2 a draft, DOC3
approved by P3 and then P5, DOC4 returned by P3; DOC5 of P3 waits for demo's approval.
Statuses: 0 not submitted, 1 under approval, 2 approved, 3 returned.
"deldocattach" refuses an attachment the document does not have (-3011). "uploaddocfile" with
a docid attaches the file to that document of the caller's, also when the service held the
file already (203).
Approvers are named by their company card ("C" + the user id); a submission or a hand-on may
name the person's user id instead, as the member picker does. A step's check101 is the
approver's name. Refusals use the service's codes: -3001 no such document, -3002 already
submitted (also for a change of a submitted one), -3003 the approver is the initiator, -3007
no approver named, -3008 already decided, -3010 another user's document cannot be deleted,
-3013 nor can a passed one, -3015 no such document type.
"""
import datetime
import json

from demodata import files as demofiles

from . import fail, listed, method, ok
from .group import PEOPLE, page

ERR_NO_TYPE = -3015
ERR_NO_DOC = -3001
ERR_NO_APPROVER = -3007
ERR_ATTACH_KEPT = -3011
ERR_SUBMITTED = -3002
ERR_SELF_APPROVER = -3003
ERR_DECIDED = -3008
ERR_NOT_DELETABLE = -3010
ERR_FINISHED = -3013
ALREADY_HELD = 203
PUSH_SYS_PERSON = 21004
REQUEST, PASSED, RETURNED = 70, 71, 72  # msgtype of the approval notices

# Field lists (a type's "tempdata") and values (a document's "data") in the client's form
# format: between them every data type 10-17, prefixes, suffixes, required fields, options and
# one data type the client does not know (99).
LEAVE_FORM = [{"id": "F1", "datatype": 17, "prefix": "请假类型", "sort": 1,
               "option": [{"id": "O1", "text": "事假", "sort": 1, "status": 1},
                          {"id": "O2", "text": "病假", "sort": 2, "status": 1},
                          {"id": "O3", "text": "年假", "sort": 3, "status": 1}]},
              {"id": "F2", "datatype": 11, "prefix": "开始日期", "sort": 2},
              {"id": "F3", "datatype": 12, "prefix": "开始时间", "sort": 3},
              {"id": "F4", "datatype": 13, "prefix": "结束时间", "sort": 4},
              {"id": "F5", "datatype": 14, "prefix": "天数", "suffix": "天", "must": 1, "sort": 5},
              {"id": "F6", "datatype": 10, "prefix": "事由", "length": 200, "must": 1, "sort": 6}]
EXPENSE_FORM = [{"id": "E1", "datatype": 16, "prefix": "金额", "suffix": "元", "must": 1, "sort": 1},
                {"id": "E2", "datatype": 15, "prefix": "汇率", "sort": 2},
                {"id": "E3", "datatype": 10, "prefix": "说明", "suffix": "请附发票", "sort": 3},
                {"id": "E4", "datatype": 99, "prefix": "附加", "sort": 4},
                {"id": "E5", "datatype": 17, "prefix": "费用类别", "sort": 5,
                 "option": [{"id": "K1", "text": "差旅", "sort": 1, "status": 1},
                            {"id": "K2", "text": "招待", "sort": 2, "status": 1},
                            {"id": "K3", "text": "办公", "sort": 3, "status": 1}]}]
HOUR, DAY = 3600000, 86400000


def _leave(start, days):
    """The values of a leave request from `start` (ms, a day at nine) for `days` working days:
    it ends at five on its last day."""
    return [{"id": "F1", "value": "O1"}, {"id": "F2", "value": start}, {"id": "F3", "value": start},
            {"id": "F4", "value": start + (days - 1) * DAY + 8 * HOUR}, {"id": "F5", "value": days},
            {"id": "F6", "value": "回家"}]


def _values(values):
    return json.dumps(values, ensure_ascii=False, separators=(",", ":"))


def _expense(amount, note, kind="K1"):
    return _values([{"id": "E1", "value": amount}, {"id": "E2", "value": 1}, {"id": "E3", "value": note},
                    {"id": "E5", "value": kind}])


def _doc(docid, owner, doctype, remark, data, status, checker, uploaddate, attaches=()):
    name = PEOPLE[owner][0]
    return {"docid": docid, "company": "CO1", "doctype": doctype, "title": "", "remark": remark, "data": data,
            "status": status, "owner": owner, "upload101": name, "uploadcardid": f"C{owner}",
            "uploaddate": uploaddate, "checker": checker, "attaches": list(attaches)}


def _flow(docid, card, start, end=0, status=1, remark=""):
    return {"docid": docid, "check101": approver_name(card), "checkcardid": card, "remark": remark,
            "starttime": start, "endtime": end, "status": status}


def _seed_docs(now):
    """The demo's documents, dated back from `now` in step with the approval notices the demo
    user finds at his first login (see demoseed.NOTICES): DOC5 asked of him 200 minutes ago,
    DOC3 passed two days ago, DOC4 returned three days ago."""
    minute = 60000
    # Nine in the morning tomorrow in the zone of the computer the demo runs on, the user's.
    tomorrow = datetime.datetime.fromtimestamp(now / 1000).astimezone() + datetime.timedelta(days=1)
    nine = int(tomorrow.replace(hour=9, minute=0, second=0, microsecond=0).timestamp() * 1000)
    docs = [_doc("DOC1", "10001", 1, "回家", _values(_leave(nine + 7 * DAY, 2)), 1, "CP3", now - 5 * HOUR,
                 ["R900"]),
            _doc("DOC2", "10001", 2, "客户拜访交通费", _expense(280, "出租车 4 次"), 0, "", now - DAY),
            _doc("DOC3", "10001", 2, "展会差旅费", _expense(3650, "机票与酒店"), 2, "CP5", now - 3 * DAY,
                 ["R2"]),
            _doc("DOC4", "10001", 2, "客户招待费", _expense(1200, "晚餐", "K2"), 3, "CP3", now - 4 * DAY),
            _doc("DOC5", "P3", 1, "家中有事", _values(_leave(nine + 2 * DAY, 1)), 1, "C10001", now - 205 * minute)]
    flows = {"DOC1": [_flow("DOC1", "CP3", now - 5 * HOUR + 1)],
             "DOC3": [_flow("DOC3", "CP3", now - 3 * DAY + 1, now - 3 * DAY + HOUR, 2, "同意"),
                      _flow("DOC3", "CP5", now - 3 * DAY + HOUR, now - 2 * DAY, 2, "已核对票据")],
             "DOC4": [_flow("DOC4", "CP3", now - 4 * DAY + 1, now - 3 * DAY, 3, "金额有误，请重新核对")],
             "DOC5": [_flow("DOC5", "C10001", now - 200 * minute)]}
    return {d["docid"]: d for d in docs}, flows


def store(state):
    s = state.data.get("docstore")
    if s is None:
        docs, flows = _seed_docs(state.now_ms())
        s = {"types": {1: {"doctype": 1, "name": "请假单", "tempdata": LEAVE_FORM, "company": "CO1"},
                       2: {"doctype": 2, "name": "报销单", "tempdata": json.dumps(EXPENSE_FORM, ensure_ascii=False),
                           "company": "CO1"}},
             "docs": docs, "flows": flows,
             "files": {"R900": {"filename": "假条.jpg", "checkstr": "AB12", "size": len(demofiles.leave_note())},
                       "R2": {"filename": "报价.pdf", "checkstr": "AB13", "size": len(demofiles.quotation())}}}
        state.data["docstore"] = s
    return s


def doc_of(state, req, me):
    d = store(state)["docs"].get(req.get("docid", ""))
    if d is None or d["company"] != req.get("companyid", d["company"]):
        return None
    return d


def listing(state, d, me):
    files = store(state)["files"]
    return {"docid": d["docid"], "doctype": d["doctype"], "doctypename": store(state)["types"][d["doctype"]]["name"],
            "remark": d["remark"], "self": 1 if d["owner"] == me else 0, "status": d["status"],
            "title": d["title"], "upload101": d["upload101"], "uploadcardid": d["uploadcardid"],
            "uploaddate": d["uploaddate"], "data": d["data"],
            "attachfiles": [{"resid": r, "flag": 0, **files.get(r, {"filename": r, "checkstr": "", "size": 0})}
                            for r in d["attaches"]]}


def approver_card(who):
    """The company card of an approver named by card or by user id; the demo user's entries in
    the company directories (CC1, CC2) are his card C10001."""
    if who in PEOPLE:
        return f"C{who}"
    return "C10001" if who in ("CC1", "CC2") else who


def approver_name(card):
    person = card[1:] if card.startswith("C") else card
    return PEOPLE.get(person, (card,))[0]


def notify(state, card, msgtype, d):
    """Tells the person behind a company card of a document's approval (70 a request to decide,
    71 passed, 72 returned), at once or at the next login."""
    person = card[1:] if card.startswith("C") else card
    if state.deliver is not None and person:
        state.deliver(person, PUSH_SYS_PERSON, {"msgtype": msgtype, "id1": d["docid"], "id2": d["company"],
                                                "date": state.now_ms()})


def step(docid, card, state):
    return {"docid": docid, "check101": approver_name(card), "checkcardid": card, "remark": "",
            "starttime": state.now_ms(), "endtime": 0, "status": 1}


@method("enumdoctype")
def enumdoctype(state, req, me):
    company = req.get("companyid", "")
    items = [{"name": t["name"], "doctype": t["doctype"], "tempdata": t["tempdata"]}
             for t in store(state)["types"].values() if not company or t["company"] == company]
    return listed("doctypes", items)


@method("getdoctypeinfo")
def getdoctypeinfo(state, req, me):
    t = store(state)["types"].get(req.get("doctype"))
    if t is None or t["company"] != req.get("companyid"):
        return fail(ERR_NO_TYPE)
    form = t["tempdata"]
    return ok({"name": t["name"], "doctype": t["doctype"],
               "tempdata": form if isinstance(form, str) else json.dumps(form, ensure_ascii=False)})


@method("enummoneytype")
def enummoneytype(state, req, me):
    return listed("moneytypes", [{"code": "CNY", "name": "人民币"}, {"code": "USD", "name": "美元"},
                                 {"code": "HKD", "name": "港币"}])


@method("addcompanydoc")
def addcompanydoc(state, req, me):
    t = store(state)["types"].get(req.get("doctype"))
    if t is None or t["company"] != req.get("companyid"):
        return fail(ERR_NO_TYPE)
    docid = state.new_id("DOC")
    store(state)["docs"][docid] = {
        "docid": docid, "company": req["companyid"], "doctype": req["doctype"], "title": req.get("title", ""),
        "remark": req.get("remark", ""), "data": req.get("data", ""), "status": 0, "owner": me,
        "upload101": PEOPLE.get(me, (me,))[0], "uploadcardid": f"C{me}",
        "uploaddate": state.now_ms(), "checker": "", "attaches": list(req.get("attaches", []))}
    return ok({"docid": docid})


@method("updatecompanydoc")
def updatecompanydoc(state, req, me):
    d = doc_of(state, req, me)
    if d is None or d["owner"] != me:
        return fail(ERR_NO_DOC)
    if d["status"] not in (0, 3):
        return fail(ERR_SUBMITTED)
    for k in ("title", "doctype", "remark", "data"):
        if k in req:
            d[k] = req[k]
    return ok()


@method("submitcompanydoc")
def submitcompanydoc(state, req, me):
    d = doc_of(state, req, me)
    if d is None or d["owner"] != me:
        return fail(ERR_NO_DOC)
    if d["status"] not in (0, 3):
        return fail(ERR_SUBMITTED)
    card = approver_card(req.get("checkcardid", ""))
    if not card:
        return fail(ERR_NO_APPROVER)
    if card == f"C{me}":
        return fail(ERR_SELF_APPROVER)
    d["status"], d["checker"] = 1, card
    store(state)["flows"].setdefault(d["docid"], []).append(step(d["docid"], card, state))
    notify(state, card, REQUEST, d)
    return ok()


@method("checkcompanydoc")
def checkcompanydoc(state, req, me):
    d = doc_of(state, req, me)
    if d is None:
        return fail(ERR_NO_DOC)
    if d["status"] != 1:
        return fail(ERR_DECIDED)
    flows = store(state)["flows"].setdefault(d["docid"], [])
    approve = req.get("flag") == 1
    nxt = approver_card(req.get("nextcheckcardid", ""))
    if approve and nxt == f"C{d['owner']}":
        return fail(ERR_SELF_APPROVER)
    if flows:
        flows[-1].update(endtime=state.now_ms(), remark=req.get("remark", ""), status=2 if approve else 3)
    if approve and nxt:
        d["checker"] = nxt
        flows.append(step(d["docid"], nxt, state))
        notify(state, nxt, REQUEST, d)
    else:
        d["status"] = 2 if approve else 3
        notify(state, d["uploadcardid"], PASSED if approve else RETURNED, d)
    return ok()


@method("delcompanydoc")
def delcompanydoc(state, req, me):
    ids = req.get("docids")
    if not isinstance(ids, list):
        return fail(-1)
    docs = store(state)["docs"]
    for docid in ids:
        if docid not in docs:
            return fail(ERR_NO_DOC)
        if docs[docid]["owner"] != me:
            return fail(ERR_NOT_DELETABLE)
        if docs[docid]["status"] == 2:
            return fail(ERR_FINISHED)
    for docid in ids:
        del docs[docid]
    return ok()


@method("deldocattach")
def deldocattach(state, req, me):
    d = store(state)["docs"].get(req.get("docid", ""))
    if d is None or d["owner"] != me:
        return fail(ERR_NO_DOC)
    gone = req.get("attaches")
    if not isinstance(gone, list) or any(r not in d["attaches"] for r in gone):
        return fail(ERR_ATTACH_KEPT)
    d["attaches"] = [r for r in d["attaches"] if r not in set(gone)]
    return ok()


@method("uploaddocfile")
def uploaddocfile(state, req, me):
    files = store(state)["files"]
    docs = store(state)["docs"]
    docid = req.get("docid", "")
    if docid and (docid not in docs or docs[docid]["owner"] != me):
        return fail(ERR_NO_DOC)
    held = next((r for r, f in files.items() if req.get("checkstr") and f["checkstr"] == req["checkstr"]), None)
    resid = held if held is not None else state.new_id("R")
    if held is None:
        files[resid] = {"filename": req.get("filename", ""), "checkstr": req.get("checkstr", ""), "size": 0}
    # A file named with a document joins it, also one the service held already.
    if docid and resid not in docs[docid]["attaches"]:
        docs[docid]["attaches"].append(resid)
    if held is not None:
        return {"returnCode": ALREADY_HELD, "returnValue": {"resid": held, "startpos": 0, "linkcode": ""}}
    return ok({"resid": resid, "startpos": 0, "linkcode": state.new_id("L")})


@method("enumcompanydoc")
def enumcompanydoc(state, req, me):
    flag, doctype, status = req.get("flag", 1), req.get("doctype", 0), req.get("statuses", 0)
    start, end = req.get("starttime", 0), req.get("endtime", 0)
    my_cards = {f"C{me}"}

    def wanted(d):
        mine = d["owner"] == me if flag == 1 else d["checker"] in my_cards
        return (d["company"] == req.get("companyid") and mine and (not doctype or d["doctype"] == doctype)
                and (not status or d["status"] == status) and (not start or d["uploaddate"] >= start)
                and (not end or d["uploaddate"] <= end))
    docs = sorted((d for d in store(state)["docs"].values() if wanted(d)), key=lambda d: -d["uploaddate"])
    return listed("docs", [listing(state, d, me) for d in page(docs, req)], tcount=len(docs))


@method("enumcompanydocflow")
def enumcompanydocflow(state, req, me):
    d = doc_of(state, req, me)
    if d is None:
        return fail(ERR_NO_DOC)
    flows = store(state)["flows"].get(d["docid"], [])
    return listed("flows", page(flows, req), tcount=len(flows))


@method("viewdocdetail")
def viewdocdetail(state, req, me):
    d = doc_of(state, req, me)
    if d is None:
        return fail(ERR_NO_DOC)
    return ok(listing(state, d, me))
