#!/usr/bin/env python3
"""Writes resources/db/intlmobile.sql, the rows of the dialling-code store intlmobile.db.

Where every column comes from (all Debian packages, read at tool time only):
- tblcountry.fsIntCode: the country calling code of each region in libphonenumber's metadata
  (python3-phonenumbers); one row per calling code, fsHeadCode empty.
- tblcountry.fsRule: items "P,L" (prefix P, national length L) read from the regions' mobile
  number patterns and possible lengths; where a pattern gives no exact prefixes, length-only
  items ",L"; a calling code without mobile lengths gets no row (any digits are accepted).
  The items are a superset of the patterns, so no number libphonenumber calls a valid mobile
  is refused. Code 52 drops a leading "1" and code 54 a leading "9" before the check, so
  their items are written for the number without it.
- tblcountry.fsTrunkCode: the regions' national_prefix values, left out where a mobile
  number could itself begin with one.
- tblcountry.fnAreaCode and tblareacode: only code 54, whose mobile numbers carry an area
  code and a "15" after it; the area codes are the alternatives of the area-code group in
  its national_prefix_for_parsing.
- tblcountryname.fsName: the region's name in iso-codes (iso_3166-1.json) for fnLang 1, and
  its zh_CN (0), zh_TW (2) and ko (3) translations; a region iso-codes does not list takes
  its name from NAMES below.
- tblcountryname.fsAllPinHZ: the pinyin of the Chinese name (Unihan kMandarin readings of
  Debian's unicode-data, tones removed) for fnLang 0 and 2, the English name otherwise.

Run from the source root: tools/intlmobile/make_intlmobile_sql.py > resources/db/intlmobile.sql

Outside data: python3-phonenumbers, iso-codes, unicode-data
"""
import bz2
import gettext
import json
import re
import sys
import unicodedata

try:
    import re._parser as sre_parse
    import re._constants as sre_constants
except ImportError:  # Python before 3.11
    import sre_parse
    import sre_constants

import phonenumbers
from phonenumbers import PhoneMetadata

ISO_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
LOCALE_DIR = "/usr/share/locale"
UNIHAN = "/usr/share/unicode/Unihan_Readings.txt.bz2"
PREFIX_DEPTH = 3          # digits of prefix read from a pattern
LEADING_DIGIT = {"52": "1", "54": "9"}   # removed by the check before the rules apply
AREA_CODE_COUNTRY = "54"
AREA_NUMBER_LENGTH = 10   # area code and subscriber number of code 54, without the "9"

# Regions libphonenumber knows and iso-codes does not: English, zh_CN, zh_TW, ko.
NAMES = {
    "AC": ("Ascension Island", "阿森松岛", "阿森松島", "어센션 섬"),
    "TA": ("Tristan da Cunha", "特里斯坦-达库尼亚", "特里斯坦-達庫尼亞", "트리스탄다쿠냐"),
    "XK": ("Kosovo", "科索沃", "科索沃", "코소보"),
}


class PatternTooComplex(Exception):
    pass


def width(items):
    lo = hi = 0
    for op, av in items:
        if op in (sre_constants.LITERAL, sre_constants.IN, sre_constants.ANY):
            lo, hi = lo + 1, hi + 1
        elif op is sre_constants.SUBPATTERN:
            a, b = width(list(av[-1]))
            lo, hi = lo + a, hi + b
        elif op is sre_constants.BRANCH:
            ws = [width(list(s)) for s in av[1]]
            lo, hi = lo + min(w[0] for w in ws), hi + max(w[1] for w in ws)
        elif op in (sre_constants.MAX_REPEAT, sre_constants.MIN_REPEAT):
            rlo, rhi, sub = av
            if rhi == sre_constants.MAXREPEAT:
                raise PatternTooComplex("unbounded repeat")
            a, b = width(list(sub))
            lo, hi = lo + rlo * a, hi + rhi * b
        else:
            raise PatternTooComplex(str(op))
    return lo, hi


def class_digits(av):
    """The digits a character class matches, or None when it is more than a few digits."""
    digits = set()
    for op, v in av:
        if op is sre_constants.LITERAL:
            digits.add(chr(v))
        elif op is sre_constants.RANGE:
            digits.update(chr(c) for c in range(v[0], v[1] + 1))
        elif op is sre_constants.CATEGORY:
            return None
        else:
            raise PatternTooComplex(str(op))
    if not digits <= set("0123456789"):
        raise PatternTooComplex("non-digit class")
    return None if len(digits) == 10 else sorted(digits)


