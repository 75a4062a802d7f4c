#!/usr/bin/env python3
"""Writes a few well-formed frames and texts per fuzz target into OUTDIR/<target>/, taken
from the stand-in server's frame builders, so the fuzzer starts from valid layouts."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "standin"))
import msgserver as m  # noqa: E402

out = sys.argv[1]
card = {"cardid": "c1", "name": "N"}
pushes = {
    "person": [(21001, {"sender": "u1", "text": "hi"}), (21101, dict(card, sender="u2", text="x"))],
    "company": [(21007, dict(card, sender="u1", company="co", text="hi")), (21008, {"company": "c"})],
    "fixgroup": [(21003, dict(card, sender="u1", group="g", text="hi")), (21003, {"text": ""})],
    "group": [(21002, dict(card, sender="u1", group="g", extra="e", text="hi")), (21002, {})],
    "systemtoper": [(21004, {"id1": "a", "id2": "b", "msgtype": 3, "companycount": 1})],
    "systogroup": [(21005, {"id1": "a", "msgtype": 9, "content": "c", "group": "g"})],
}
# Names, titles and texts another user may send: markup naming local files, direction
# overrides that turn a file name around, NUL and half surrogate pairs in message texts.
hostile_name = "<b>x</b><img src='/dev/zero'>"
spoofed_file = ".hidden\u202etxt.sh"
hostile_content = b'{"attachfiles":[{"filename":"' + spoofed_file.encode() + b'","resid":"r","size":1}],' \
                  b'"content":"a\\u0000b\\ud800c\\udc00","contenttype":0}\n'
pushes["person"].append((21101, dict(card, sender="u1", name=hostile_name, content=hostile_content)))
pushes["group"].append((21002, dict(card, sender="u1", group=hostile_name, extra=spoofed_file, text=hostile_name)))
pushes["systogroup"].append((21005, {"id1": "a", "msgtype": 9, "content": hostile_name, "group": "g"}))
# A name as long as the fuzzer's 4 KB lets it be, and a file name with every isolate control.
long_name = "\u540d" * 1000
isolated_file = "a\u2066b\u2067c\u2068d\u2069.txt"
isolated_content = b'{"attachfiles":[{"filename":"' + isolated_file.encode() + b'","resid":"r","size":1}],' \
                   b'"content":"x","contenttype":0}\n'
pushes["person"].append((21101, dict(card, sender="u1", name=long_name, content=isolated_content)))
pushes["group"].append((21002, dict(card, sender="u1", group=long_name, extra=isolated_file, text="x")))
for name, frames in pushes.items():
    folder = os.path.join(out, "fuzz_recv_" + name)
    os.makedirs(folder, exist_ok=True)
    for i, (command, msg) in enumerate(frames):
        body = m.fixed("chat-1", 40) + (1).to_bytes(4, "little") + m.push_body(command, msg)
        with open(os.path.join(folder, "seed%d" % i), "wb") as f:
            f.write(m.frame(command, body))
folder = os.path.join(out, "fuzz_chatjson")
os.makedirs(folder, exist_ok=True)
texts = [m.content_json("hi", [{"checkstr": "A", "filename": "f.jpg", "param": 0, "resid": "r", "size": 5}]),
         b'{"cardid":"c","s101":"\\u4e2d"}', b'[1,2.5,true,null,"\\u0001"]',
         m.frame(30001, b"\0\0\0\0" + b"s" * 36), hostile_content,
         b'{"content":"\\ud800\\ud800\\udc00\\\\ud800","s101":"' + hostile_name.encode() + b'"}',
         isolated_content, b'{"cardid":"c","s101":"' + long_name.encode() + b'"}']
for i, t in enumerate(texts):
    with open(os.path.join(folder, "seed%d" % i), "wb") as f:
        f.write(t)
folder = os.path.join(out, "fuzz_cardxml")
os.makedirs(folder, exist_ok=True)
cards = os.path.join(os.path.dirname(__file__), "..", "tests", "card", "data")
for name in sorted(os.listdir(cards)):
    if name.endswith(".xml"):
        with open(os.path.join(cards, name), "rb") as src, open(os.path.join(folder, name), "wb") as f:
            f.write(src.read())
# Hostile cards within the fuzzer's 4 KB: a hundred sides, and a side of more items than a side
# may hold (bare items are the shortest form).
hostile = {
    "hostile_sides.xml": b"<C>" + b"".join(b"<S><NO>%d</NO><I><TP>101</TP><T>S</T></I></S>" % n
                                           for n in range(1, 90)) + b"</C>",
    "hostile_items.xml": b"<C><S><NO>1</NO><I><TP>101</TP><T>N</T></I>" + b"<I/>" * 990 + b"</S></C>",
}


def png(width, height, rows=True):
    """A one-bit grey PNG of zero rows: a few bytes that decode to many pixels; without rows
    only the header that claims them."""
    import base64
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    head = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0))
    data = chunk(b"IDAT", zlib.compress(b"\0" * ((width + 7) // 8 + 1) * height, 9)) if rows else b""
    return base64.b64encode(b"\x89PNG\r\n\x1a\n" + head + data + chunk(b"IEND", b""))


# Pictures that are small files but large when decoded.
picture = b"<I><TP>204</TP><T>%s</T><P><w>20</w><h>20</h></P></I>"
hostile["hostile_picture.xml"] = b"<C><S><NO>1</NO>" + picture % png(4000, 4000) + b"</S></C>"
hostile["hostile_picture_claims.xml"] = b"<C><S><NO>1</NO>" + (picture % png(60000, 60000, False)) * 8 + b"</S></C>"
for name, body in hostile.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(body)


def seed_folder(target):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    return folder


def write_seeds(target, seeds):
    folder = seed_folder(target)
    for i, s in enumerate(seeds):
        with open(os.path.join(folder, "seed%d" % i), "wb") as f:
            f.write(s)


# Replies: the first byte picks the method class; the reply shapes are those the service sends.
replies = [b'{"returnCode":0,"returnValue":[{"cardid":"c1","name":"N","s101":"x","total":3}],"tcount":1}',
           b'{"returnCode":{"code":-1,"tip":"\\u9519"},"currenttime":1700000000000}',
           b'{"returns":[{"c1":{"returnCode":0,"returnValue":[{"id":"1","list":[{"a":1}]}]}},{"c2":{"returnCode":-2}}]}',
           b'{"returnCode":-903}',
           b'{"returnCode":0,"returnValue":[{"title":"' + hostile_name.encode() + b'","sendname":"\\u202e","remark":"\\ud800"}]}',
           b'{"returnCode":0,"returnValue":{"userid":"u","authcode":123456,"rows":[1,2]}}']
write_seeds("fuzz_replies", [bytes([k]) + r for k in range(0, 120, 7) for r in replies])
write_seeds("fuzz_ini", [b"[SERVER]\r\nURL=https://a.example/qo/\r\n[SETTINGS]\r\nLANGUAGEID=2052\r\nPRINTLOG=1\r\n",
                         b"; c\n[settings]\n  printlog = 0 \nx\n[SERVER]\nURL=u\r", b"[NEW]\rK=1\r[SERVER]"])
strings = os.path.join(os.path.dirname(__file__), "..", "resources", "strings")
tables = []
for name in ("en.txt", "zh_CN.txt", "card_en.txt"):
    with open(os.path.join(strings, name), "rb") as src:
        tables.append(src.read()[:4000])
write_seeds("fuzz_stringtable", tables + [b"1\ta\\nb\\tc\\\\\r\n#x\n\n2\t\n"])


def wav(rate=8000, channels=1, bits=16, samples=400, extensible=False, extra=b""):
    import struct
    data = bytes((i * 37) & 0xFF for i in range(samples * channels * bits // 8))
    if extensible:
        fmt = struct.pack("<HHIIHHHHIH14s", 0xFFFE, channels, rate, rate * channels * bits // 8,
                          channels * bits // 8, bits, 22, bits, 4, 1, b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71")
    else:
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


write_seeds("fuzz_wav", [wav(), wav(extensible=True), wav(extra=b"LIST\x04\x00\x00\x00INFO"), wav(rate=16000),
                         wav(samples=3)[:60]])
qoc = []
for name in sorted(os.listdir(cards)):
    if name.endswith(".xml"):
        with open(os.path.join(cards, name), "rb") as src:
            body = src.read()[:2000]
            qoc.append(b"QOC1.0" + bytes(range(16)) + bytes(26) + body + bytes(-len(body) % 8))
write_seeds("fuzz_qoc", qoc)
