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

# A download the browser renamed beside an older one: the README's command checks the renamed
# file, where `sha256sum -c` would check the older file the checksum names.
with open(os.path.join(sys.argv[1], "README.md"), encoding="utf-8") as f:
    commands = [line.strip() for line in f if "TesVari_setup(1).sha256" in line and "| sha256sum -c" in line]
check("the README says how to check a renamed download", len(commands) == 1)
with tempfile.TemporaryDirectory() as d:
    new = bytes((i * 131 >> 2) & 0xFF for i in range(200000))
    with open(os.path.join(d, "TesVari_setup"), "wb") as f:
        f.write(new)
    subprocess.run([script, os.path.join(d, "TesVari_setup")], check=True)
    os.rename(os.path.join(d, "TesVari_setup"), os.path.join(d, "TesVari_setup(1)"))
    os.rename(os.path.join(d, "TesVari_setup.sha256"), os.path.join(d, "TesVari_setup(1).sha256"))
    with open(os.path.join(d, "TesVari_setup"), "wb") as f:
        f.write(b"an older download")
    for label, data, good in (("the renamed download", new, True), ("a damaged renamed download", new[:-1], False)):
        with open(os.path.join(d, "TesVari_setup(1)"), "wb") as f:
            f.write(data)
        for command in commands:
            run = subprocess.run(["bash", "-c", command.split("    #")[0]], cwd=d, capture_output=True, text=True)
            ok = run.returncode == 0 and run.stdout.strip() == "TesVari_setup(1): OK"
            failed = run.returncode != 0 and "TesVari_setup(1): FAILED" in run.stdout
            check(label + ": " + run.stdout + run.stderr, ok if good else failed)

for name in failures:
    print("FAILED:", name)
sys.exit(1 if failures else 0)