def expand(items, depth):
    """(prefix, shortest, longest) triples covering every match of the item sequence."""
    if not items:
        return [("", 0, 0)]
    if depth == 0:
        lo, hi = width(items)
        return [("", lo, hi)]
    (op, av), rest = items[0], items[1:]
    heads = None
    if op is sre_constants.LITERAL:
        heads = [chr(av)]
    elif op is sre_constants.IN:
        heads = class_digits(av)
    elif op is sre_constants.SUBPATTERN:
        return expand(list(av[-1]) + rest, depth)
    elif op is sre_constants.BRANCH:
        return [t for sub in av[1] for t in expand(list(sub) + rest, depth)]
    elif op in (sre_constants.MAX_REPEAT, sre_constants.MIN_REPEAT):
        rlo, rhi, sub = av
        if rhi == sre_constants.MAXREPEAT:
            raise PatternTooComplex("unbounded repeat")
        if rhi - rlo > 4:
            lo, hi = width(items)
            return [("", lo, hi)]
        return [t for n in range(rlo, rhi + 1) for t in expand(list(sub) * n + rest, depth)]
    if heads is None:
        lo, hi = width(items)
        return [("", lo, hi)]
    out = []
    for h in heads:
        for p, lo, hi in expand(rest, depth - 1):
            out.append((h + p, lo + 1, hi + 1))
    return out


def mobile_items(meta, code):
    """Rule items of one region, or None when it has no mobile lengths."""
    desc = meta.mobile
    lengths = [n for n in (desc.possible_length or ()) if n > 0] if desc else []
    if not desc or not lengths or not desc.national_number_pattern:
        return None
    try:
        triples = expand(list(sre_parse.parse(desc.national_number_pattern)), PREFIX_DEPTH)
    except PatternTooComplex:
        triples = [("", min(lengths), max(lengths))]
    lead = LEADING_DIGIT.get(code)
    items = set()
    for prefix, lo, hi in triples:
        for n in lengths:
            if not lo <= n <= hi:
                continue
            if lead and prefix.startswith(lead):
                items.add((prefix[1:], n - 1))
            elif lead and prefix == "":
                items.add(("", n - 1))
                items.add(("", n))
            else:
                items.add((prefix, n))
    return items


def trunk_prefixes(metas, items):
    prefixes = sorted({m.national_prefix for m in metas if m.national_prefix}, key=lambda p: (len(p), p))
    for t in prefixes:
        if any(p.startswith(t) or t.startswith(p) for p, _ in items):
            return []
    return prefixes


def area_codes(meta):
    """The alternatives of the first group of national_prefix_for_parsing."""
    parsed = sre_parse.parse(meta.national_prefix_for_parsing)

    def strings(items):
        if not items:
            return [""]
        (op, av), rest = items[0], items[1:]
        if op is sre_constants.LITERAL:
            heads = [chr(av)]
        elif op is sre_constants.IN:
            heads = class_digits(av) or list("0123456789")
        elif op is sre_constants.SUBPATTERN:
            return strings(list(av[-1]) + rest)
        elif op is sre_constants.BRANCH:
            return [s for sub in av[1] for s in strings(list(sub) + rest)]
        elif op in (sre_constants.MAX_REPEAT, sre_constants.MIN_REPEAT):
            rlo, rhi, sub = av
            return [s for n in range(rlo, rhi + 1) for s in strings(list(sub) * n + rest)]
        else:
            raise PatternTooComplex(str(op))
        tails = strings(rest)
        return [h + t for h in heads for t in tails]

    def find_group(items):
        for op, av in items:
            if op is sre_constants.SUBPATTERN and av[0] == 1:
                return list(av[-1])
            subs = []
            if op is sre_constants.SUBPATTERN:
                subs = [list(av[-1])]
            elif op is sre_constants.BRANCH:
                subs = [list(s) for s in av[1]]
            elif op in (sre_constants.MAX_REPEAT, sre_constants.MIN_REPEAT):
                subs = [list(av[2])]
            for s in subs:
                found = find_group(s)
                if found is not None:
                    return found
        return None

    return sorted(set(strings(find_group(list(parsed)))))


