# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a compile command carries a folder of the checkout where the compiler cache cannot
make it relative: inside a definition (-DNAME="/path") or an option passed on to the assembler or
preprocessor. The cache's base folder rewrites only paths that stand as arguments of their own,
so such an object would be compiled again by every other checkout.

Usage: check_compile_paths.py COMPILE_COMMANDS_JSON FOLDER[,FOLDER...] [ALLOWED_SOURCE...]
  ALLOWED_SOURCE: a source (relative to the first folder) that may hold them
  (exit 1 with one line per object and option found)
"""
import json
import os
import shlex
import sys


def options_out_of_reach(args):
    """The arguments the base folder leaves as they are: definitions and pass-through options."""
    i = 0
    while i < len(args):
        arg = args[i]
        if arg == "-D" and i + 1 < len(args):
            yield "-D" + args[i + 1]
            i += 1
        elif arg.startswith(("-D", "-Wa,", "-Wp,", "-Xassembler", "-Xpreprocessor")):
            yield arg
        i += 1


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    folders = argv[2].split(",")
    allowed = {os.path.normpath(os.path.join(folders[0], source)) for source in argv[3:]}
    found = 0
    with open(argv[1], encoding="utf-8") as f:
        commands = json.load(f)
    for entry in commands:
        source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if source in allowed:
            continue
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        for option in options_out_of_reach(args):
            for folder in folders:
                if folder in option:
                    print(f"{entry.get('output', source)}: {option}", file=sys.stderr)
                    found += 1
                    break
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
