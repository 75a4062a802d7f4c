"""What the demo accounts find when they start: the bytes of every file the demo data names,
and, with the message server, conversations with history (text, emoji, pictures, files, voice
clips) whose recent messages wait as offline messages for each account's first login, and
system notices."""
import hashlib
import time

from demodata import files
from methods import card, fixedgroup, group

MINUTE = 60000
DAY = 1440  # minutes
WEEK = 7 * DAY
# The colleagues of the sales discussion group, by real-sounding names.
COLLEAGUE_NAMES = ["陈晓东", "林雪梅", "黄志强", "周婷", "吴建华", "徐丽娜", "孙浩然", "马俊杰", "朱慧敏", "胡振宇",
                   "郭晓燕", "何文博", "高雅琴", "罗明辉", "梁佳怡", "宋立新", "郑海波", "谢雨桐", "韩国栋", "唐静怡",
                   "冯志远", "董欣然", "萧子豪", "程慧琳", "曹宇航"]


def seed_files(state):
    blobs = state.data.setdefault("transfer.blobs", {})
    for resid, make in files.SEEDED.items():
        blobs.setdefault(resid, bytearray(make()))
    blobs.setdefault("R5", bytearray(files.voice()))


def _attachment(state, resid, filename, param=0):
    data = bytes(state.data["transfer.blobs"][resid])
    return {"checkstr": hashlib.md5(data).hexdigest().upper(), "filename": filename, "param": param,
            "resid": resid, "size": len(data)}


def _conversations(state):
    """(kind, conversation, sender, minutes ago, text, attachments) of the demo's chats, oldest
    first. A person conversation is named as the demo user sees it, by the other person."""
    pdf = _attachment(state, "R2", "报价.pdf")
    booth = _attachment(state, "R4", "展台.png")
    voice = _attachment(state, "R5", "语音.amr", param=3)
    agenda = _attachment(state, "R1", "议程.docx")
    return [
        (0, "10002", "10002", 14 * DAY, "经理您好，下个月的行业展会您去吗？", []),
        (0, "10002", "10001", 14 * DAY - 20, "去的，到时候展会上见。", []),
        (2, "G1", "10001", 10 * DAY, "产品讨论组建好了，新品资料都放在这里。", []),
        (2, "G1", "P3", 10 * DAY - 5, "好的，谢谢 🙏", []),
        (0, "P3", "10001", 9 * DAY, "张三，下周的客户名单整理好了吗？", []),
        (0, "P3", "P3", 9 * DAY - 30, "整理好了，一共 12 家，已放到公司共享。", []),
        (0, "10002", "10002", 2880, "您好，我是同行公司的李四，上次展会上交换过名片。", []),
        (0, "10002", "10001", 2870, "李总好！记得记得，有什么可以帮您？", []),
        (0, "10002", "10002", 2860, "我们想订一批展台，这是报价单，请您看一下。", [pdf]),
        (0, "10002", "10001", 1500, "收到，价格没问题 👍", []),
        (0, "10002", "10002", 240, "这是展台的效果图", [booth]),
        (0, "10002", "10002", 235, "", [voice]),
        (0, "10002", "10002", 230, "周五下午方便通个电话吗？😀", []),
        (0, "P3", "P3", 600, "明天的客户拜访资料准备好了吗？", []),
        (0, "P3", "10001", 590, "准备好了，晚点发给你 😊", []),
        (0, "P3", "P3", 45, "好的，谢谢！🎉", []),
        (2, "G1", "10002", 1440, "大家好，新版产品手册已经上传到群共享。", []),
        (2, "G1", "P3", 1430, "收到 👌", []),
        (2, "G1", "10001", 1420, "本周例会议程见附件，请大家提前准备。", [agenda]),
        (2, "G1", "10002", 90, "周五的例会改到三点，各位注意时间 ⏰", []),
        (2, "G4", "10002", 300, "欢迎各位加入行业交流会！", []),
        (2, "G4", "P3", 280, "谢谢李总邀请，请多指教。", []),
        (4, "FG113", "P3", 180, "部门例会纪要已发到邮箱。", []),
        (4, "FG113", "10001", 170, "收到，辛苦了。", []),
    ]


NOTICES = [  # (msgtype, id1, id2, minutes ago): a card offered for exchange, a join application,
    # an invitation, a document waiting for approval, one returned and one passed
    (8, "C10004", "10002", 400), (5, "P4", "G1", 350), (6, "10002", "G3", 320),
    (70, "DOC5", "CO1", 200), (72, "DOC4", "CO1", 3 * 1440), (71, "DOC3", "CO1", 2 * 1440),
]
COLLEAGUE_NOTICES = {"P3": [(70, "DOC1", "CO1", 300)]}  # 张三 approves the demo's leave request

RECENT = 3 * DAY  # minutes: newer messages wait for the first login, older ones only in the history


