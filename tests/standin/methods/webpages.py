"""The product pages and the meetings page the client shows in its web areas.

"product/route.html" is the one product page: it names the action it was asked for, links to
every tesvari:// command, keeps each onTesvariResult call in window.tesvariResults and shows it.
An offer list (actions 201-204, 301-304) also links to an offer opened with "openlink=true".
A list page also shows made-up offers (demodata.offers), the first of them linked that way.
"exhibit/index.html" is the meetings page. Both record their requests (query and cookie) so
tests see what the client sent.
"""
import html
import urllib.parse

from demodata import offers as demo_offers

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
a{{display:block;margin:4px 0;color:#1089e3}}pre{{background:#f0f4f6;padding:8px;white-space:pre-wrap}}
table{{border-collapse:collapse;width:100%;margin-bottom:16px}}td,th{{text-align:left;padding:6px 8px;border-bottom:1px solid #e3e8ec}}
th{{color:#8a8f94;font-weight:normal}}td a{{display:inline;margin:0}}details{{color:#8a8f94}}</style>
<script>
window.tesvariResults = [];
function onTesvariResult(command, text, code) {{
  window.tesvariResults.push([command, text, code]);
  var out = document.getElementById("out");
  if (out) out.textContent += command + " " + text + " " + code + "\\n";
}}
</script></head>
<body><h3>{title}</h3>{offers}{links}<pre id="out"></pre></body></html>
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
    table = ""
    if action[:1] in ("2", "3") and len(action) == 3 and action[1:] != "00":
        offer = "route.html?" + urllib.parse.urlencode({"action": "101", "cardid": card, "openlink": "true"})
        links.append(f'<a id="offer" href="{html.escape(offer)}">Offer {html.escape(card)}</a>')
        table = _offer_table(action, offer, card)
    for command in COMMANDS:
        target = command.format(card=urllib.parse.quote(card), user=urllib.parse.quote(user))
        links.append(f'<a href="{html.escape(target)}">{html.escape(target)}</a>')
    commands = "\n".join(links)
    if table:
        commands = f"<details><summary>页面命令</summary>{commands}</details>"
    title = f"{demo_offers.kind(action)}信息" if table else f"Market {html.escape(action)}"
    _send(http, PAGE.format(title=title, offers=table, links=commands))


def _offer_table(action, offer, card):
    rows = []
    for n, (_, kind, product, company, city, price, date) in enumerate(demo_offers.offers(action)):
        chat = COMMANDS[3].format(card=urllib.parse.quote(card), user="")
        title = f'<a href="{html.escape(offer)}">{html.escape(product)}</a>' if n == 0 else html.escape(product)
        rows.append(f"<tr><td>{html.escape(kind)}</td><td>{title}</td><td>{html.escape(company)}</td>"
                    f"<td>{html.escape(city)}</td><td>{html.escape(price)}</td><td>{date}</td>"
                    f'<td><a href="{html.escape(chat)}">联系</a></td></tr>')
    return ("<table><tr><th>类别</th><th>产品</th><th>单位</th><th>地区</th><th>价格</th><th>日期</th><th></th></tr>"
            + "".join(rows) + "</table>")


@raw("exhibit/index.html")
def exhibit(state, http, verb, query):
    _record(state, http, "exhibit/index.html", query)
    _send(http, PAGE.format(title="Meetings", offers="", links='<a href="index.html?page=2">Next page</a>'))
