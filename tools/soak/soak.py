#!/usr/bin/env python3
"""Long run of the real program against the stand-in service, under its own Xvfb.

The program logs in as the stand-in's demo user, opens the message window and is then fed
person messages from many senders at a set rate, a group message and a file message a minute,
a connection drop every few minutes, conversation switches, (with xdotool) typed sends and one
forced log-off (minute 7 of a 10-minute run, minute 30 of a longer one). After the log-off the
login dialog must hold the remembered account: the script types only the password and the
program must log in again. Without a keyring service the first login must say why the password
is not remembered. Screenshots of both go to the temporary home (kept with --keep).
Once a minute the program's resident memory (all and anonymous), threads, open descriptors and
the message store's file sizes go to a CSV. At the end the program gets SIGTERM, and the script
reports whether the store's log files were folded away.

    tools/soak/soak.py                    # 10 minutes, 5 messages a second
    tools/soak/soak.py --minutes 240 --csv week.csv

Needs Xvfb, xdotool (the login is typed) and ImageMagick's import (screenshots). The program runs in English so that the controls
it clicks sit where the script expects them.

Outside data: none
"""
import argparse
import csv
import json
import os
import random
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO_USER = "10001"
PUSH_PERSON, PUSH_GROUP = 21001, 21002

# Where the script clicks, in pixels from the window's top left corner (English texts).
START_LOGIN_LINK = (478, 69)
START_MESSAGES = (118, 283)
MAIN_FIRST_PERSON_ROW = (150, 292)
MAIN_ROW_HEIGHT = 60
MAIN_INPUT = (700, 621)
MAIN_SEND = (1204, 697)


