"""Sign-in."""
from . import fail, method, ok


@method("login", auth=False)
def login(state, req, session):
    acc = state.find_account(req.get("aid", ""))
    if acc is None:
        return fail(-904)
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
