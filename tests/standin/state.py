"""In-memory state of the stand-in service, shared by the HTTP and TCP halves.

Everything lives in one State object guarded by one lock; handlers receive it and
change it under `with state.lock:`.
"""
import itertools
import re
import secrets
import threading
import time
from dataclasses import dataclass, field


def mobile_key(text):
    """(calling code, national digits) of a mobile account: "00code-number" or
    "00code-area-number", or a bare number, which belongs to code 86."""
    m = re.fullmatch(r"00(\d{1,4})-(\d+(?:-\d+)?)", text)
    if m:
        return m.group(1), m.group(2).replace("-", "")
    return ("86", text) if text.isdigit() else None


@dataclass
class Account:
    aid: str
    password: str
    userid: str
    name: str = ""
    usertype: int = 0
    userno: int = 0
    mobile: str = ""
    email: str = ""
    companycount: int = 0
    extra: dict = field(default_factory=dict)


# The same request failing more often than this in a minute is a loop: a test that lets one
# happen fails (testsupport::Standin asks at the test's end).
REPEATED_FAILURES_LIMIT = 6


@dataclass
class Script:
    """A scripted answer for one method path, used `times` times (0 = for ever)."""
    reply: object = None        # a JSON value to send instead of the handler's
    raw: bytes = None           # raw body bytes to send as they are (malformed replies)
    status: int = 200
    delay: float = 0.0          # seconds to wait before answering
    drop: bool = False          # close the connection without an answer
    dropafter: bool = False     # act on the request, then close the connection without an answer
    omit: list = None           # act on the request, then answer without these members of "returnValue"
    trickle: float = 0.0        # seconds between the bytes of the answer (a service that crawls)
    headers: dict = None        # further headers of the answer (a redirect's Location)
    length: int = 0             # the answer (scripted or the handler's) padded with blanks to this many bytes
    times: int = 1
    hold: bool = False          # the answer waits until /__admin/release lets it go (one answered late)
    released: threading.Event = field(default_factory=threading.Event)
    answered: threading.Event = field(default_factory=threading.Event)


class State:
    def __init__(self):
        self.lock = threading.RLock()
        self.accounts = {}          # aid (lower case) -> Account
        self.sessions = {}          # session id -> userid
        self.expired = set()        # session ids that answer -903
        self.refuse_sessions = False  # logins succeed but their sessions are not kept: every call answers -903
        self.failing_all = False    # an outage: every call of the service, logins too, answers HTTP 500
        self.requests = []          # every method request seen: {"path", "body", "cookie"}
        self.scripts = {}           # path -> [Script]
        self.held = []              # scripts whose answers wait for /__admin/release, oldest first
        self.failed_at = {}         # (path, body) -> times of its failed answers in the last minute
        self.repeated_failures = {}  # (path, body) -> the most failed answers it got in a minute, past the limit
        self.auth_codes = set()     # codes handed out for the message connection's first login
        self.data = {}              # free room for method families: data["cards"], ...
        self.deliver = None         # the message server's deliver(user, command, msg), when it runs: a push,
                                    # kept for the user's next login while he is offline
        self._ids = itertools.count(100001)

    def new_id(self, prefix=""):
        return f"{prefix}{next(self._ids)}"

    @staticmethod
    def now_ms():
        return int(time.time() * 1000)

    def add_account(self, aid, password, name="", **kw):
        acc = Account(aid=aid, password=password, userid=kw.pop("userid", self.new_id()), name=name, **kw)
        self.accounts[aid.lower()] = acc
        return acc

    def find_account(self, aid):
        key = (aid or "").lower()
        if key in self.accounts:
            return self.accounts[key]
        mobile = mobile_key(aid or "")
        for acc in self.accounts.values():
            if aid and aid in (acc.mobile, acc.email, acc.userid):
                return acc
            if mobile and acc.mobile and mobile_key(acc.mobile) == mobile:
                return acc
        return None

    def account_by_userid(self, userid):
        return next((a for a in self.accounts.values() if a.userid == userid), None)

    def open_session(self, userid):
        sid = secrets.token_hex(16).upper()
        if not self.refuse_sessions:
            self.sessions[sid] = userid
        return sid

    def set_refuse_sessions(self, on):
        """A service that cannot keep sessions: from now on every login's session is forgotten at
        once (the sessions open now are expired too); switched off, new logins are kept again."""
        self.refuse_sessions = bool(on)
        if self.refuse_sessions:
            self.expired.update(self.sessions)

    def count_failure(self, path, body):
        """A request answered with a failure (-903, an HTTP error, a hang-up): one failing more than
        REPEATED_FAILURES_LIMIT times in a minute is kept for /__admin/repeatedfailures."""
        now = time.monotonic()
        times = [t for t in self.failed_at.get((path, body), []) if now - t < 60.0] + [now]
        self.failed_at[(path, body)] = times
        if len(times) > REPEATED_FAILURES_LIMIT:
            key = (path, body)
            self.repeated_failures[key] = max(self.repeated_failures.get(key, 0), len(times))

    def take_script(self, path):
        queue = self.scripts.get(path)
        if not queue:
            return None
        script = queue[0]
        if script.times > 0:
            script.times -= 1
            if script.times == 0:
                queue.pop(0)
        return script
