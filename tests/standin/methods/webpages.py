"""The product pages and the meetings page the client shows in its web areas.

"product/route.html" is the one product page: it names the action it was asked for, links to
every tesvari:// command, keeps each onTesvariResult call in window.tesvariResults and shows it.
An offer list (actions 201-204, 301-304) also links to an offer opened with "openlink=true".
"exhibit/index.html" is the meetings page. Both record their requests (query and cookie) so
tests see what the client sent.
"""
import html
import urllib.parse

from . import raw

COMMANDS = [
    "tesvari://card/getcards",
    "tesvari://native/getmanudate",
    "tesvari://native/getimage",
    "tesvari://user/chat?targetcardid={card}&userid={user}",
    "tesvari://native/publishcardid?cardid={card}",
    "tesvari://webview/reload",
    "tesvari://product/submit/close",
    "tesvari://native/loading/start",
]

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title>
<style>body{{font-family:sans-serif;font-size:13px;margin:16px;color:#3e3a39}}
a{{display:block;margin:4px 0;color:#1089e3}}pre{{background:#f0f4f6;padding:8px;white-space:pre-wrap}}</style>
<script>
window.tesvariResults = [];
function onTesvariResult(command, text, code) {{
  window.tesvariResults.push([command, text, code]);
  var out = document.getElementById("out");
  if (out) out.textContent += command + " " + text + " " + code + "\\n";
}}
</script></head>
<body><h3>{title}</h3>{links}<pre id="out"></pre></body></html>
"""


def _record(state, http, path, query):
    cookie = None
    for part in (http.headers.get("Cookie") or "").split(";"):
        name, _, value = part.strip().partition("=")
        if name == "JSESSIONID":
            cookie = value
    with state.lock:
        state.requests.append({"path": path, "query": {k: v[0] for k, v in query.items()},
                               "cookie": cookie, "headers": dict(http.headers.items())})


def _send(http, text):
    http.send_body(text.encode("utf-8"), 200, "text/html;charset=utf-8")


@raw("product/route.html")
def route(state, http, verb, query):
    _record(state, http, "product/route.html", query)
    action = (query.get("action") or [""])[0]
    card = (query.get("cardid") or ["1"])[0]
    user = (query.get("userid") or [""])[0]
    links = []
    if action[:1] in ("2", "3") and len(action) == 3 and action[1:] != "00":
        offer = "route.html?" + urllib.parse.urlencode({"action": "101", "cardid": card, "openlink": "true"})
        links.append(f'<a id="offer" href="{html.escape(offer)}">Offer {html.escape(card)}</a>')
    for command in COMMANDS:
        target = command.format(card=urllib.parse.quote(card), user=urllib.parse.quote(user))
        links.append(f'<a href="{html.escape(target)}">{html.escape(target)}</a>')
    _send(http, PAGE.format(title=f"Market {html.escape(action)}", links="\n".join(links)))


@raw("exhibit/index.html")
def exhibit(state, http, verb, query):
    _record(state, http, "exhibit/index.html", query)
    _send(http, PAGE.format(title="Meetings", links='<a href="index.html?page=2">Next page</a>'))
