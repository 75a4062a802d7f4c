#!/usr/bin/env python3
"""Writes the chat's emoji dictionary (resources/emoji/emoji.xml) from Debian's unicode-data.

The set is the emoji of the first phone emoji sets as Unicode 6.0/6.1 encoded them: every code
point with the Emoji property, of Unicode 6.1 or older, that has emoji presentation by default
or a phone-vendor mapping in EmojiSources.txt, and the 21 two-character sequences of that file
(11 keycaps, 10 flags). Digits, "#" and lone regional indicators are no keys of their own.

The five sheets of the emoji panel are people, objects, nature, places and symbols. Each key
goes to a sheet by its emoji-test.txt subgroup (a few keys by name, to fit the sheets' sizes);
inside a sheet the keys follow emoji-test.txt, except for the keys pinned at a sheet's head or
tail. The sheet counts and the pinned keys are fixed: the panel's pictures are laid out by them.

Usage: make_emoji_keys.py [--unicode DIR] [--output FILE]   (default: print to stdout)

Outside data: unicode-data
"""
import argparse
import os
import sys

UNICODE_DIR = "/usr/share/unicode"

# (name in the dictionary, number of keys, keys pinned at the head, keys pinned at the tail)
CATEGORIES = [
    ("emoticons", 185, ["1f600", "1f601", "1f602"], ["2728", "2764"]),
    ("dingbats", 233, ["1f38d", "1f49d", "1f38e"], ["270f", "2712"]),
    ("enclosed characters", 116, ["1f436", "1f437", "1f438"], ["2744", "2b50"]),
    ("transport and map symbols", 100, ["1f3e0", "1f3e1", "1f3e2"],
     ["1f1e8_1f1f3", "1f1e9_1f1ea", "1f1ea_1f1f8", "1f1eb_1f1f7", "1f1ec_1f1e7",
      "1f1ee_1f1f9", "1f1ef_1f1f5", "1f1f0_1f1f7", "1f1f7_1f1fa", "1f1fa_1f1f8"]),
    ("uncategorized", 208,
     ["0030_20e3", "0031_20e3", "0032_20e3", "0033_20e3", "0034_20e3", "0035_20e3",
      "0036_20e3", "0037_20e3", "0038_20e3", "0039_20e3", "1f51f", "1f522", "0023_20e3"],
     ["3297", "3299"]),
]

# Sheet (index into CATEGORIES) of each emoji-test.txt group, and of the subgroups that go
# elsewhere than their group.
GROUP_SHEET = {
    "Smileys & Emotion": 0, "People & Body": 0, "Activities": 1, "Objects": 1, "Food & Drink": 1,
    "Animals & Nature": 2, "Travel & Places": 3, "Flags": 3, "Symbols": 4,
}
SUBGROUP_SHEET = {
    "sport": 0, "award-medal": 0, "arts & crafts": 0,
    "sky & weather": 2, "place-geographic": 2,
    "time": 4,
}
KEY_SHEET = {
    "2728": 0,   # sparkles: the last but one of the faces
    "1f484": 0,  # lipstick, beside the kiss mark
    "1f49d": 1,  # heart with ribbon: a gift, the second object
    "1f5ff": 3,  # moai: a landmark
    "1f3e7": 3,  # ATM
}
# Three Unicode 6.1 faces left out: near twins of faces kept, and the sheets hold 821 singles.
LEFT_OUT = {0x1F611, 0x1F615, 0x1F62F}

MAX_AGE = (6, 1)


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_range(text):
    first, _, last = text.partition("..")
    return range(int(first, 16), int(last or first, 16) + 1)


def load(unicode_dir):
    emoji, presentation, age = set(), set(), {}
    for fields in data_lines(os.path.join(unicode_dir, "emoji", "emoji-data.txt")):
        if fields[1] == "Emoji":
            emoji.update(code_range(fields[0]))
        elif fields[1] == "Emoji_Presentation":
            presentation.update(code_range(fields[0]))
    for fields in data_lines(os.path.join(unicode_dir, "DerivedAge.txt")):
        version = tuple(int(x) for x in fields[1].split("."))
        for cp in code_range(fields[0]):
            age[cp] = version
    singles, pairs = set(), []
    for fields in data_lines(os.path.join(unicode_dir, "EmojiSources.txt")):
        cps = [int(x, 16) for x in fields[0].split()]
        if len(cps) == 1:
            singles.add(cps[0])
        else:
            pairs.append(cps)
    order, sheet_of_test = {}, {}
    group = subgroup = None
    with open(os.path.join(unicode_dir, "emoji", "emoji-test.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("# group:"):
                group = line[len("# group:"):].strip()
            elif line.startswith("# subgroup:"):
                subgroup = line[len("# subgroup:"):].strip()
            elif line.strip() and not line.startswith("#"):
                cps = tuple(int(x, 16) for x in line.split(";")[0].split() if x.upper() != "FE0F")
                if cps not in order:
                    order[cps] = len(order)
                    sheet_of_test[cps] = SUBGROUP_SHEET.get(subgroup, GROUP_SHEET.get(group))
    return emoji, presentation, age, singles, pairs, order, sheet_of_test


def key_of(cps):
    return "_".join("%04x" % cp for cp in cps)


def build(unicode_dir):
    emoji, presentation, age, sourced, pairs, order, sheet_of_test = load(unicode_dir)
    chosen = [(cp,) for cp in emoji
              if age.get(cp, (99,)) <= MAX_AGE and (cp in presentation or cp in sourced)
              and cp > 0x7F and not 0x1F1E6 <= cp <= 0x1F1FF and cp not in LEFT_OUT]
    chosen += [tuple(p) for p in pairs]
    sheets = [[] for _ in CATEGORIES]
    for cps in sorted(chosen, key=lambda c: order[c]):
        key = key_of(cps)
        sheets[KEY_SHEET.get(key, sheet_of_test[cps])].append(key)
    tables = []
    for (name, count, head, tail), keys in zip(CATEGORIES, sheets):
        pinned = set(head) | set(tail)
        missing = pinned - set(keys)
        if missing:
            sys.exit(f"{name}: pinned keys not in the sheet: {sorted(missing)}")
        keys = head + [k for k in keys if k not in pinned] + tail
        if len(keys) != count:
            sys.exit(f"{name}: {len(keys)} keys, the sheet holds {count}")
        tables.append((name, keys))
    return tables


def to_xml(tables):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<array>"]
    for name, keys in tables:
        lines += ["\t<dict>", f"\t\t<key>{name}</key>", "\t\t<array>"]
        lines += [f"\t\t\t<e>{key}</e>" for key in keys]
        lines += ["\t\t</array>", "\t</dict>"]
    lines += ["</array>", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unicode", default=UNICODE_DIR, help="folder of the Unicode data files")
    parser.add_argument("--output", help="file to write (default: standard output)")
    args = parser.parse_args()
    xml = to_xml(build(args.unicode))
    if args.output:
        with open(args.output, "w", encoding="utf-8", newline="\n") as f:
            f.write(xml)
    else:
        sys.stdout.write(xml)


if __name__ == "__main__":
    main()
