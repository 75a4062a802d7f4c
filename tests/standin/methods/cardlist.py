"""The collection online, the change lists of the card sync, logos and templates.

The change lists answer with "currenttime" beside the list, as the client keeps its clock
offset from it. Data: card.store().
"""
from . import fail, listed, method, ok
from .card import ERR_NO_CARD, ERR_NO_TEMPLATE, collection, page, store


def _listed_entry(s, entry):
    card = s["cards"][entry["cardid"]]
    return {"cardid": card["cardid"], "userid": card["owner"], "101": card["101"], "101py": card["101py"],
            "102": card["102"], "exid": entry["exid"], "cardtype": card["cardtype"], "type": entry["type"],
            "source": card["source"], "vpi": entry["vpi"], "signcount": card["signcount"],
            "lasttime": card["lasttime"], "lastinteracttime": entry["lastinteracttime"],
            "receivetime": entry["receivetime"], "replytime": entry["replytime"], "mails": entry["mails"]}


@method("browcards_o")
def browcards_o(state, req, session):
    s = store(state)
    entries = [e for e in collection(s, session) if e["cardid"] in s["cards"]]
    like = req.get("like", "")
    if like:
        entries = [e for e in entries if like in s["cards"][e["cardid"]]["101"] + "\n" + s["cards"][e["cardid"]]["102"]]
    elif req.get("foldid"):
        entries = [e for e in entries if e["foldid"] == req["foldid"]]
    entries.sort(key=lambda e: -e["receivetime"])
    return listed("cards", [_listed_entry(s, e) for e in page(entries, req.get("pageno", 0),
                                                              req.get("countperpage", 0))],
                  tcount=len(entries))


@method("enumcard_n_o")
def enumcard_n_o(state, req, session):
    s = store(state)
    source = req.get("source", -1)
    waiting = [w for w in s["waiting"].get(session, []) if source == -1 or w["source"] == source]
    items = []
    for w in page(waiting, req.get("pageno", 0), req.get("countperpage", 0)):
        card = s["cards"].get(w["cardid"], {})
        items.append({"cardid": w["cardid"], "101": card.get("101", ""), "102": card.get("102", ""),
                      "source": w["source"], "remark": w["remark"], "signcount": card.get("signcount", 0),
                      "sendtime": w["sendtime"], "vpi": 0})
    return listed("cards", items, tcount=len(waiting))


def _since(req, t):
    end = req.get("endtime", 0)
    return t > req.get("starttime", 0) and (not end or t <= end)


@method("getdeletelist")
def getdeletelist(state, req, session):
    s = store(state)
    ids = [{"id": d["id"], "lasttime": d["lasttime"]} for d in s["deleted"].get(session, [])
           if d["freshclass"] == req.get("freshclass") and _since(req, d["lasttime"])]
    return listed("ids", ids, currenttime=state.now_ms())


@method("getreupdatelist")
def getreupdatelist(state, req, session):
    s = store(state)
    ids = []
    for e in collection(s, session):
        card = s["cards"].get(e["cardid"])
        if card is not None and _since(req, max(card["lasttime"], e["receivetime"])):
            ids.append({"id": card["cardid"], "101": card["101"], "101py": card["101py"], "102": card["102"],
                        "cardtype": card["cardtype"], "source": card["source"], "lasttime": card["lasttime"],
                        "signcount": card["signcount"]})
    return listed("ids", ids, currenttime=state.now_ms())


@method("getreupdateother")
def getreupdateother(state, req, session):
    s = store(state)
    ids = []
    for e in collection(s, session):
        card = s["cards"].get(e["cardid"])
        if card is not None and e["exid"] and _since(req, max(card["lasttime"], e.get("exdate", 0))):
            ids.append({"id": e["exid"], "peercardid": card["cardid"], "peeruserid": card["owner"],
                        "101": card["101"], "101py": card["101py"], "102": card["102"],
                        "cardtype": card["cardtype"], "source": card["source"], "exdate": e.get("exdate", 0),
                        "peerlasttime": card["lasttime"], "signcount": card["signcount"]})
    return listed("ids", ids, currenttime=state.now_ms())


@method("getlogo")
def getlogo(state, req, session):
    card = store(state)["cards"].get(req.get("cardid"))
    if card is None:
        return fail(ERR_NO_CARD)
    return ok({"logo": card["logo"]} if card["logo"] else {})


def _templates(state, userid):
    """The seeded templates, or those a test set as data "cardtemps" (real card XML)."""
    temps = state.data.get("cardtemps")
    if temps is None:
        temps = store(state)["temps"]
    return [t for t in temps if t.get("for") in (None, userid)]


@method("browtemp")
def browtemp(state, req, session):
    temps = [t for t in _templates(state, session) if not req.get("temptype") or t["temptype"] == req["temptype"]]
    return listed("temp", [{"tempid": t["tempid"], "name": t["name"], "temptype": t["temptype"]} for t in temps])


@method("downloadtemp")
def downloadtemp(state, req, session):
    t = next((t for t in _templates(state, session) if t["tempid"] == req.get("tempid")), None)
    return fail(ERR_NO_TEMPLATE) if t is None else ok({"tempdata": t["tempdata"]})
