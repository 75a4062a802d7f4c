"""A large collection for the demo account, seeded on request (--seed-collection N or the
admin control "seedcollection"): N cards S0001.. received newest first, folders F1 "客户",
F2 "同事" and F3 "交换的名片" (type 10), e-mail addresses on every third card, a card
document made from the templates on every card (demodata.cards; only the cards with an
address have an e-mail item), the company's logo on every card and a portrait for every user
id. Cards 1-100 come from other users (source 1), 101-240 were entered by the user (source
11); 241 on are picture cards (cardtype 0x10) of source 100 and 300.
With `plain`, logos and photos are one colour each, different for every card (tests tell rows
apart by them): the logo of card n is (40 + n % 200, 90, 160), its owner's photo
(200, 80 + n % 150, 60).
"""
import base64

from demodata import cards, people, picture

from .card import T0, _card, collection, store

FAMILY = ["王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"]
GIVEN = ["伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "欧阳明远长名字测试"]  # tests: a name too long for a row
DEMO_GIVEN = GIVEN[:-1] + ["秀英"]  # what a user trying the program finds: names people have
COMPANIES = ["北京示例科技有限公司", "上海贸易公司", "深圳电子", "广州物流集团有限责任公司", "杭州网络"]


def card_xml(name, company, mail=True, owner=None):
    """A person's card; one with an owner shows the owner's own photo (portrait)."""
    return cards.person_card(name, company, key=owner, mail=mail)


def portrait(key):
    """A person's photo as the service sends it (base64 PNG)."""
    return cards.portrait_b64(key)


def picture_card_xml(name):
    """A picture card: one side, a photographed card as its picture and the name field over it."""
    shot = picture.photographed_card(people.colour_of(name))
    return ('<?xml version="1.0" encoding="utf-8"?><C><S><NO>1</NO><G>'
            + base64.b64encode(shot).decode()
            + "</G><P><h>550</h><w>900</w></P><I><TP>101</TP><T>" + name.replace("&", "&amp;").replace("<", "&lt;")
            + "</T><P><x>100</x><y>50</y><w>400</w><h>60</h></P></I></S></C>")


def seed(state, count, plain=False, given=GIVEN):
    s = store(state)
    folds = s["folds"].setdefault("10001", [])
    for foldid, name, kind in (("F2", "同事", 0), ("F3", "交换的名片", 10)):
        if not any(f["foldid"] == foldid for f in folds):
            folds.append({"foldid": foldid, "foldname": name, "type": kind})
    coll = collection(s, "10001")
    photos = state.data.setdefault("photos", {})
    for n in range(1, count + 1):
        cardid = f"S{n:04d}"
        if cardid in s["cards"]:
            if plain:
                _plain_pictures(state, s["cards"][cardid], n)
            continue
        name = FAMILY[n % len(FAMILY)] + given[n % len(given)]
        company = COMPANIES[n % len(COMPANIES)]
        received = n <= 100
        owner = f"2{n:04d}" if received else ""
        picture_card = n > 240
        source = 1 if received else (11 if not picture_card else (100 if n % 2 else 300))
        mails = [f"user{n}@example.com"] if n % 3 == 0 else []
        carddata = picture_card_xml(name) if picture_card else card_xml(name, company, bool(mails), owner or None)
        card = _card(cardid, owner, name, name, company, source=source, cardtype=0x10 if picture_card else 0,
                     logo=cards.logo_b64(company), lasttime=T0 + n, carddata=carddata)
        s["cards"][cardid] = card
        if owner:
            photos[("userid", owner)] = (portrait(owner), T0)
        if plain:
            _plain_pictures(state, card, n)
        coll.append({"cardid": cardid, "exid": f"SX{n:04d}", "foldid": ("F1", "F2", "F3", "")[n % 4],
                     "type": 0, "receivetime": T0 + 1000000 - n * 1000, "lastinteracttime": T0, "replytime": 0,
                     "vpi": 0, "mails": mails})
    return len(coll)


def _plain_pictures(state, card, n):
    card["logo"] = base64.b64encode(picture.Canvas(8, 8, (40 + n % 200, 90, 160)).png()).decode()
    if card["owner"]:
        photo = base64.b64encode(picture.Canvas(8, 8, (200, 80 + n % 150, 60)).png()).decode()
        state.data.setdefault("photos", {})[("userid", card["owner"])] = (photo, T0)
