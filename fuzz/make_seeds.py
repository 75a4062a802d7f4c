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
         m.frame(30001, b"\0\0\0\0" + b"s" * 36)]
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
