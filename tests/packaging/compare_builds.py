# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails unless two builds made the same packages, byte for byte.

Usage: compare_builds.py FOLDER_A FOLDER_B
  Compares every .deb, .dsc and .tar.* of FOLDER_A with the file of the same name in FOLDER_B.
  For a .deb that differs it names the members that differ (content, mode, owner, time) and the
  control fields; diffoscope, where installed, then shows the bytes. Exit 1 on any difference.
"""
import hashlib
import pathlib
import shutil
import subprocess
import sys
import tarfile

PATTERNS = ("*.deb", "*.dsc", "*.tar.*")


def artefacts(folder):
    return sorted({p.name for pattern in PATTERNS for p in pathlib.Path(folder).glob(pattern)})


def members(deb, part):
    """The members of a package's data (--fsys-tarfile) or control (--ctrl-tarfile) archive."""
    with subprocess.Popen(["dpkg-deb", part, str(deb)], stdout=subprocess.PIPE) as proc:
        table = {}
        with tarfile.open(fileobj=proc.stdout, mode="r|*") as tar:
            for m in tar:
                digest = hashlib.sha256(tar.extractfile(m).read()).hexdigest() if m.isfile() else m.linkname
                table[m.name] = (digest, oct(m.mode), m.uid, m.gid, m.mtime)
    if proc.returncode != 0:
        raise RuntimeError(f"dpkg-deb {part} {deb} failed")
    return table


def explain(deb_a, deb_b):
    for part in ("--ctrl-tarfile", "--fsys-tarfile"):
        a, b = members(deb_a, part), members(deb_b, part)
        for name in sorted(a.keys() | b.keys()):
            if a.get(name) != b.get(name):
                print(f"  {name}: {a.get(name, 'missing')} / {b.get(name, 'missing')}", file=sys.stderr)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    first, second = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    names_a, names_b = artefacts(first), artefacts(second)
    if not names_a:
        print(f"{first}: no packages to compare", file=sys.stderr)
        return 1
    differ = sorted(set(names_a) ^ set(names_b))
    for name in differ:
        print(f"{name}: only in {first if name in names_a else second}", file=sys.stderr)
    for name in sorted(set(names_a) & set(names_b)):
        a, b = first / name, second / name
        if a.read_bytes() == b.read_bytes():
            print(f"same: {name} {hashlib.sha256(a.read_bytes()).hexdigest()}")
            continue
        differ.append(name)
        print(f"{name}: differs", file=sys.stderr)
        if name.endswith(".deb"):
            try:
                explain(a, b)
            except (RuntimeError, tarfile.TarError) as e:
                print(f"  cannot read its members: {e}", file=sys.stderr)
            if shutil.which("diffoscope"):
                subprocess.run(["diffoscope", "--no-progress", "--max-report-size", "200000", str(a), str(b)])
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
