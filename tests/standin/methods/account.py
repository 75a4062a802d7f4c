"""Sign-in and the account methods around it."""
import secrets

from state import mobile_key

from . import fail, method, ok
from .cardseed import portrait

T0 = 1700000000000


@method("login", auth=False)
def login(state, req, session):
    acc = state.find_account(req.get("aid", ""))
    if acc is None:
        return fail(ERR_NO_ACCOUNT)
    if req.get("password") != acc.password:
        acc.extra["tries"] = max(0, acc.extra.get("tries", 5) - 1)
        return {"returnCode": -905, "returnValue": {"tries": acc.extra["tries"]}}
    sid = state.open_session(acc.userid)
    value = {"userid": acc.userid, "usertype": acc.usertype, "userno": acc.userno, "name": acc.name,
             "companycount": acc.companycount, "updateurl": "", "updatecontent": "", "producturl": "",
             "qourl": ""}
    return ok(value), {"Set-Cookie": f"JSESSIONID={sid}; Path=/"}


@method("getuserinfo")
def getuserinfo(state, req, session):
    acc = state.account_by_userid(session)
    return ok({"mobiles": [acc.mobile] if acc.mobile else [], "mails": [acc.email] if acc.email else [],
               "username": acc.aid, "usertype": acc.usertype})


# -- registration, recovery and binding -------------------------------------------------
#
# Steps that confirm a mobile number by SMS hand out a code and the gateway's number; the
# code is listed in data["smscodes"] ({"authcode", "sendmobile", "type", "userid"}) so tests
# can read it. The user's SMS "arrives" when a test puts {"from": mobile, "text": code} into
# data["sms_in"] (admin "setdata"); "getmobileok" then completes the step.

SMS_GATEWAY = "10690000"
# The service's codes, each with its text in the client: a taken user name, a wrong password,
# an account that does not exist, a wrong or unconfirmed code, an SMS that has not arrived yet
# and an address that is not the account's.
ERR_NAME_TAKEN = -204
ERR_PASSWORD = -905
ERR_NO_ACCOUNT = -911
ERR_WRONG_CODE = -502
ERR_SMS_PENDING = -501
ERR_BAD_ADDRESS = -301


def _new_sms_code(state, kind, userid=""):
    code = f"{secrets.randbelow(1000000):06d}"
    state.data.setdefault("smscodes", []).append(
        {"authcode": code, "sendmobile": SMS_GATEWAY, "type": kind, "userid": userid})
    return code


def _sms_from(state, code):
    return next((m.get("from") for m in state.data.get("sms_in") or [] if m.get("text") == code), None)


def _same_mobile(a, b):
    """One phone whether written "0086-139..." (the client's account form) or "139..."."""
    key = mobile_key(a or "")
    return key is not None and key == mobile_key(b or "")


def _rename(state, acc, aid):
    state.accounts.pop(acc.aid.lower(), None)
    acc.aid = aid
    state.accounts[aid.lower()] = acc


@method("checkuser", auth=False)
def checkuser(state, req, session):
    return fail(ERR_NAME_TAKEN) if state.find_account(req.get("username", "")) else ok()


@method("register", auth=False)
def register(state, req, session):
    if "authmode" in req:  # by SMS: the account comes when the SMS arrives
        code = _new_sms_code(state, 0)
        sid = state.open_session(f"pending:{code}")
        return (ok({"authcode": code, "sendmobile": SMS_GATEWAY, "userid": "", "userno": 0}),
                {"Set-Cookie": f"JSESSIONID={sid}; Path=/"})
    aid = req.get("username") if "username" in req else req.get("mail", "")
    if not aid or not req.get("password"):
        return fail(-1)
    if state.find_account(aid):
        return fail(ERR_NAME_TAKEN)
    kw = {"usertype": 10, "companycount": 1} if req.get("type") == 10 else {}
    acc = state.add_account(aid, req["password"], req.get("name", ""),
                            email=req.get("mail", ""), **kw)
    acc.userno = int(acc.userid)
    return ok({"userid": acc.userid, "userno": acc.userno})


@method("getmobileok", auth=False)
def getmobileok(state, req, session):
    code = req.get("authcode", "")
    entry = next((e for e in state.data.get("smscodes", []) if e["authcode"] == code
                  and e["type"] == req.get("type")), None)
    if entry is None:
        return fail(ERR_WRONG_CODE)
    mobile = _sms_from(state, code)
    if mobile is None or (req.get("mobile") and not _same_mobile(req["mobile"], mobile)):
        return fail(ERR_SMS_PENDING)
    if entry["type"] == 1 and not _same_mobile(state.account_by_userid(entry["userid"]).mobile, mobile):
        return fail(ERR_SMS_PENDING)  # recovery only from the number bound to the account
    if entry["type"] == 0 and not entry["userid"]:
        acc = state.add_account(mobile, "", "", mobile=mobile)
        entry["userid"] = acc.userid
    elif entry["type"] == 2:
        state.account_by_userid(entry["userid"]).mobile = mobile
    entry["confirmed"] = True
    return ok()