def date_from_today(state, now, user="10001"):
    """Dates the demo's lists back from `now` (ms) as an office that has used the service for a
    while finds them, spread over the last weeks and in step with what the conversations say:
    the collection, the card offered, the group requests and members, notices and shares."""
    ago = lambda minutes: now - minutes * MINUTE  # noqa: E731
    cards = card.store(state)
    # The collection, newest first as it was seeded, one card every few hours over six weeks.
    entries = sorted(card.collection(cards, user), key=lambda e: -e["receivetime"])
    step = 6 * WEEK // max(len(entries), 1)
    for n, entry in enumerate(entries, 1):
        entry["receivetime"] = ago((n - 1) * step + 95)
        entry["lastinteracttime"] = entry["receivetime"]
        if entry.get("exdate"):
            entry["exdate"] = entry["receivetime"]
        held = cards["cards"].get(entry["cardid"])
        if held is not None:
            held["lasttime"] = entry["receivetime"] - DAY * MINUTE  # made the day before it came
    for offer in cards["waiting"].get(user, []):
        offer["sendtime"] = ago(400)  # with its notice
    groups = group.store(state)
    for request, minutes in zip(groups["applies"] + groups["invites"], (350, 320)):
        request["reqtime"] = ago(minutes)  # with their notices
    for g in groups["groups"].values():
        for n, member in enumerate(g["members"].values()):
            member["adddate"] = ago(8 * WEEK - n * DAY)
    for mid, name in zip(group.COLLEAGUES, COLLEAGUE_NAMES):
        groups["groups"]["CG1"]["members"][mid]["101"] = name
    datums = fixedgroup.store(state)["datums"]
    # The group notice and share the chat speaks of went up with their messages; the
    # department's weekly notices one a week, the company's shares one a day.
    for did, minutes in (("D1", 1420), ("D2", 1441), ("D3", 2 * DAY + 300), ("D4", 190), ("D5", 6 * DAY + 200)):
        datums[did]["uploaddate"] = ago(minutes)
    for did, d in datums.items():
        if did[0] in "NS" and did[1:].isdigit():
            n = int(did[1:])
            d["uploaddate"] = ago((n - 1) * WEEK + 150 + n * 7) if did[0] == "N" else ago(n * DAY + 100 + n * 13)
            if did[0] == "N":
                d["title"] = fixedgroup.week_title(d["title"], d["uploaddate"])


def seed_conversations(state, server, content_json, user="10001"):
    """Fills the message server's history and leaves the recent messages, as the service keeps
    them for a user who was offline, for every account that takes part (the demo user `user`
    and his colleagues), and the notices for `user`."""
    people = {acc.userid: acc.name for acc in state.accounts.values()}
    cards = card.store(state)["default"]
    now = int(time.time() * 1000)
    for userid, name in people.items():
        server.directory.setdefault(userid, {"cardid": cards.get(userid, f"C{userid}"), "s101": name})
    for kind, conv, sender, ago, text, attachments in _conversations(state):
        msg = {"sender": sender, "date": now - ago * MINUTE, "content": content_json(text, attachments),
               "cardid": cards.get(sender, f"C{sender}"), "name": people.get(sender, sender)}
        if kind == 0:
            # Each account in the conversation keeps it under the other person's id, and finds
            # both sides waiting: the service hands a user's own message to his other computers
            # named by the person it went to and marked as his own.
            seen_as = {owner: other for owner, other in ((user, conv), (conv, user)) if owner in people}
            chat_id = None
            waiting = {}
            for owner, other in seen_as.items():
                chat_id = server.add_history(0, other, dict(msg, chatobj=0 if sender == owner else 1),
                                             owner=owner, chat_id=chat_id)
                waiting[owner] = dict(msg, chatobj=1) if sender != owner else dict(
                    msg, sender=other, chatobj=0, cardid=cards.get(other, f"C{other}"), name=people.get(other, other))
        else:
            msg["group"] = conv
            chat_id = server.add_history(kind, conv, msg)
            waiting = {m: dict(msg, chatobj=0 if sender == m else 1)
                       for m in fixedgroup.members_of(state, conv) if m in people}
        if ago <= RECENT:
            command = {0: 21001, 2: 21002, 4: 21003}[kind]
            for reader, copy in waiting.items():
                server.leave_offline(reader, command, copy, chat_id=chat_id)
    date_from_today(state, now, user)
    # Two cards the company's client pool has too (uploading them asks to merge), among the
    # older ones: the collection opens on a card the demo user was given lately.
    for cardid, minutes in (("C900", 9 * DAY), ("C901", 9 * DAY + 130)):
        card.collect(state, user, [cardid], "F1", receivetime=now - minutes * MINUTE)
    notices = dict(COLLEAGUE_NOTICES, **{user: NOTICES})
    for reader, waiting in notices.items():
        if reader in people:
            for msgtype, id1, id2, ago in waiting:
                server.leave_offline(reader, 21004, {"msgtype": msgtype, "id1": id1, "id2": id2,
                                                     "date": now - ago * MINUTE})
