"""The service configuration and the font server.

"getconfigurl" names this stand-in itself as the service ("qourl") and as the font server
("fonturl"); data["config"] (admin "setdata") replaces members of the reply.
The font server's list comes from data["fonts"] when set, else FONTS; "download" answers
with the bytes of a style file, or 404 for a style the server lacks.
"""
import json

from . import method, ok, raw

FONTS = [
    # name, local name, style bits, styles the server really holds
    ("Standin Sans", "演示黑体", 3, (1, 2)),
    ("Standin Serif", "", 15, (1, 2, 8)),      # italic missing: a download stops there
    ("../../escape", "", 1, (1,)),              # a hostile name
    ("Arial", "", 1, (1,)),                     # already in the shipped table with 15
]


def _own_base(state):
    """The address the client used, from the Host header of the request being answered."""
    host = next((r["headers"].get("Host") for r in reversed(state.requests)
                 if r["path"] == "getconfigurl"), "127.0.0.1")
    return f"{state.data.get('scheme', 'http')}://{host}/qo/"


@method("getconfigurl", auth=False)
def getconfigurl(state, req, session):
    base = _own_base(state)
    value = {"version": "4.5.0.8.11.100", "updateurl": "", "msghost": "msg://127.0.0.1",
             "msgport": state.data.get("tcp_port", 0), "qourl": base, "imageurl": base + "image/",
             "fonturl": base, "exhiburl": base + "exhibit/index.html", "updatecontent": "", "weburl": base + "web/",
             "producturl": base + "product/"}
    value.update(state.data.get("config") or {})
    return ok(value)


def _fonts(state):
    fonts = state.data.get("fonts")
    if fonts is None:
        return FONTS
    return [(f["fontname"], f.get("localname", ""), f["type"], tuple(f.get("have", ()))) for f in fonts]


@method("getfontlist", auth=False)
def getfontlist(state, req, session):
    return ok({"fontlist": [{"fontname": n, "localname": l, "type": t} for n, l, t, _ in _fonts(state)]})


def font_bytes(name, style):
    """What the stand-in serves as a style file: tests compare it byte for byte."""
    return f"standin font {name} style {style}\n".encode("utf-8")


@raw("download")
def download(state, http, verb, query):
    body = http.read_body()
    with state.lock:
        state.requests.append({"path": "download", "body": body.decode("utf-8", "replace"),
                               "cookie": None, "headers": dict(http.headers.items())})
        fonts = _fonts(state)
    try:
        req = json.loads(body)
        name, style = req["fontname"], req["type"]
    except (ValueError, KeyError, TypeError):
        return http.send_body(b"bad request", 400, "text/plain")
    font = next((f for f in fonts if f[0] == name), None)
    if verb != "POST" or font is None or style not in font[3]:
        return http.send_body(b"no such font file", 404, "text/plain")
    http.send_body(font_bytes(name, style), 200, "application/octet-stream")
