"""A large collection for the demo account, seeded on request (--seed-collection N or the
admin control "seedcollection"): N cards S0001.. received newest first, folders F1 "客户",
F2 "同事" and F3 "交换的名片" (type 10), e-mail addresses on every third card, card XML
that the card reader takes on every fifth (a picture card's on 245 and 250), the default
card C10001 with its name and company, a PNG logo on every other card and a PNG photo
for every user id. Cards 1-100 come from other users (source 1), 101-240 were entered by
the user (source 11); 241 on are picture cards (cardtype 0x10) of source 100 and 300.
"""
import base64
import struct
import zlib
from xml.sax.saxutils import escape

from .card import T0, _card, collection, store

FAMILY = ["王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"]
GIVEN = ["伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "欧阳明远长名字测试"]
COMPANIES = ["北京示例科技有限公司", "上海贸易公司", "深圳电子", "广州物流集团有限责任公司", "杭州网络"]


def png(r, g, b, size=8):
    """A plain square PNG of one colour."""
    raw = b"".join(b"\x00" + bytes([r, g, b]) * size for _ in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def card_xml(name, company):
    def item(kind, text, y):
        return (f"<I><TP>{kind}</TP><T>{escape(text)}</T><P><x>6.00</x><y>{y}.00</y><h>6.00</h><w>60.00</w>"
                f"<d>0</d><f>微软雅黑</f><s>12</s><c>000000</c><m>0</m><b>0</b></P></I>")
    return ('<?xml version="1.0" encoding="utf-8"?><C><S><NO>1</NO>' + item(101, name, 5)
            + item(102, company, 20) + "</S></C>")


def picture_card_xml(name):
    """A picture card: one side, its picture and the name field placed over it."""
    return ('<?xml version="1.0" encoding="utf-8"?><C><S><NO>1</NO><G>'
            + base64.b64encode(png(90, 140, 200, 64)).decode()
            + "</G><P><h>550</h><w>900</w></P><I><TP>101</TP><T>" + escape(name)
            + "</T><P><x>100</x><y>50</y><w>400</w><h>60</h></P></I></S></C>")


def seed(state, count):
    s = store(state)
    s["cards"]["C10001"]["carddata"] = card_xml("演示用户", "演示公司")
    folds = s["folds"].setdefault("10001", [])
    for foldid, name, kind in (("F2", "同事", 0), ("F3", "交换的名片", 10)):
        if not any(f["foldid"] == foldid for f in folds):
            folds.append({"foldid": foldid, "foldname": name, "type": kind})
    coll = collection(s, "10001")
    photos = state.data.setdefault("photos", {})
    for n in range(1, count + 1):
        cardid = f"S{n:04d}"
        if cardid in s["cards"]:
            continue
        name = FAMILY[n % len(FAMILY)] + GIVEN[n % len(GIVEN)]
        company = COMPANIES[n % len(COMPANIES)]
        received = n <= 100
        owner = f"2{n:04d}" if received else ""
        picture = n > 240
        source = 1 if received else (11 if not picture else (100 if n % 2 else 300))
        logo = base64.b64encode(png(40 + n % 200, 90, 160)).decode() if n % 2 == 0 else ""
        card = _card(cardid, owner, name, name, company, source=source, cardtype=0x10 if picture else 0,
                     logo=logo, lasttime=T0 + n)
        if n % 5 == 0:
            card["carddata"] = picture_card_xml(name) if picture else card_xml(name, company)
        s["cards"][cardid] = card
        if owner:
            photos[("userid", owner)] = (base64.b64encode(png(200, 80 + n % 150, 60)).decode(), T0)
        coll.append({"cardid": cardid, "exid": f"SX{n:04d}", "foldid": ("F1", "F2", "F3", "")[n % 4],
                     "type": 0, "receivetime": T0 + 1000000 - n * 1000, "lastinteracttime": T0, "replytime": 0,
                     "vpi": 0, "mails": [f"user{n}@example.com"] if n % 3 == 0 else []})
    return len(coll)
