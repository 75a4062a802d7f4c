# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a shipped file holds a path of the build: the folder of the sources or of the
build. An installed program must look only in its install folders, and a package must not
depend on where it was built.

Usage: check_build_paths.py FILE_OR_FOLDER[,FILE_OR_FOLDER...] PATH [PATH...]
  (exit 1 with one line per file and path found)
"""
import os
import pathlib
import sys


def files(targets):
    for target in targets:
        top = pathlib.Path(target)
        if top.is_dir():
            yield from (p for p in sorted(top.rglob("*")) if p.is_file() and not p.is_symlink())
        else:
            yield top


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    targets = argv[1].split(",")
    paths = {os.path.realpath(p).encode() for p in argv[2:]} | {p.encode() for p in argv[2:]}
    found = 0
    for f in files(targets):
        data = f.read_bytes()
        for path in sorted(paths):
            if path in data:
                print(f"{f}: holds {path.decode()}", file=sys.stderr)
                found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
