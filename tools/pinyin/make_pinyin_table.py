#!/usr/bin/env python3
"""Writes core/base/pinyintable.inc: for every pinyin syllable read among the level-1
characters of GB2312 (which that standard orders by pinyin), the syllable and the code of
the first such character, as (first byte * 256 + second byte) - 65536, in the standard's
pinyin order (so the codes ascend; ü, written v, is filed right after u).

Readings come from the Unihan database of Debian's unicode-data package: kMandarin alone
misses readings by which GB2312 files a few characters (佛 under "fo", 勒 under "le"), so
the dictionary readings of kXHC1983 and kTGHZ2013 are taken as well. The characters of
each GB2312 code come from glibc's iconv.

With --readings it writes core/base/pinyinreadings.inc instead: one reading for every
ideograph the Unihan readings cover (the characters outside GB2312's level 1 have no group):
the first of kMandarin, else of kXHC1983, kTGHZ2013, kHanyuPinyin. Run from the source root:
    tools/pinyin/make_pinyin_table.py [Unihan_Readings.txt.bz2] > core/base/pinyintable.inc
    tools/pinyin/make_pinyin_table.py --readings [Unihan_Readings.txt.bz2] > core/base/pinyinreadings.inc

Outside data: unicode-data
"""
import bz2
import subprocess
import sys
import unicodedata

UNIHAN = "/usr/share/unicode/Unihan_Readings.txt.bz2"


def level1_codes():
    """GB2312 level 1: rows 0xB0 to 0xD7, cells 0xA1 to 0xFE; row 0xD7 ends at 0xF9."""
    for first in range(0xB0, 0xD8):
        last = 0xF9 if first == 0xD7 else 0xFE
        for second in range(0xA1, last + 1):
            yield first, second


def characters(codes):
    raw = b"".join(bytes(code) for code in codes)
    text = subprocess.run(["iconv", "-f", "GB2312", "-t", "UTF-8"], input=raw,
                          capture_output=True, check=True).stdout.decode("utf-8")
    if len(text) != len(codes):
        sys.exit("iconv did not give one character per GB2312 code")
    return text


READING_FIELDS = ("kMandarin", "kXHC1983", "kTGHZ2013")


def mandarin_readings(path):
    """Each character's syllables, kMandarin's first; the dictionary fields give
    "page.position:reading" entries."""
    fields = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in READING_FIELDS:
                fields.setdefault(chr(int(parts[0][2:], 16)), {})[parts[1]] = parts[2].split()
    readings = {}
    for ch, by_field in fields.items():
        names = []
        for field in READING_FIELDS:
            for entry in by_field.get(field, []):
                name = syllable(entry.rpartition(":")[2])
                if name not in names:
                    names.append(name)
        readings[ch] = names
    return readings


def syllable(reading):
    """"lǜ" -> "lv": tone marks dropped, ü written v."""
    out = []
    for ch in unicodedata.normalize("NFD", reading.lower()):
        if ch == "\u0308":  # the diaeresis of ü
            out[-1] = "v"
        elif not unicodedata.combining(ch):
            out.append(ch)
    return "".join(out)


def collation_key(name):
    """GB2312's pinyin order files ü right after u: lu, lv, luan, lve, lun."""
    return (name.replace("v", "u"), name)


