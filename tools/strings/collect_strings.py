#!/usr/bin/env python3
"""Builds the Simplified Chinese string tables from the design documents.

Every string-table id that the documents pair with a quoted text is collected
(forms: `string 692 "..."`, `"..." (string 496)`, `(361 "...")`, `"..." (307)`,
rows of tables whose header names a "string id", card texts 10001 and up).
Pairs found only through a bare number next to a text are "weak"; a strong
pair always wins over a weak one. Ids that the documents name without a text,
and the few ids whose texts disagree, are settled in the overrides file.

Usage:
  collect_strings.py --overrides OVERRIDES.tsv --out DIR DOC...
writes DIR/zh_CN.txt (ids below 10001) and DIR/card_zh_CN.txt (10001 and up)
and prints what it decided to stderr. Rows of DIR/zh_CN.txt whose ids lie outside
the ranges collected here (the areas' own blocks, 5000-5999: texts the documents
quote without an id, added by hand) are kept as they stand. Exit status 1 when an id is left with
more than one text and no override.

Outside data: none
"""
import argparse
import collections
import re
import sys

STRONG = [
    re.compile(r'\bstrings? (\d+)(?: of the [a-z\' -]{0,60}?| is)? \(?"([^"]*)"'),
    re.compile(r'"([^"]*)"\)?,? \(?string (\d+)[,;)]'),
    re.compile(r'-> (\d+) "([^"]*)"'),
    re.compile(r'\("([^"]*)", (\d{3,5})\)'),
    re.compile(r'\((\d{3,5}) "([^"]*)"\)'),
]
# Table cells: "| 351, 352, 353 | "用户名：", "设置密码：", "确认密码：" |" pairs them in order.
CELL_LISTS = re.compile(r'\|\s*(\d{3,5}(?:, \d{3,5})*)\s*\|\s*("[^"]*"(?:, "[^"]*")*)\s*\|')
# A number right before a text, unless the text is itself followed by "(id)":
# then the first number is a code and the one in brackets is the id.
WEAK = [
    re.compile(r'(?<![\w.\-(])(\d{2,5}):? "([^"]*)"(?! \((?:string )?\d)'),
    re.compile(r'"([^"]*)" \((\d{2,5})\)'),
]
TABLE_ROW = re.compile(r'^\|\s*(-?\d+)\s*\|\s*(\d+)\s*\|\s*"([^"]*)"')
FIRST_ID, CARD_FIRST_ID, CARD_LAST_ID = 99, 10001, 10199
# The table's own name, language id and language list.
HEADER_IDS = (96, 97, 98)


def in_range(n):
    return FIRST_ID <= n <= 999 or CARD_FIRST_ID <= n <= CARD_LAST_ID


def normalise(text):
    # The documents write line breaks inside texts as \r\n.
    return text.replace('\\r\\n', '\n').replace('\\n', '\n')


def escape(text):
    return text.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n')


def unescape(text):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t', '\\': '\\'}[m.group(1)], text)


def collect(paths):
    found = collections.defaultdict(lambda: collections.defaultdict(list))
    for path in paths:
        with open(path, encoding='utf-8') as f:
            lines = f.read().split('\n')
        in_id_table = False
        for no, line in enumerate(lines, 1):
            in_id_table = line.startswith('|') and (in_id_table or 'string id' in line)
            where = f'{path.rsplit("/", 1)[-1]}:{no}'
            m = TABLE_ROW.match(line)
            if m and in_id_table and in_range(int(m.group(2))):
                found[int(m.group(2))][m.group(3)].append(('strong', where))
            for m in (CELL_LISTS.finditer(line) if in_id_table else ()):
                ids = [int(x) for x in m.group(1).split(', ')]
                texts = re.findall(r'"([^"]*)"', m.group(2))
                if len(ids) == len(texts):
                    for n, t in zip(ids, texts):
                        if in_range(n):
                            found[n][t].append(('strong', where))
            for kind, patterns in (('strong', STRONG), ('weak', WEAK)):
                for rx in patterns:
                    for m in rx.finditer(line):
                        a, b = m.group(1), m.group(2)
                        n, t = (int(a), b) if a.isdigit() else (int(b), a)
                        if in_range(n):
                            k = 'strong' if n >= CARD_FIRST_ID else kind
                            found[n][t].append((k, where))
    return found


def decide(found, overrides, log):
    table, unresolved = {}, []
    for n, texts in found.items():
        if n in overrides:
            continue
        strong = {t for t, ev in texts.items() if any(k == 'strong' for k, _ in ev)}
        pool = set(strong or texts)
        if len(pool) == 1:
            raw = pool.pop()
            table[n] = normalise(raw)
            if not strong:
                log.append(f'weak\t{n}\t{raw!r}\t{texts[raw][0][1]}')
        else:
            unresolved.append((n, {t: [w for _, w in ev] for t, ev in texts.items()}))
    for n, t in overrides.items():
        table[n] = t
        log.append(f'override\t{n}\t{t!r}\t{dict((k, [w for _, w in v]) for k, v in found.get(n, {}).items())}')
    return table, unresolved


def read_overrides(path):
    result = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            n, t = line.split('\t', 1)
            result[int(n)] = unescape(t)
    return result


def kept_rows(path):
    rows = {}
    try:
        with open(path, encoding='utf-8') as f:
            lines = f.read().split('\n')
    except FileNotFoundError:
        return rows
    for line in lines:
        if not line or line.startswith('#'):
            continue
        n, t = line.split('\t', 1)
        n = int(n)
        if not in_range(n) and n not in HEADER_IDS:
            rows[n] = unescape(t)
    return rows


def write_table(path, rows, header):
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('# Generated by tools/strings/collect_strings.py; id<TAB>text\n')
        for n in sorted(header):
            f.write(f'{n}\t{escape(header[n])}\n')
        for n in sorted(rows):
            f.write(f'{n}\t{escape(rows[n])}\n')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--overrides', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('docs', nargs='+')
    args = ap.parse_args()
    log = []
    table, unresolved = decide(collect(args.docs), read_overrides(args.overrides), log)
    for line in log:
        print(line, file=sys.stderr)
    for n, texts in unresolved:
        print(f'UNRESOLVED\t{n}\t{texts}', file=sys.stderr)
    if unresolved:
        return 1
    own = {n: t for n, t in table.items() if n < CARD_FIRST_ID}
    own.update(kept_rows(f'{args.out}/zh_CN.txt'))
    card = {n: t for n, t in table.items() if n >= CARD_FIRST_ID}
    header = {96: '简体中文', 97: '0804', 98: '0804;1004'}
    write_table(f'{args.out}/zh_CN.txt', own, header)
    write_table(f'{args.out}/card_zh_CN.txt', card, {})
    print(f'{len(own)} program texts, {len(card)} card texts', file=sys.stderr)
    return 0


if __name__ == '__main__':
    sys.exit(main())
