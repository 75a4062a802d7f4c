"""The texts that tell the user there is nothing (no card, no groups, no members ...) are one
list, resources/strings/nothing.txt: every row of the tables worded so is in it or named below
as something else, each listed id is in every table, and the program shows a listed text only
through NothingText (core/text/nothingtext.h) or as the text of the service's own code."""
import pathlib
import re
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from sourcetext import strip_c_comments  # noqa: E402

STRINGS = ROOT / "resources" / "strings"
LANGUAGES = ("zh_CN", "zh_TW", "en")
PROGRAM_FOLDERS = ("app", "card", "cards", "chat", "company", "core", "groups", "message", "records", "service",
                   "setup", "shell", "work")

# How a table's row says that something is not there, in Simplified Chinese and in English.
ZH_WORDING = re.compile(r"没有|暂无|尚无|尚未|还未|无任何|未找到|找不到|为空|无成员|无此")
EN_WORDING = re.compile(r"\b(?:no|none|nothing)\b|\bnot\b[^.]*\byet\b|\bempty\b", re.I)

# Rows worded so that tell no read's answer that there is nothing, and why.
NOT_NOTHING = {
    453: "the service's code for a user asked for that does not exist",
    469: "a step of the registration the user has not done",
    479: "a refusal of the service",
    493: "the login state",
    505: "the user chose nobody",
    533: "a check of the card being made",
    536: "the user chose no template",
    547: "the user chose no recipient",
    548: "the user chose no card",
    554: "the desktop has no program for the file",
    572: "a check of the form",
    576: "a check of the form",
    581: "a check of the form",
    694: "the local store is missing",
    733: "the service's code for an invitation asked for that does not exist",
    742: "the desktop has no mail program",
    748: "the caption of a No button",
    784: "the user chose no card",
    795: "a check of the form",
    918: "the service's code for an approval asked for that does not exist",
    5003: "a failure's reason",
    5004: "the licence",
    5014: "a failure's reason",
    5030: "an unknown outcome",
    5031: "an unknown outcome",
    5040: "a package to install",
    5041: "a package that did not start",
    5084: "the keyring",
    5085: "the desktop has no browser",
    5086: "the desktop has no file manager",
    5091: "messages the store could not take yet",
    5209: "messages the store could not take yet",
    5220: "files left out of a list that shows some",
    5408: "a blank caption read aloud",
    5432: "cards the user chose not to send",
    5436: "cards the user is to choose",
}

CONSTANT = re.compile(r"\bconstexpr\s+int\s+(\w+)\s*=\s*(\d+)\s*;")
LOADED = re.compile(r"\bLoadResText\(\s*(\d+)\s*\)")
NOTHING_CALL = re.compile(r"\bNothingText\(\s*(\w+)\s*\)")


def read_table(path):
    rows = {}
    for line in path.read_text(encoding="utf-8").split("\n"):
        if line and not line.startswith("#"):
            number, text = line.split("\t", 1)
            rows[int(number)] = text
    return rows


def nothing_ids():
    return set(read_table(STRINGS / "nothing.txt"))


def program_sources():
    for folder in PROGRAM_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                yield path


def misuses(path, text, listed):
    """What in one file shows a listed text other than through NothingText, and NothingText
    calls whose id is not listed."""
    faults = []
    code = strip_c_comments(text)
    where = path.relative_to(ROOT)
    constants = {name: int(value) for name, value in CONSTANT.findall(code)}
    for number in LOADED.findall(code):
        if int(number) in listed:
            faults.append(f"{where}: LoadResText({number}) shows a nothing text")
    for name, value in constants.items():
        # A constant of a listed value is a text id when it is named as one or loaded as one.
        is_text = name.endswith("Text") or re.search(rf"\bLoadResText\(\s*{name}\s*\)", code)
        if value not in listed or not is_text:
            continue
        uses = len(re.findall(rf"\b{name}\b", code)) - 1
        through = len(re.findall(rf"\bNothingText\(\s*{name}\s*\)", code))
        if uses != through:
            faults.append(f"{where}: {name} ({value}) is used other than as NothingText({name})")
    for argument in NOTHING_CALL.findall(code):
        value = int(argument) if argument.isdigit() else constants.get(argument)
        if value not in listed:
            faults.append(f"{where}: NothingText({argument}) is no listed text")
    return faults


class NothingList(unittest.TestCase):
    def test_every_listed_id_is_in_every_table(self):
        listed = nothing_ids()
        self.assertTrue(listed)
        for language in LANGUAGES:
            rows = read_table(STRINGS / f"{language}.txt")
            self.assertEqual(sorted(listed - set(rows)), [], language)

    def test_every_row_worded_as_nothing_is_listed_or_named_as_something_else(self):
        listed = nothing_ids()
        zh = read_table(STRINGS / "zh_CN.txt")
        en = read_table(STRINGS / "en.txt")
        worded = {n for n, t in zh.items() if ZH_WORDING.search(t)}
        worded |= {n for n, t in en.items() if EN_WORDING.search(t)}
        unsorted = sorted(n for n in worded if n not in listed and n not in NOT_NOTHING)
        self.assertEqual(unsorted, [], "rows that say there is nothing: list them in nothing.txt, or name them here")
        self.assertEqual(sorted(listed & set(NOT_NOTHING)), [], "in the list and named as something else")
        self.assertEqual(sorted(set(NOT_NOTHING) - worded), [], "named here but no longer worded so")

    def test_the_program_shows_a_listed_text_only_through_nothing_text(self):
        listed = nothing_ids()
        faults = []
        for path in program_sources():
            faults += misuses(path, path.read_text(encoding="utf-8"), listed)
        self.assertEqual(faults, [])

    def test_the_source_check_finds_each_other_way(self):
        listed = {464}
        path = ROOT / "cards" / "example.cpp"
        cases = {
            "constexpr int kNoCard = 464;\nf(LoadResText(kNoCard));": 1,
            "constexpr int kNoCardText = 464;\nf(Other(kNoCardText));": 1,
            "constexpr int kBlinkMs = 464;\nf(kBlinkMs);": 0,
            "label->setText(LoadResText(464));": 1,
            "constexpr int kNoCardText = 464;\nf(NothingText(kNoCardText));\ng(kNoCardText);": 1,
            "constexpr int kOther = 465;\nf(NothingText(kOther));": 1,
            "constexpr int kNoCard = 464;\nf(NothingText(kNoCard)); // LoadResText(464)": 0,
            "constexpr int kNoCard = 464;\nf(NothingText(kNoCard));\ng(NothingText(kNoCard));": 0,
        }
        for text, faults in cases.items():
            self.assertEqual(len(misuses(path, text, listed)), faults, text)


if __name__ == "__main__":
    unittest.main()
