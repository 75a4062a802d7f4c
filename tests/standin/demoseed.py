"""What the demo accounts find when they start: the bytes of every file the demo data names,
and, with the message server, conversations with history (text, emoji, pictures, files, voice
clips) whose recent messages wait as offline messages for each account's first login, and
system notices."""
import hashlib
import time

from demodata import files
from methods import card, fixedgroup

MINUTE = 60000
DAY = 1440  # minutes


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
        (0, "10002", "10002", 14 * DAY, "王经理，下个月的行业展会您去吗？", []),
        (0, "10002", "10001", 14 * DAY - 20, "去的，到时候展会上见。", []),
        (2, "G1", "10001", 10 * DAY, "产品讨论组建好了，新品资料都放在这里。", []),
        (2, "G1", "P3", 10 * DAY - 5, "好的，谢谢 🙏", []),
        (0, "P3", "10001", 9 * DAY, "张三，下周的客户名单整理好了吗？", []),
        (0, "P3", "P3", 9 * DAY - 30, "整理好了，一共 12 家，已放到公司共享。", []),
        (0, "10002", "10002", 2880, "王经理您好，我是同行公司的李四，上次展会上交换过名片。", []),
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
    notices = dict(COLLEAGUE_NOTICES, **{user: NOTICES})
    for reader, waiting in notices.items():
        if reader in people:
            for msgtype, id1, id2, ago in waiting:
                server.leave_offline(reader, 21004, {"msgtype": msgtype, "id1": id1, "id2": id2,
                                                     "date": now - ago * MINUTE})
