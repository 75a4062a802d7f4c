#!/usr/bin/env python3
"""A long run of the real program under the stand-in service, sampling its anonymous memory.

    bench/soak/soak.py --minutes 35 --csv /tmp/soak.csv

Starts an X server of its own (Xvfb), the stand-in with its message server, and the program
built in build/app (a data folder seeded with 1,000 conversations and 20,000 cards by
loginmemory_bench --seed), logs in by keyboard and mouse as a user does, then for the given
time: pushes person messages at a steady rate from 50 of the conversations, drops the
connection now and then, ends the session from elsewhere (the user reads the notice and logs
in again) and stalls the service (it stops answering anything, then goes on). Every 10 s a row
goes to the CSV: minutes, the process's Anonymous (smaps_rollup) and RssAnon (status) in MiB,
its threads, the anonymous memory of the allocator's thread arenas and their count, the pushes,
drops, log-offs and stalls so far, and the load.

Goal: anonymous memory grows under 5 MB (10^6 bytes) an hour from minute 10 to the end (the
least-squares slope; the first minutes fill caches the program keeps). The run ends by printing
the slope and whether the goal holds. Not a CI check: it takes at least half an hour to say
something; a shorter run (--minutes 15, events closer together) finds the same steps sooner.
Needs xdotool, Xvfb and xdpyinfo. Runs niced: it measures memory, not time.

To tell what the heap holds for live blocks from what it keeps after they were freed, --heap
adds the allocator's own figures once a minute (the program stops for a moment under gdb):
what its heaps hold from the system, and what of that is in use. To find who holds it,
--heaptrack FILE runs the program under heaptrack and ends it outright at the end, so that
what heaptrack_print calls leaked is what was live at that moment (compare two runs with
heaptrack_print --diff). A dense trial of log-offs: --rate 0 --logoff-every 90
--drop-every 1e9 --stall-every 1e9.
"""
import argparse
import json
import math
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GOAL_MB_PER_HOUR = 5.0
USER = "10001"
MOBILE, PASSWORD = "13800000000", "demo123"
SENDERS = 50
SCREEN = (1600, 1000)
# Where the start window's login button and its Messages tile are on that screen.
LOGIN_BUTTON = (986, 327)
MESSAGES_TILE = (625, 541)
HEAP_SIZE = 64 << 20  # what glibc reserves for each heap of a thread arena


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--minutes", type=float, default=35)
    ap.add_argument("--csv", required=True)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--cards", type=int, default=20000)
    ap.add_argument("--seed-folder", help="a folder seeded earlier (kept between runs)")
    ap.add_argument("--rate", type=float, default=5.0, help="pushes a second (0: none)")
    ap.add_argument("--drop-every", type=float, default=240, help="seconds between dropped connections")
    ap.add_argument("--logoff-every", type=float, default=900, help="seconds between forced log-offs")
    ap.add_argument("--stall-every", type=float, default=1200, help="seconds between stalls")
    ap.add_argument("--stall-seconds", type=float, default=40)
    ap.add_argument("--env", action="append", default=[], help="NAME=VALUE for the program")
    ap.add_argument("--keep", action="store_true", help="keep the temporary folder (logs)")
    ap.add_argument("--heap", action="store_true", help="the heap's held and used bytes once a minute (gdb)")
    ap.add_argument("--heaptrack", metavar="FILE", help="run the program under heaptrack, writing FILE")
    return ap.parse_args()