@method("authcodemodipass", auth=False)
def authcodemodipass(state, req, session):
    """A new password after a confirmed SMS step: recovery names the account, a registration
    by SMS is known by its session."""
    if req.get("aid"):
        acc = state.find_account(req["aid"])
        userids = {acc.userid} if acc else set()
    else:
        code = (session or "").partition("pending:")[2]
        userids = {e["userid"] for e in state.data.get("smscodes", []) if e["authcode"] == code}
    confirmed = [e for e in state.data.get("smscodes", [])
                 if e.get("confirmed") and e["userid"] in userids and e["type"] in (0, 1)]
    if not confirmed or not req.get("newpass"):
        return fail(ERR_WRONG_CODE)
    state.account_by_userid(confirmed[0]["userid"]).password = req["newpass"]
    for e in confirmed:
        e["confirmed"] = False
    return ok()


@method("sendpassauthcode", auth=False)
def sendpassauthcode(state, req, session):
    acc = state.find_account(req.get("aid", ""))
    if acc is None:
        return fail(ERR_NO_ACCOUNT)
    if req.get("authmode") == 1:
        code = _new_sms_code(state, 1, acc.userid)
        return ok({"authcode": code, "sendmobile": SMS_GATEWAY})
    state.data.setdefault("mails_out", []).append({"to": acc.email, "userid": acc.userid})
    return ok()


@method("bindmobile")
def bindmobile(state, req, session):
    code = _new_sms_code(state, 2, session)
    return ok({"authcode": code, "sendmobile": SMS_GATEWAY})


def _me(state, session):
    return state.account_by_userid(session)


@method("bindmail")
def bindmail(state, req, session):
    _me(state, session).email = req.get("mail", "")
    return ok()


def _unbind(state, req, session, attr, key):
    acc = _me(state, session)
    if req.get("password") != acc.password:
        return fail(ERR_PASSWORD)
    if getattr(acc, attr) != req.get(key) or not req.get(key):
        return fail(ERR_BAD_ADDRESS)
    setattr(acc, attr, "")
    return ok()


@method("unbindmail")
def unbindmail(state, req, session):
    return _unbind(state, req, session, "email", "mail")


@method("unbindmobile")
def unbindmobile(state, req, session):
    return _unbind(state, req, session, "mobile", "mobile")


@method("modifypass")
def modifypass(state, req, session):
    acc = _me(state, session)
    if req.get("oldpass") != acc.password or not req.get("newpass"):
        return fail(ERR_PASSWORD)
    acc.password = req["newpass"]
    return ok()


@method("modifyuser")
def modifyuser(state, req, session):
    acc = _me(state, session)
    name = req.get("username", "")
    if req.get("password") != acc.password:
        return fail(ERR_PASSWORD)
    other = state.find_account(name)
    if not name or (other is not None and other is not acc):
        return fail(ERR_NAME_TAKEN)
    _rename(state, acc, name)
    return ok()


# -- photos, codes, time -----------------------------------------------------------------

@method("setphoto")
def setphoto(state, req, session):
    state.data.setdefault("photos", {})[("userid", session)] = (req.get("photo", ""), state.now_ms())
    return ok()


def _known_person(state, userid):
    from .group import COLLEAGUES, PEOPLE
    return userid in PEOPLE or userid in COLLEAGUES or state.account_by_userid(userid) is not None


@method("getphoto")
def getphoto(state, req, session):
    """The photo of a user, card or group; without an id, the caller's own. People the service
    knows without a photo of their own get their generated portrait. A group member's id is the
    person's user id here, and the groups page asks a member's photo by that id as a card id."""
    asked = next(((kind, req[kind]) for kind in ("userid", "cardid", "groupid") if req.get(kind)),
                 ("userid", session))
    photos = state.data.get("photos", {})
    photo = photos.get(asked)
    if photo is None and asked[0] in ("userid", "cardid") and _known_person(state, asked[1]):
        photo = photos.get(("userid", asked[1])) or (portrait(asked[1]), T0)
    if photo is None:
        return fail(ERR_NO_ACCOUNT)
    return ok({"photo": photo[0], "addtime": photo[1], "userid": asked[1] if asked[0] == "userid" else ""})


@method("getserverauthcode")
def getserverauthcode(state, req, session):
    code = secrets.token_hex(8).upper()
    state.auth_codes.add(code)
    return ok({"authcode": code, "timestamp": state.now_ms()})


@method("getsystemtime")
def getsystemtime(state, req, session):
    return ok({"currenttime": state.now_ms()})