def first_of_each_syllable(chars, readings):
    """Each level-1 character is filed under one of its readings, in pinyin order, but its
    first listed reading is not always that one, and a few readings name no group at all
    (a character filed under another syllable). So we choose a reading per character (or
    none) such that the chosen readings never go back in pinyin order and as many
    characters as possible take part; among those choices, the one with the fewest groups
    (a character at the end of a group that can also be read as the next syllable, like 剖
    at the end of "po", stays in its group), then the most first readings. Each syllable's
    group starts at its first character in that choice."""
    syllables = sorted({r for ch in chars for r in readings.get(ch, [])}, key=collation_key)
    rank = {name: i for i, name in enumerate(syllables)}
    # Scores: characters taken first, then fewer groups, then more first readings.
    taken, group, first_reading = 10**7, 10**4, 1
    # best[k]: the best chain so far that ends with syllable k, as (score, node), or None;
    # a node is (character index, syllable, previous node).
    best = [None] * len(syllables)
    for index, ch in enumerate(chars):
        updates = []
        below = (0, None)  # the best chain ending before the syllable in hand (or none)
        below_upto = 0
        for order, reading in sorted((rank[r], r) for r in set(readings.get(ch, []))):
            while below_upto < order:
                if best[below_upto] is not None and best[below_upto][0] > below[0]:
                    below = best[below_upto]
                below_upto += 1
            gain = taken + (first_reading if reading == readings[ch][0] else 0)
            score, previous = below[0] + gain - group, below[1]
            if best[order] is not None and best[order][0] + gain > score:
                score, previous = best[order][0] + gain, best[order][1]
            updates.append((order, score, (index, reading, previous)))
        for order, score, node in updates:
            if best[order] is None or score > best[order][0]:
                best[order] = (score, node)
    node = max((b for b in best if b is not None), key=lambda b: b[0])[1]
    chain = []
    while node is not None:
        chain.append(node[:2])
        node = node[2]
    chain.reverse()
    first = {}
    for index, name in chain:
        first.setdefault(name, index)
    return sorted(((name, index) for name, index in first.items()), key=lambda e: e[1])


CHARACTER_FIELDS = ("kMandarin", "kXHC1983", "kTGHZ2013", "kHanyuPinyin")
SYLLABLE_BITS = 10


def character_readings(path):
    """Each code point's one reading, by the order of CHARACTER_FIELDS."""
    fields = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in CHARACTER_FIELDS:
                fields.setdefault(int(parts[0][2:], 16), {})[parts[1]] = parts[2].split()
    readings = {}
    for code, by_field in fields.items():
        field = next(name for name in CHARACTER_FIELDS if name in by_field)
        # The dictionary fields give "page.position:reading1,reading2".
        readings[code] = syllable(by_field[field][0].rpartition(":")[2].split(",")[0])
    return readings


def write_readings(path):
    readings = character_readings(path)
    syllables = sorted(set(readings.values()))
    if len(syllables) >= 1 << SYLLABLE_BITS:
        sys.exit("too many syllables for the packed entries")
    index = {name: i for i, name in enumerate(syllables)}
    print("// Generated by tools/pinyin/make_pinyin_table.py --readings from the Unihan readings")
    print("// (kMandarin, else kXHC1983, kTGHZ2013, kHanyuPinyin); do not edit. One reading per")
    print(f"// ideograph: the syllables, then (code point << {SYLLABLE_BITS}) | syllable index, ascending.")
    print("constexpr const char* kReadingSyllables[] = {")
    for start in range(0, len(syllables), 10):
        print(" ".join(f'"{name}",' for name in syllables[start:start + 10]))
    print("};")
    print("constexpr std::uint32_t kCharacterReadings[] = {")
    entries = [(code << SYLLABLE_BITS) | index[readings[code]] for code in sorted(readings)]
    for start in range(0, len(entries), 8):
        print(" ".join(f"0x{e:08x}," for e in entries[start:start + 8]))
    print("};")
    print(f"{len(entries)} characters, {len(syllables)} syllables", file=sys.stderr)


def main():
    args = sys.argv[1:]
    if args[:1] == ["--readings"]:
        write_readings(args[1] if len(args) > 1 else UNIHAN)
        return
    path = args[0] if args else UNIHAN
    codes = list(level1_codes())
    chars = characters(codes)
    readings = mandarin_readings(path)

    table = first_of_each_syllable(chars, readings)
    codes_of = [(first * 256 + second) - 65536 for first, second in codes]
    table = [(name, codes_of[index]) for name, index in table]

    print("// Generated by tools/pinyin/make_pinyin_table.py from the Unihan readings (kMandarin,")
    print("// kXHC1983, kTGHZ2013) and the GB2312 order; do not edit. Syllable and code of the")
    print("// first level-1 character with that reading, as (first byte * 256 + second byte) - 65536.")
    for name, code in table:
        print(f'{{"{name}", {code}}},')
    print(f"{len(table)} syllables", file=sys.stderr)


if __name__ == "__main__":
    main()
