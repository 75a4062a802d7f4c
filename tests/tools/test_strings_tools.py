"""The string-table generators: a run keeps the rows written by hand, and the Traditional
Chinese tables come out of the Simplified ones exactly as they are committed."""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "common"))
from needtool import need_tool  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOLS = ROOT / 'tools' / 'strings'
STRINGS = ROOT / 'resources' / 'strings'


def read_table(path):
    rows = {}
    for line in path.read_text(encoding='utf-8').split('\n'):
        if line and not line.startswith('#'):
            n, t = line.split('\t', 1)
            rows[int(n)] = t
    return rows


class CollectStrings(unittest.TestCase):
    def run_collect(self, doc, table):
        with tempfile.TemporaryDirectory() as d:
            d = pathlib.Path(d)
            (d / 'doc.md').write_text(doc, encoding='utf-8')
            (d / 'overrides.tsv').write_text('# none\n', encoding='utf-8')
            (d / 'out').mkdir()
            if table is not None:
                (d / 'out' / 'zh_CN.txt').write_text(table, encoding='utf-8')
            subprocess.run([sys.executable, str(TOOLS / 'collect_strings.py'), '--overrides',
                            str(d / 'overrides.tsv'), '--out', str(d / 'out'), str(d / 'doc.md')],
                           check=True, capture_output=True)
            return read_table(d / 'out' / 'zh_CN.txt')

    def test_rows_of_the_area_blocks_are_kept_and_collected_rows_are_made_anew(self):
        doc = 'Menu items `mnusettings` (string 360 "设置"), `mnumodypwd` (361 "修改密码").\n'
        table = ('# old\n96\t简体中文\n200\t旧的文字\n5001\t第一行\\n第二行\n'
                 '5480\t带\\t制表符\n')
        rows = self.run_collect(doc, table)
        self.assertEqual(rows[360], '设置')
        self.assertEqual(rows[361], '修改密码')
        self.assertEqual(rows[5001], '第一行\\n第二行')
        self.assertEqual(rows[5480], '带\\t制表符')
        self.assertNotIn(200, rows)  # an id the documents no longer pair with a text is gone
        self.assertEqual(rows[96], '简体中文')

    def test_a_first_run_without_a_table_writes_the_collected_rows(self):
        rows = self.run_collect('string 692 "数据库不存在"\n', None)
        self.assertEqual(rows[692], '数据库不存在')


class ConvertZhTw(unittest.TestCase):
    def setUp(self):
        need_tool(self, "opencc")

    def test_the_committed_traditional_tables_are_what_the_converter_makes(self):
        with tempfile.TemporaryDirectory() as d:
            d = pathlib.Path(d)
            for name in ('zh_CN.txt', 'card_zh_CN.txt'):
                shutil.copy(STRINGS / name, d / name)
            subprocess.run([sys.executable, str(TOOLS / 'convert_zh_TW.py'), str(d)], check=True)
            for name in ('zh_TW.txt', 'card_zh_TW.txt'):
                made, committed = read_table(d / name), read_table(STRINGS / name)
                differing = sorted(n for n in committed if made.get(n) != committed[n])
                self.assertEqual(differing, [], f'{name}: put reviewed texts in zh_TW_overrides.tsv')
                self.assertEqual(sorted(made), sorted(committed), name)


if __name__ == '__main__':
    unittest.main()
