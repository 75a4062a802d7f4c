"""Card documents made from templates: one and two sides, logos, portraits, background
pictures, lines, and a choice of fonts and colours. A template is a list of sides; a side
is its size, background and a list of items, each a kind with a place and a look. Filling a
template with a person's texts gives card XML as the card designer writes it."""
import base64
import functools
from xml.sax.saxutils import escape

from . import people, picture

FONTS = ["微软雅黑", "宋体", "Tahoma", "Arial", "黑体", "楷体"]


def hexcolour(rgb):
    return "".join(f"{v:02X}" for v in rgb)


def _mm(v):
    return f"{v:.2f}"


def text(kind, x, y, w, h, size, colour="333333", font=None, bold=0, mode=0):
    return {"kind": kind, "x": x, "y": y, "w": w, "h": h, "size": size, "colour": colour, "font": font,
            "bold": bold, "mode": mode}


def line(x, y, length, thickness=0.4, colour=None, mode=0):
    return {"kind": 201, "x": x, "y": y, "l": length, "w": thickness, "colour": colour, "mode": mode}


def image(kind, x, y, w, h):
    return {"kind": kind, "x": x, "y": y, "w": w, "h": h}


def side(items, back="FFFFFF", width=90, height=55, backdrop=False):
    return {"items": items, "back": back, "w": width, "h": height, "backdrop": backdrop}


ACCENT = None  # a colour of None takes the company's colour


TEMPLATES = [
    ("商务蓝", [side([
        image(202, 5, 5, 12, 12),
        text(102, 20, 6, 65, 5, 9, ACCENT, bold=1),
        text(101, 6, 21, 40, 8, 18, "1A1A1A", bold=1),
        text(104, 48, 23.5, 36, 5, 9, "555555"),
        line(6, 31, 78, 0.5, ACCENT),
        text(179, 6, 34, 60, 4, 8), text(181, 6, 39, 60, 4, 8),
        text(133, 6, 44, 60, 4, 8), text(131, 6, 49, 80, 4, 7, "666666")])]),
    ("简约白", [side([
        text(101, 8, 12, 34, 8, 16, "222222", bold=1),
        text(104, 8, 22, 34, 4, 8, "777777"),
        text(102, 8, 40, 34, 8, 8, ACCENT, bold=1),
        line(45, 8, 39, 0.3, "BBBBBB", mode=1),
        text(179, 49, 12, 38, 4, 7), text(181, 49, 18, 38, 4, 7), text(182, 49, 24, 38, 4, 7),
        text(133, 49, 30, 38, 4, 7), text(135, 49, 36, 38, 4, 7), text(131, 49, 42, 38, 8, 7, "666666")],
        back="FCFCFA")]),
    ("雅致灰", [side([
        image(202, 38, 9, 14, 14),
        text(102, 10, 27, 70, 6, 12, "2B2B2B", bold=1),
        text(135, 10, 36, 70, 4, 8, "6A6A6A")], back="EEEEEE", backdrop=True),
        side([
            image(205, 6, 8, 18, 22),
            text(101, 28, 9, 40, 7, 15, "202020", bold=1),
            text(104, 28, 17, 40, 4, 8, "707070"), text(103, 28, 22, 40, 4, 8, "707070"),
            line(6, 33, 78, 0.3, ACCENT),
            text(179, 6, 36, 40, 4, 7), text(181, 48, 36, 40, 4, 7),
            text(133, 6, 41, 40, 4, 7), text(182, 48, 41, 40, 4, 7),
            text(131, 6, 46, 80, 4, 7, "555555")])]),
    ("科技", [side([
        image(205, 66, 6, 18, 22),
        text(101, 6, 8, 55, 8, 17, "FFFFFF", bold=1),
        text(104, 6, 17, 55, 4, 8, "9FC7E8"),
        text(102, 6, 24, 55, 5, 9, "FFFFFF"),
        line(6, 32, 78, 0.6, "3FA9F5"),
        text(179, 6, 36, 60, 4, 8, "DDE6EE"), text(133, 6, 41, 60, 4, 8, "DDE6EE"),
        text(135, 6, 46, 60, 4, 8, "DDE6EE")], back="1E2A38")]),
    ("双面商务", [side([
        image(202, 6, 6, 10, 10),
        text(102, 18, 7, 66, 5, 10, ACCENT, bold=1),
        text(101, 6, 22, 45, 8, 17, "111111", bold=1),
        text(104, 6, 31, 45, 4, 8, "666666"),
        line(54, 20, 28, 0.4, ACCENT, mode=1),
        text(179, 58, 22, 30, 4, 7), text(181, 58, 28, 30, 4, 7),
        text(133, 58, 34, 30, 4, 7), text(131, 6, 46, 80, 4, 7, "555555")]),
        side([
            image(202, 35, 10, 20, 20),
            text(102, 10, 34, 70, 6, 11, ACCENT, bold=1),
            text(135, 10, 42, 70, 4, 8, "777777")], back="F5F7FA", backdrop=True)]),
    ("竖版", [side([
        image(205, 17, 6, 21, 26),
        text(101, 5, 36, 45, 8, 15, "1A1A1A", bold=1),
        text(104, 5, 45, 45, 4, 8, "777777"),
        line(5, 52, 45, 0.5, ACCENT),
        text(102, 5, 55, 45, 5, 8, ACCENT, bold=1),
        text(179, 5, 63, 45, 4, 7), text(181, 5, 68, 45, 4, 7),
        text(133, 5, 73, 45, 4, 7), text(131, 5, 78, 45, 8, 6, "666666")], width=55, height=90)]),
]