class Control:
    """The message server's line-based JSON control."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.file = self.sock.makefile("rwb")

    def __call__(self, **cmd):
        self.file.write((json.dumps(cmd) + "\n").encode())
        self.file.flush()
        return json.loads(self.file.readline())


def wait_for(predicate, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.2)
    raise RuntimeError("gave up waiting for " + what)


def mib(kb):
    return round(kb / 1024.0, 2)


def memory(pid):
    """Anonymous (smaps_rollup), RssAnon, threads, and the anonymous memory and count of the
    thread arenas' heaps (mappings of HEAP_SIZE aligned to it), all in KiB."""
    with open(f"/proc/{pid}/smaps_rollup") as f:
        anon = next(int(line.split()[1]) for line in f if line.startswith("Anonymous:"))
    with open(f"/proc/{pid}/status") as f:
        status = dict(line.split(":", 1) for line in f)
    rss_anon = int(status["RssAnon"].split()[0])
    threads = int(status["Threads"])
    arenas, arena_anon, start = 0, 0, None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and len(head) >= 5 and ":" not in head[0]:
                lo, hi = (int(x, 16) for x in head[0].split("-"))
                aligned = lo % HEAP_SIZE == 0 and hi - lo <= HEAP_SIZE
                start = lo if aligned and head[1].startswith("rw") and len(head) == 5 else None
                if start is not None:
                    arenas += 1
            elif start is not None and head[0] == "Anonymous:":
                arena_anon += int(head[1])
    return anon, rss_anon, threads, arena_anon, arenas


def heap(pid, folder):
    """What the allocator's heaps hold from the system and what of that is in use, in KiB, read
    by calling malloc_info() in the program under gdb; None when gdb could not."""
    out = os.path.join(folder, "malloc-info.xml")
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(["gdb", "-batch", "-nx", "-ex", "set debuginfod enabled off", "-ex", f"attach {pid}",
                    "-ex", f'call (void*)fopen("{out}", "w")', "-ex", "set $f = $",
                    "-ex", "call (int)malloc_info(0, $f)", "-ex", "call (int)fclose($f)"],
                   capture_output=True, timeout=120)
    if not os.path.exists(out) or os.path.getsize(out) == 0:
        return None
    root = ET.parse(out).getroot()
    free = sum(int(t.get("size")) for t in root.findall("total") if t.get("type") in ("fast", "rest"))
    held = int(root.find("system[@type='current']").get("size"))
    return held // 1024, (held - free) // 1024


def program_pid(wrapper):
    """The program's own process under a wrapper that started it as a child (heaptrack)."""
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[3]) == wrapper and os.path.basename(os.readlink(f"/proc/{entry}/exe")) == "tesvoffice":
                return int(entry)
        except (OSError, ValueError, IndexError):
            continue
    return None