def mandarin_readings():
    readings = {}
    with bz2.open(UNIHAN, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or "\tkMandarin\t" not in line:
                continue
            cp, _, value = line.rstrip("\n").split("\t")
            plain = unicodedata.normalize("NFD", value.split()[0])
            plain = "".join(c for c in plain if not unicodedata.combining(c)).replace("ü", "v")
            readings[chr(int(cp[2:], 16))] = plain.lower()
    return readings


def pinyin(name, readings):
    return "".join(readings.get(c, c if c.isascii() and c.isalnum() else "") for c in name)


def region_names():
    with open(ISO_JSON, encoding="utf-8") as f:
        english = {e["alpha_2"]: e["name"] for e in json.load(f)["3166-1"]}
    tr = {lang: gettext.translation("iso_3166-1", LOCALE_DIR, languages=[lang])
          for lang in ("zh_CN", "zh_TW", "ko")}
    names = {}
    for region, name in english.items():
        names[region] = (name, tr["zh_CN"].gettext(name), tr["zh_TW"].gettext(name), tr["ko"].gettext(name))
    names.update(NAMES)
    return names


def quote(text):
    return "'" + text.replace("'", "''") + "'"


def main():
    regions = sorted(phonenumbers.SUPPORTED_REGIONS)
    by_code = {}
    for region in regions:
        meta = PhoneMetadata.metadata_for_region(region)
        by_code.setdefault(str(meta.country_code), []).append(meta)

    names = region_names()
    readings = mandarin_readings()
    out = sys.stdout
    out.write("-- Generated by tools/intlmobile/make_intlmobile_sql.py from libphonenumber %s\n"
              "-- metadata, iso-codes and Unihan; do not edit by hand.\n" % phonenumbers.__version__)
    out.write("PRAGMA user_version = 1;\nBEGIN TRANSACTION;\n")
    out.write("CREATE TABLE tblcountry (fsIntCode TEXT NOT NULL, fsHeadCode TEXT NOT NULL DEFAULT '',"
              " fsRule TEXT NOT NULL, fnAreaCode INTEGER NOT NULL DEFAULT 0, fsTrunkCode TEXT NOT NULL DEFAULT '');\n")
    out.write("CREATE TABLE tblcountryname (fsName TEXT NOT NULL, fsIntCode TEXT NOT NULL,"
              " fsHeadCode TEXT NOT NULL DEFAULT '', fsAllPinHZ TEXT NOT NULL, fnLang INTEGER NOT NULL);\n")
    out.write("CREATE TABLE tblareacode (fsIntCode TEXT NOT NULL, fsHeadCode TEXT NOT NULL DEFAULT '',"
              " fsAreaCode TEXT NOT NULL);\n")
    out.write("CREATE INDEX tblcountry_code ON tblcountry (fsIntCode, fsHeadCode);\n")
    out.write("CREATE INDEX tblcountryname_lang ON tblcountryname (fnLang, fsAllPinHZ);\n")
    out.write("CREATE INDEX tblareacode_code ON tblareacode (fsIntCode, fsHeadCode);\n")

    for code in sorted(by_code, key=int):
        metas = by_code[code]
        if code == AREA_CODE_COUNTRY:
            areas = area_codes(metas[0])
            lengths = sorted({len(a) for a in areas})
            rule = ";".join(["%d:,%d" % (a, AREA_NUMBER_LENGTH - a) for a in lengths]
                            + [",%d" % AREA_NUMBER_LENGTH])
            trunk = ",".join(sorted({m.national_prefix for m in metas if m.national_prefix}))
            out.write("INSERT INTO tblcountry VALUES (%s, '', %s, 1, %s);\n" % (quote(code), quote(rule), quote(trunk)))
            for a in [""] + areas:
                out.write("INSERT INTO tblareacode VALUES (%s, '', %s);\n" % (quote(code), quote(a)))
            continue
        per_region = [mobile_items(m, code) for m in metas]
        if any(items is None for items in per_region) and all(items is None for items in per_region):
            continue
        items = set().union(*(i for i in per_region if i))
        if not items:
            continue
        rule = ";".join("%s,%d" % (p, n) for p, n in sorted(items, key=lambda t: (t[1], t[0])))
        trunk = ",".join(trunk_prefixes(metas, items))
        out.write("INSERT INTO tblcountry VALUES (%s, '', %s, 0, %s);\n" % (quote(code), quote(rule), quote(trunk)))

    for region in regions:
        code = str(PhoneMetadata.metadata_for_region(region).country_code)
        english, zh_cn, zh_tw, ko = names[region]
        for lang, name, romanised in ((0, zh_cn, pinyin(zh_cn, readings)), (1, english, english),
                                      (2, zh_tw, pinyin(zh_tw, readings)), (3, ko, english)):
            out.write("INSERT INTO tblcountryname VALUES (%s, %s, '', %s, %d);\n"
                      % (quote(name), quote(code), quote(romanised), lang))
    out.write("COMMIT;\n")


if __name__ == "__main__":
    main()
