"""scripts/launcher-checksum: the file a user checks the downloaded launcher with."""
import os
import subprocess
import sys
import tempfile

script = os.path.join(sys.argv[1], "scripts", "launcher-checksum")
failures = []


def check(name, ok):
    if not ok:
        failures.append(name)


def verify(folder):
    return subprocess.run(["sha256sum", "-c", "--strict", "TesVari_setup.sha256"], cwd=folder,
                          capture_output=True, text=True)


with tempfile.TemporaryDirectory() as d:
    launcher = os.path.join(d, "TesVari_setup")
    body = bytes((i * 7919 >> 3) & 0xFF for i in range(300000))
    with open(launcher, "wb") as f:
        f.write(body)
    subprocess.run([script, launcher], check=True, cwd="/")
    with open(launcher + ".sha256") as f:
        lines = f.read().splitlines()
    check("the size on the first line", lines[0] == "# TesVari_setup: 300000 bytes")
    check("one checksum line", len(lines) == 2 and lines[1].endswith("  TesVari_setup"))
    ok = verify(d)
    check("the intact launcher checks: " + ok.stdout + ok.stderr, ok.returncode == 0 and "TesVari_setup: OK" in ok.stdout)
    # A download that stopped inside the program part, and one flipped byte.
    for label, damaged in (("cut", body[:90000]), ("flipped", body[:5] + bytes([body[5] ^ 1]) + body[6:])):
        with open(launcher, "wb") as f:
            f.write(damaged)
        bad = verify(d)
        check(label + " copy fails the check", bad.returncode != 0 and "FAILED" in bad.stdout)
    check("usage without a file", subprocess.run([script], capture_output=True).returncode == 2)
    check("nothing else left", sorted(os.listdir(d)) == ["TesVari_setup", "TesVari_setup.sha256"])

for name in failures:
    print("FAILED:", name)
sys.exit(1 if failures else 0)