SAMPLE = {101: "姓名", 102: "单位名称", 103: "部门", 104: "职位", 179: "13800000000", 181: "010-12345678",
          182: "010-12345679", 133: "name@example.com", 131: "地址", 132: "100000", 135: "www.example.com"}


@functools.lru_cache(maxsize=64)
def _portrait(index):
    return base64.b64encode(picture.portrait(people.rng_for("portrait", str(index)), 72)).decode()


def portrait_b64(key):
    """One of a pool of portraits, the same one for the same key."""
    return _portrait(people.rng_for("face", key).randrange(48))


@functools.lru_cache(maxsize=64)
def logo_b64(company):
    colour = people.details("", company)["colour"]
    return base64.b64encode(picture.logo(people.rng_for("logo", company), colour)).decode()


@functools.lru_cache(maxsize=16)
def _backdrop_b64(colour, width, height):
    png = picture.backdrop(people.rng_for("backdrop", hexcolour(colour)), width * 4, height * 4, colour)
    return base64.b64encode(png).decode()


def _item_xml(item, texts, colour, font, face):
    kind = item["kind"]
    if kind == 201:
        c = item["colour"] or hexcolour(colour)
        props = (f"<x>{_mm(item['x'])}</x><y>{_mm(item['y'])}</y><w>{_mm(item['w'])}</w>"
                 f"<l>{_mm(item['l'])}</l><m>{item['mode']}</m><c>{c}</c>")
        return f"<I><TP>201</TP><T></T><P>{props}</P></I>"
    geometry = f"<x>{_mm(item['x'])}</x><y>{_mm(item['y'])}</y><h>{_mm(item['h'])}</h><w>{_mm(item['w'])}</w><d>0</d>"
    if kind >= 202:
        data = logo_b64(texts[102]) if kind == 202 else face
        return f"<I><TP>{kind}</TP><T>{data}</T><P>{geometry}</P></I>"
    value = texts.get(kind, "")
    if not value:
        return ""
    c = item["colour"] or hexcolour(colour)
    look = (f"<f>{escape(item['font'] or font)}</f><s>{item['size']}</s><c>{c}</c>"
            f"<m>{item['mode']}</m><b>{item['bold']}</b>")
    return f"<I><TP>{kind}</TP><T>{escape(value)}</T><P>{geometry}{look}</P></I>"


def fill(template, texts, colour, font, face):
    """Card XML of a template for these texts (by item kind), colour and font."""
    sides = []
    for no, s in enumerate(template, 1):
        items = "".join(_item_xml(i, texts, colour, font, face) for i in s["items"])
        if s["backdrop"]:
            back = image(203, 0, 0, s["w"], s["h"])
            items = (f"<I><TP>203</TP><T>{_backdrop_b64(tuple(colour), s['w'], s['h'])}</T><P>"
                     f"<x>0.00</x><y>0.00</y><h>{_mm(back['h'])}</h><w>{_mm(back['w'])}</w><d>0</d></P></I>") + items
        sides.append(f"<S><NO>{no}</NO>{items}<P><h>{_mm(s['h'])} </h><w>{_mm(s['w'])}</w>"
                     f"<c>{s['back']}</c></P></S>")
    return '<?xml version="1.0" encoding="utf-8"?><C>' + "".join(sides) + "</C>"


def person_card(name, company, key=None, mail=True):
    """The card of a person, its template, font and portrait chosen from the name; without
    `mail` the card has no e-mail address."""
    texts = people.details(name, company)
    if not mail:
        del texts[133]
    rng = people.rng_for("card", name, company)
    _, template = TEMPLATES[rng.randrange(len(TEMPLATES))]
    font = rng.choice(FONTS)
    return fill(template, texts, texts["colour"], font, portrait_b64(key or name))


def template_cards():
    """The templates as the service offers them: (name, card XML with sample texts)."""
    colour = people.COLOURS[0]
    return [(name, fill(t, SAMPLE, colour, "微软雅黑", portrait_b64("template")))
            for name, t in TEMPLATES]