class Soak:
    def __init__(self, args):
        self.args = args
        self.home = tempfile.mkdtemp(prefix="tesv-soak-")
        self.procs = []
        self.counts = {"pushes": 0, "drops": 0, "logoffs": 0, "stalls": 0}
        self.pid = None

    def start(self, argv, **kw):
        p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def stop(self):
        if self.args.heaptrack and self.pid:
            # Ended outright, so that what heaptrack reads as leaked is what was live now; it
            # then writes its file, which takes a while.
            try:
                os.kill(self.pid, signal.SIGKILL)
                self.program.wait(1800)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        for p in reversed(self.procs):
            try:
                os.killpg(p.pid, signal.SIGCONT)
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in self.procs:
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
        if not self.args.keep:
            shutil.rmtree(self.home, ignore_errors=True)

    def xdo(self, *words):
        subprocess.run(["xdotool", *words], env=self.xenv, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screenshot(self):
        subprocess.run(["import", "-window", "root", self.args.csv + ".png"], env=self.xenv, check=False)

    def seeded(self):
        folder = self.args.seed_folder or os.path.join(self.home, "seed")
        if not os.path.exists(os.path.join(folder, "tsvwinpc.db")):
            bench = os.path.join(self.args.build, "bench", "loginmemory_bench")
            subprocess.run([bench, "--seed", str(self.args.cards), folder + "/"], check=True,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL)
        return folder

    def start_display(self):
        r, w = os.pipe()
        self.start(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                    "-nolisten", "tcp"], pass_fds=(w,))
        os.close(w)
        with os.fdopen(r) as f:
            display = ":" + f.readline().strip()
        self.xenv = dict(os.environ, DISPLAY=display)
        return display

    def start_standin(self):
        ports = os.path.join(self.home, "ports")
        self.standin = self.start([sys.executable, os.path.join(ROOT, "tests/standin/standin.py"), "--port", "0",
                                   "--tcp-port", "0", "--seed-collection", "250", "--port-file", ports])
        wait_for(lambda: os.path.exists(ports), 120, "the stand-in")
        with open(ports) as f:
            found = dict(line.split() for line in f if line.strip())
        self.control = Control(int(found["tcpcontrol"]))
        return int(found["http"])

    def start_program(self, http_port, display):
        data_home, config_home = os.path.join(self.home, "data"), os.path.join(self.home, "config")
        data = os.path.join(data_home, "tesvariData", "tesvariper")
        os.makedirs(os.path.join(data, "db"))
        os.makedirs(config_home)
        os.chmod(os.path.join(data_home, "tesvariData"), 0o700)
        os.chmod(data, 0o700)
        seed = self.seeded()
        shutil.copy(os.path.join(seed, "tsvwinpc.db"), data)
        shutil.copy(os.path.join(seed, "db", USER + ".db"), os.path.join(data, "db"))
        with open(os.path.join(data, "config.ini"), "w", newline="") as f:
            f.write(f"[SERVER]\r\nURL=http://127.0.0.1:{http_port}/qo/\r\n"
                    "[SETTINGS]\r\nPRINTLOG=0\r\nAUTORUN=0\r\nFILEASSOCIATE=0\r\n")
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=data_home,
                   XDG_CONFIG_HOME=config_home)
        env.update(kv.split("=", 1) for kv in self.args.env)
        argv = [os.path.join(self.args.build, "app", "tesvoffice")]
        if self.args.heaptrack:
            # Around the program itself: heaptrack records only the process it starts.
            argv = ["heaptrack", "-o", self.args.heaptrack] + argv
        argv = ["nice", "-n", "10"] + argv
        self.program = self.start(argv, env=env)
        if self.args.heaptrack:
            wait_for(lambda: program_pid(self.program.pid), 60, "the program under heaptrack")
            self.pid = program_pid(self.program.pid)
        else:
            self.pid = self.program.pid
        return self.pid

    def events_of(self, kind):
        return sum(1 for e in self.control(op="events")["events"] if e.get("type") == kind)

    def logins(self):
        """Logins of the shared message connection so far (first ones by an auth code, and
        second ones by a session id after a reconnection)."""
        return sum(1 for e in self.control(op="events")["events"]
                   if e.get("type") in ("login1", "login2") and e.get("ok") and not e.get("own"))

    def log_in(self, from_start_window):
        """Logs in as a user does and opens the Messages area, the window that pushes change."""
        before = self.logins()
        if from_start_window:
            self.xdo("mousemove", str(LOGIN_BUTTON[0]), str(LOGIN_BUTTON[1]), "click", "1")
            time.sleep(1.5)
            self.xdo("type", "--delay", "20", MOBILE)
            self.xdo("key", "Tab")
        else:
            # The notice that the session was ended elsewhere; the login box that follows
            # keeps the mobile number and waits in the password field.
            self.xdo("key", "Return")
            time.sleep(1.5)
            self.xdo("key", "ctrl+a")
        self.xdo("type", "--delay", "20", PASSWORD)
        self.xdo("key", "Return")
        # The notice that the password cannot be kept (no keyring here) comes before the
        # message connection logs in: Enter closes it. Only twice: once logged in, an Enter
        # would open the start window's area under the keyboard.
        for attempt in range(30):
            time.sleep(2)
            if self.logins() > before:
                break
            if attempt in (1, 3):
                self.xdo("key", "Return")
        else:
            self.screenshot()
            raise RuntimeError("gave up waiting for the login (the screen: %s.png)" % self.args.csv)
        self.xdo("mousemove", str(MESSAGES_TILE[0]), str(MESSAGES_TILE[1]), "click", "1")
        time.sleep(2)

    def run(self):
        a = self.args
        display = self.start_display()
        http_port = self.start_standin()
        pid = self.start_program(http_port, display)
        wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=self.xenv,
                                        stdout=subprocess.DEVNULL).returncode == 0, 120, "the start window")
        time.sleep(1.5)
        self.log_in(True)
        t0 = time.monotonic()
        next_sample = next_heap = t0
        next_push = t0 if a.rate > 0 else math.inf
        next_drop, next_logoff, next_stall = t0 + a.drop_every, t0 + a.logoff_every, t0 + a.stall_every
        rows = []
        stalled_until = 0
        with open(a.csv, "w") as out:
            out.write("minutes,anonymous_mib,rss_anon_mib,threads,arena_anon_mib,arenas,"
                      "pushes,drops,logoffs,stalls,load,heap_held_mib,heap_used_mib\n")
            while True:
                now = time.monotonic()
                if now - t0 >= a.minutes * 60:
                    break
                if self.program.poll() is not None:
                    raise RuntimeError("the program ended")
                if now >= next_sample:
                    anon, rss_anon, threads, arena_anon, arenas = memory(pid)
                    minutes = (now - t0) / 60
                    rows.append((minutes, anon))
                    with open("/proc/loadavg") as f:
                        load = f.read().split()[0]
                    held = ""
                    if a.heap and now >= next_heap:
                        figures = heap(pid, self.home)
                        held = f"{mib(figures[0])},{mib(figures[1])}" if figures else ","
                        next_heap += 60
                    c = self.counts
                    out.write(f"{minutes:.2f},{mib(anon)},{mib(rss_anon)},{threads},{mib(arena_anon)},{arenas},"
                              f"{c['pushes']},{c['drops']},{c['logoffs']},{c['stalls']},{load},{held or ','}\n")
                    out.flush()
                    next_sample += 10
                if stalled_until:
                    # The service answers nothing, its control included: only the samples go on.
                    if now >= stalled_until:
                        os.kill(self.standin.pid, signal.SIGCONT)
                        stalled_until = 0
                    else:
                        time.sleep(min(0.2, max(0.0, next_sample - now)))
                elif now >= next_drop:
                    self.control(op="drop", user=USER)
                    self.counts["drops"] += 1
                    next_drop += a.drop_every
                elif now >= next_logoff:
                    # Only a connected program hears it: while it reconnects, try again shortly.
                    kicked = self.events_of("kicked")
                    self.control(op="kick", user=USER, then="close")
                    if self.events_of("kicked") == kicked:
                        next_logoff = now + 2
                        continue
                    self.counts["logoffs"] += 1
                    time.sleep(1)
                    self.log_in(False)
                    next_logoff += a.logoff_every
                elif now >= next_stall:
                    os.kill(self.standin.pid, signal.SIGSTOP)
                    stalled_until = now + a.stall_seconds
                    self.counts["stalls"] += 1
                    next_stall += a.stall_every
                elif now >= next_push:
                    n = self.counts["pushes"]
                    self.control(op="push", user=USER, command=21001,
                                 msg={"sender": f"peer-{n % SENDERS}", "text": f"第 {n} 条推送 报价单已发出"})
                    self.counts["pushes"] += 1
                    next_push += 1.0 / a.rate
                else:
                    time.sleep(min(next_push, next_sample) - now if min(next_push, next_sample) > now else 0.01)
        return rows


def slope_mb_per_hour(rows, from_minute=10):
    pts = [(m, kb * 1024 / 1e6) for m, kb in rows if m >= from_minute]
    if len(pts) < 2:
        return None
    n = len(pts)
    mx = sum(m for m, _ in pts) / n
    my = sum(v for _, v in pts) / n
    sxx = sum((m - mx) ** 2 for m, _ in pts)
    return sum((m - mx) * (v - my) for m, v in pts) / sxx * 60 if sxx else None


def main():
    args = parse_args()
    soak = Soak(args)
    try:
        rows = soak.run()
    finally:
        soak.stop()
    rate = slope_mb_per_hour(rows)
    if rate is None:
        print("soak: too short to say (it needs minutes past the tenth)")
        return 2
    c = soak.counts
    held = rate < GOAL_MB_PER_HOUR
    print(f"soak: {args.minutes:g} min, {c['pushes']} pushes, {c['drops']} drops, {c['logoffs']} log-offs, "
          f"{c['stalls']} stalls; anonymous memory {rate:+.1f} MB/h from minute 10 "
          f"(goal under {GOAL_MB_PER_HOUR:g}): {'held' if held else 'MISSED'}")
    return 0 if held else 1


if __name__ == "__main__":
    sys.exit(main())