class Control:
    """The stand-in message server's line-based JSON control."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.file = self.sock.makefile("rwb")

    def __call__(self, **cmd):
        self.file.write((json.dumps(cmd) + "\n").encode())
        self.file.flush()
        return json.loads(self.file.readline())


class Soak:
    def __init__(self, args):
        self.args = args
        self.home = tempfile.mkdtemp(prefix="tesvoffice-soak.")
        self.data = os.path.join(self.home, "data", "tesvariData", "tesvariper")
        self.children = []
        self.display = None
        self.program = None
        self.pushed = 0
        self.delivered = 0
        self.sent = 0

    # -- processes ---------------------------------------------------------------------
    def start_standin(self):
        ports = os.path.join(self.home, "ports")
        self.children.append(subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tests", "standin", "standin.py"), "--port", "0",
             "--tcp-port", "0", "--port-file", ports, "--parent-pid", str(os.getpid())],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.home, "standin.log"), "w")))
        deadline = time.monotonic() + 60
        while not os.path.exists(ports):
            if time.monotonic() > deadline:
                raise RuntimeError("the stand-in did not start")
            time.sleep(0.1)
        found = dict(line.split() for line in open(ports) if line.strip())
        self.http_port = int(found["http"])
        self.control = Control(int(found["tcpcontrol"]))
        # As the service does: a push not acknowledged comes again after a reconnection.
        self.control(op="redeliver", on=True)

    def start_xvfb(self):
        read, write = os.pipe()
        self.children.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()

    def start_program(self):
        os.makedirs(self.data, exist_ok=True)
        os.makedirs(os.path.join(self.home, "config"), exist_ok=True)
        with open(os.path.join(self.data, "config.ini"), "w", newline="") as f:
            f.write(f"[SERVER]\r\nURL=http://127.0.0.1:{self.http_port}/qo/\r\n[SETTINGS]\r\n"
                    "PRINTLOG=0\r\nAUTORUN=0\r\nFILEASSOCIATE=0\r\nLANGUAGEID=1033\r\n")
        env = dict(os.environ, DISPLAY=self.display, HOME=self.home, QT_QPA_PLATFORM="xcb",
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"))
        env.pop("XDG_RUNTIME_DIR", None)
        self.program = subprocess.Popen(self.args.wrap.split() + [self.args.program], env=env, cwd=self.home, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL,
                                        stderr=open(os.path.join(self.home, "program.log"), "w"))

    def measured_pid(self):
        """The program's own process, also when it runs under a wrapper (heaptrack)."""
        if not self.args.wrap:
            return self.program.pid
        target = os.path.realpath(self.args.program)
        home = f"HOME={self.home}".encode()
        for entry in os.listdir("/proc"):
            try:
                if (entry.isdigit() and os.path.realpath(f"/proc/{entry}/exe") == target
                        and home in open(f"/proc/{entry}/environ", "rb").read().split(b"\0")):
                    return int(entry)
            except OSError:
                continue
        raise RuntimeError("the program is not running")

    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30).stdout

    def window(self, title, timeout=180):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$").split()
            if found:
                return found[0]
            time.sleep(0.3)
        raise RuntimeError(f"no window {title!r}")

    def click(self, window, at):
        self.xdotool("mousemove", "--window", window, str(at[0]), str(at[1]), "click", "1")

    def log_in(self):
        start = self.window("Tesvari")
        self.click(start, START_LOGIN_LINK)
        self.window("Log in to Tesvari")
        self.xdotool("type", "--delay", "20", "13800000000")
        self.xdotool("key", "Tab")
        self.xdotool("type", "--delay", "20", "demo123")
        self.xdotool("key", "Return")
        # "Remember password" is ticked by default; a desktop without a keyring service cannot
        # keep it, and the program says so once, before the login goes on.
        self.password_notice = False
        deadline = time.monotonic() + 60
        while not self.control(op="wait", type="login1", timeout=1)["ok"]:
            if time.monotonic() > deadline:
                raise RuntimeError("the message connection did not log in")
            self.password_notice |= self.dismiss_box("password-notice", timeout=0)
        print(f"password notice after the first login: {'shown' if self.password_notice else 'none'}", flush=True)
        self.open_messages(start)

    def open_messages(self, start):
        self.click(start, START_MESSAGES)
        time.sleep(3)
        self.main = self.xdotool("search", "--onlyvisible", "--name", "^Tesvari$").split()[-1]

    def screenshot(self, name):
        env = dict(os.environ, DISPLAY=self.display)
        subprocess.run(["import", "-window", "root", os.path.join(self.home, name + ".png")], env=env,
                       capture_output=True, timeout=30)

    def info_box(self):
        """A shown information box of the program: the only windows without a title of their own
        (the window system names them after the program)."""
        for window in self.xdotool("search", "--onlyvisible", "--class", "tesvoffice").split():
            if self.xdotool("getwindowname", window).strip() in ("", "tesvoffice"):
                return window
        return None

    def dismiss_box(self, name, timeout=10):
        """Waits up to `timeout` seconds for an information box of the program, keeps its
        screenshot under `name` and closes it with Return. False when none showed."""
        deadline = time.monotonic() + timeout
        while not (box := self.info_box()):
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.3)
        time.sleep(0.5)
        self.screenshot(name)
        # No window manager runs: the focus is given by hand, and a key that came too early
        # is sent again.
        for _ in range(10):
            self.xdotool("windowfocus", "--sync", box)
            self.xdotool("key", "Return")
            time.sleep(0.5)
            if box not in self.xdotool("search", "--onlyvisible", "--class", "tesvoffice").split():
                return True
        raise RuntimeError(f"the information box {name} does not close")

    def logins(self):
        """How many times the message connection has logged in so far."""
        return sum(e.get("type") == "login1" for e in self.control(op="events")["events"])

    def forced_log_off(self):
        """The service logs the user off; the login dialog comes back with the remembered account
        and, without a keyring, an empty password: typing only the password logs in again."""
        logins = self.logins()
        self.control(op="kick", user=DEMO_USER)
        told = self.dismiss_box("logged-off", timeout=30)
        login = self.window("Log in to Tesvari", timeout=60)
        time.sleep(1)
        self.screenshot("login-after-log-off")
        self.xdotool("windowfocus", "--sync", login)
        # The account field has the focus; the password field after it is empty.
        self.xdotool("key", "Tab")
        self.xdotool("type", "--delay", "20", "demo123")
        self.xdotool("key", "Return")
        again = False
        deadline = time.monotonic() + 60
        while not again and time.monotonic() < deadline:
            time.sleep(0.5)
            again = self.logins() > logins
            if not again:
                self.dismiss_box("password-notice-again", timeout=0)
        print(f"forced log-off: notice {'shown' if told else 'missing'}; login dialog with the remembered "
              f"account: {'logged in again with the password alone' if again else 'FAILED'}", flush=True)
        if not again:
            raise RuntimeError("no login with the remembered account after the forced log-off")
        time.sleep(2)
        self.open_messages(self.window("Tesvari"))

    # -- load ----------------------------------------------------------------------------
    def push(self, command, msg):
        sequence = self.control(op="push", user=DEMO_USER, command=command, msg=msg).get("sequence")
        self.pushed += 1
        self.delivered += sequence is not None

    def push_person(self, n):
        sender = str(20000 + n % self.args.senders)
        self.push(PUSH_PERSON, {"sender": sender, "text": f"soak message {n}: " + "测试 text " * 4,
                                "cardid": "C" + sender, "name": "Soak " + sender, "chatobj": 1})

    def push_group(self, n):
        self.push(PUSH_GROUP, {"sender": "10002", "text": f"group message {n}", "group": "G1",
                               "cardid": "C10002", "name": "Li Si", "chatobj": 1})

    def push_file(self, n):
        sender = str(20000 + n % self.args.senders)
        content = json.dumps({"attachfiles": [{"checkstr": "", "filename": f"report-{n}.zip", "param": 0,
                                               "resid": f"R{n}", "size": 123456}],
                              "content": "", "contenttype": 0}, separators=(",", ":"), sort_keys=True) + "\n"
        self.push(PUSH_PERSON, {"sender": sender, "content": content, "cardid": "C" + sender,
                                "name": "Soak " + sender, "chatobj": 1})

    def switch_conversation(self):
        row = random.randrange(5)
        self.click(self.main, (MAIN_FIRST_PERSON_ROW[0], MAIN_FIRST_PERSON_ROW[1] + row * MAIN_ROW_HEIGHT))

    def typed_send(self, n):
        self.click(self.main, MAIN_INPUT)
        self.xdotool("type", "--delay", "10", f"typed send {n}")
        self.click(self.main, MAIN_SEND)
        self.sent += 1

    def logoff_minute(self):
        if self.args.logoff_minute is not None:
            return self.args.logoff_minute
        return 7 if self.args.minutes <= 10 else 30

    # -- measures ------------------------------------------------------------------------
    def sample(self, minute, started):
        pid = self.measured_pid()
        status = {}
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                status[key] = value.split()[0] if value.split() else ""
        store = os.path.join(self.data, "tsvwinpc.db")
        size = lambda p: os.path.getsize(p) if os.path.exists(p) else 0
        return {"minute": minute, "seconds": round(time.monotonic() - started),
                "rss_kb": int(status["VmRSS"]), "anon_kb": int(status.get("RssAnon", 0)),
                "threads": int(status["Threads"]), "fds": len(os.listdir(f"/proc/{pid}/fd")),
                "store_bytes": size(store), "wal_bytes": size(store + "-wal"), "shm_bytes": size(store + "-shm"),
                **(self.heap(pid) if self.args.heap else {}),
                "pushed": self.pushed, "delivered": self.delivered, "typed_sends": self.sent}

    def heap(self, pid):
        """The allocator's own figures, read by calling malloc_info() in the program under gdb
        (the program stops for a moment): what its heaps hold from the system, what of that is
        free inside them, and how many arenas there are."""
        out = os.path.join(self.home, "malloc-info.xml")
        if os.path.exists(out):
            os.remove(out)
        # The program's file through /proc: one rebuilt meanwhile is no longer at its path.
        subprocess.run(["gdb", "-batch", "-nx", "-ex", "set debuginfod enabled off", "-ex", f"file /proc/{pid}/exe",
                        "-ex", f"attach {pid}", "-ex", f'call (void*)fopen("{out}", "w")', "-ex", "set $f = $",
                        "-ex", "call (int)malloc_info(0, $f)", "-ex", "call (int)fclose($f)"],
                       capture_output=True, timeout=120)
        if not os.path.exists(out):
            return {"heap_held_kb": "", "heap_free_kb": "", "arenas": ""}
        root = ET.parse(out).getroot()
        free = sum(int(t.get("size")) for t in root.findall("total") if t.get("type") in ("fast", "rest"))
        held = int(root.find("system[@type='current']").get("size"))
        return {"heap_held_kb": held // 1024, "heap_free_kb": free // 1024, "arenas": len(root.findall("heap"))}

    def run(self):
        self.start_standin()
        self.start_xvfb()
        self.start_program()
        print(f"display {self.display}, home {self.home}", flush=True)
        self.log_in()
        started = time.monotonic()
        interval = 1.0 / self.args.rate
        out = open(self.args.csv, "w", newline="")
        writer = None
        n = 0
        next_push = started
        minute = 0
        while True:
            now = time.monotonic()
            if self.program.poll() is not None:
                raise RuntimeError(f"the program ended with {self.program.returncode}")
            if now - started >= minute * 60:
                row = self.sample(minute, started)
                if writer is None:
                    writer = csv.DictWriter(out, fieldnames=list(row))
                    writer.writeheader()
                writer.writerow(row)
                out.flush()
                print(", ".join(f"{k}={v}" for k, v in row.items()), flush=True)
                if minute == self.args.minutes:
                    break
                if minute == self.logoff_minute():
                    self.forced_log_off()
                if minute > 0:
                    self.push_group(minute)
                    self.push_file(minute)
                    if minute % self.args.drop_minutes == 0:
                        self.control(op="drop", user=DEMO_USER)
                minute += 1
            if now >= next_push:
                self.push_person(n)
                n += 1
                next_push += interval
                if n % int(self.args.rate * self.args.switch_seconds) == 0:
                    self.switch_conversation()
                if self.args.typed and n % int(self.args.rate * self.args.send_seconds) == 0:
                    self.typed_send(n)
            time.sleep(max(0.0, min(next_push, started + minute * 60) - time.monotonic()))
        out.close()
        self.stop_program()

    def stop_program(self):
        os.kill(self.measured_pid(), signal.SIGTERM)
        try:
            code = self.program.wait(30)
        except subprocess.TimeoutExpired:
            self.program.kill()
            code = "killed after 30 s"
        store = os.path.join(self.data, "tsvwinpc.db")
        left = [s for s in ("-wal", "-shm") if os.path.exists(store + s)]
        print(f"after SIGTERM: exit {code}; store log files left: {', '.join(left) or 'none'}", flush=True)
        with sqlite3.connect(f"file:{store}?mode=ro", uri=True) as db:
            person = db.execute("select count(*) from tbmessagedetail").fetchone()[0]
            group = db.execute("select count(*) from tbmessagegroupdetail").fetchone()[0]
        print(f"pushed {self.pushed}, typed sends {self.sent}; stored person messages {person}, group messages {group}",
              flush=True)

    def close(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        for child in reversed(self.children):
            child.terminate()
            child.wait()
        if self.args.keep:
            print("kept", self.home)
        else:
            shutil.rmtree(self.home, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "app", "tesvoffice"))
    ap.add_argument("--minutes", type=int, default=10)
    ap.add_argument("--rate", type=float, default=5.0, help="person messages a second")
    ap.add_argument("--senders", type=int, default=50)
    ap.add_argument("--switch-seconds", type=float, default=20, help="between conversation switches")
    ap.add_argument("--send-seconds", type=float, default=30, help="between typed sends")
    ap.add_argument("--drop-minutes", type=int, default=5, help="between connection drops")
    ap.add_argument("--logoff-minute", type=int, default=None,
                    help="minute of the forced log-off (7 in a run of up to 10 minutes, else 30; -1: none)")
    ap.add_argument("--no-typed", dest="typed", action="store_false", help="no typed sends")
    ap.add_argument("--csv", default="soak.csv")
    ap.add_argument("--wrap", default="", help="a command the program runs under, e.g. \"heaptrack -o out\"")
    ap.add_argument("--heap", action="store_true",
                    help="also the heap's held and free bytes and its arenas, a minute (needs gdb)")
    ap.add_argument("--keep", action="store_true", help="keep the temporary home (store, logs)")
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "import") + (("gdb",) if args.heap else ()):
        if not shutil.which(tool):
            sys.exit(f"soak: {tool} is needed")
    soak = Soak(args)
    try:
        soak.run()
    finally:
        soak.close()


if __name__ == "__main__":
    main()
