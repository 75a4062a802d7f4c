"""The tree's own checks: scripts/format formats exactly what scripts/format-check checks,
scripts/docs-names-check finds each name the documents give that the tree no longer has,
scripts/rowplaces-check holds the list of places that make rows from outside data and their
benchmarks together, scripts/selfretry-check the list of loops that try again by themselves and
their table test, scripts/unity-clashes the names two sources of one target both define, and
scripts/test-only-code tells the program's functions that only tests
call. Each fails loudly when
its tool is missing or its input cannot be read, never passing a tree it could not check."""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPTS = ROOT / "scripts"


def path_without(*tools):
    """A PATH folder holding every command the scripts use except the tools named."""
    folder = tempfile.mkdtemp()
    for tool in ("bash", "sh", "env", "git", "grep", "sed", "sort", "xargs", "nproc", "diff", "dirname",
                 "cat", "tail", "head", "python3", "clang-format", "ctags", "mktemp", "rm", "tr"):
        found = shutil.which(tool)
        if found and tool not in tools:
            os.symlink(found, os.path.join(folder, tool))
    return folder


def git(repo, *args):
    return subprocess.run(["git", "-C", str(repo), *args], check=True, capture_output=True,
                          text=True).stdout


# Two members whose trailing comments clang-format aligns, as a record of the tree keeps them.
RECORD = """struct tagRecord {
    int count = 0;    // in
    QString name;     // out
};
"""


class FormatRecipe(unittest.TestCase):
    """A scratch repository with the scripts, the style and a reformat commit as its base."""

    def setUp(self):
        # The recipe and the check are the tree's own tools: scripts/install-deps installs both.
        for tool in ("clang-format", "git"):
            self.assertTrue(shutil.which(tool), f"{tool} is missing: scripts/install-deps installs it")
        self.dir = tempfile.TemporaryDirectory()
        self.repo = pathlib.Path(self.dir.name)
        git(self.repo, "init", "-q")
        git(self.repo, "config", "user.email", "dev@example.com")
        git(self.repo, "config", "user.name", "dev")
        (self.repo / "scripts").mkdir()
        for name in ("format", "format-check", "format-files"):
            shutil.copy2(SCRIPTS / name, self.repo / "scripts" / name)
        shutil.copy2(ROOT / ".clang-format", self.repo / ".clang-format")
        self.write("record.h", RECORD)
        self.write("other.cpp", "int Other()\n{\n    return 1;\n}\n")
        subprocess.run(["clang-format", "-i", "record.h", "other.cpp"], cwd=self.repo, check=True)
        git(self.repo, "add", "-A")
        git(self.repo, "commit", "-q", "-m", "Reformat the whole tree")
        base = git(self.repo, "rev-parse", "HEAD").strip()
        self.write(".git-blame-ignore-revs", f"# The reformat\n{base}\n")
        git(self.repo, "add", "-A")
        git(self.repo, "commit", "-q", "-m", "List the reformat")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        (self.repo / name).write_text(text, encoding="utf-8")

    def read(self, name):
        return (self.repo / name).read_text(encoding="utf-8")

    def run_script(self, name, *args, env=None):
        return subprocess.run([str(self.repo / "scripts" / name), *args], cwd=self.repo,
                              capture_output=True, text=True, env=env)

    def formatted(self, name):
        return subprocess.run(["clang-format", name], cwd=self.repo, check=True, capture_output=True,
                              text=True).stdout

    def test_a_longer_trailing_comment_realigns_the_line_below_and_the_recipe_formats_it(self):
        clean = self.read("record.h")
        self.write("record.h", clean.replace("// in", "// in: how many rows the list shows", 1)
                   .replace("int count = 0;", "int visibleCount = 0;"))
        self.assertNotEqual(self.formatted("record.h").splitlines()[2], self.read("record.h").splitlines()[2],
                            "the unchanged line must need realigning, or this case shows nothing")
        self.assertEqual(self.run_script("format-check").returncode, 1)

        result = self.run_script("format")
        self.assertEqual(result.returncode, 0, result.stderr)

        check = self.run_script("format-check")
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertIn("int visibleCount = 0;", self.read("record.h"))

    def test_committed_changes_and_new_files_are_listed_and_formatted_alike(self):
        self.write("record.h", self.read("record.h").replace("int count = 0;", "int rowCount = 0;"))
        git(self.repo, "commit", "-q", "-am", "Rename")
        self.write("fresh.cpp", "int  Fresh( ) { return 2; }\n")
        self.write("notes.txt", "not C++\n")
        listed = self.run_script("format-files").stdout.split()
        self.assertEqual(listed, ["fresh.cpp", "record.h"])
        self.assertEqual(self.run_script("format-check").returncode, 1)
        self.run_script("format")
        self.assertEqual(self.run_script("format-check").returncode, 0)
        self.assertEqual(self.read("fresh.cpp"), self.formatted("fresh.cpp"))

    def test_paths_limit_the_recipe_to_those_files(self):
        self.write("record.h", self.read("record.h").replace("int count = 0;", "int rowCount = 0;"))
        self.write("other.cpp", "int  Other( ) { return 1; }\n")
        self.run_script("format", "other.cpp")
        self.assertEqual(self.read("other.cpp"), self.formatted("other.cpp"))
        self.assertNotEqual(self.read("record.h"), self.formatted("record.h"), "a file not named is left alone")

    def test_a_missing_clang_format_fails_the_check_instead_of_passing_the_tree(self):
        self.write("record.h", "int  Misformatted( ) { return 3; }\n")
        bare = path_without("clang-format")
        self.addCleanup(shutil.rmtree, bare)
        env = dict(os.environ, PATH=bare)
        for script in ("format-check", "format"):
            with self.subTest(script=script):
                result = self.run_script(script, env=env)
                self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn("clang-format", result.stderr)

    def test_a_file_whose_path_holds_a_blank_is_checked_and_formatted(self):
        (self.repo / "my area").mkdir()
        self.write("my area/odd name.cpp", "int  Odd( ) { return 4; }\n")
        check = self.run_script("format-check")
        self.assertEqual(check.returncode, 1, check.stdout + check.stderr)
        self.assertIn("my area/odd name.cpp", check.stderr)
        self.assertEqual(self.run_script("format").returncode, 0)
        self.assertEqual(self.read("my area/odd name.cpp"), self.formatted("my area/odd name.cpp"))
        self.assertEqual(self.run_script("format-check").returncode, 0)

    def test_a_file_clang_format_cannot_read_fails_the_check(self):
        (self.repo / "gone.cpp").symlink_to(self.repo / "nowhere.cpp")
        check = self.run_script("format-check")
        self.assertNotEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertIn("gone.cpp", check.stderr)

    def test_an_untouched_tree_passes_and_formatting_it_changes_nothing(self):
        self.assertEqual(self.run_script("format-files").stdout, "")
        self.assertEqual(self.run_script("format-check").returncode, 0)
        self.assertEqual(self.run_script("format").returncode, 0)
        self.assertEqual(git(self.repo, "status", "--porcelain"), "")


# A small tree: each source says a little, and the document names what is and is not there.
TREE = {
    "groups/page/fmgroup.h": "class TfmGroup {\n    void BuildMenu();\n};\n",
    "groups/page/fmgroup.cpp": "void TfmGroup::BuildMenu() { RunOperation(nullptr); }\n",
    "service/group/groupmethods.h": "struct tagExitGroupParam {};\n",
    "service/group/groupmethods.cpp": "bool CtrlExitGroup();\n",
    "chat/boxes/chatbox.h": "class TChatBox {\n    void Send();\n};\n",
    "chat/boxes/chatbox.cpp": "// TfmRetired once drew the rows; TChatBox does now.\n/* TfmAlsoRetired */\n",
    "tools/gen.py": "# TPythonCommentOnly\nprint('TPythonString')\n",
    "scripts/run": "#!/bin/sh\necho TESV_NO_STANDIN\n",
    "debian/control": "Source: x\n",
}

# (line of the document, names reported missing on it)
DOCUMENT = [
    ("Present: `groups/page/fmgroup.h`, `fmgroup.cpp`, `groups/page/`, `scripts/run`.", []),
    ("Globs: `service/<area>/<area>methods.{h,cpp}`, `groups/page/fmgroup.{h,cpp}`.", []),
    ("Gone: `groups/page/fmgone.h`, `fmgone.h`, `service/<area>/gone.{h,cpp}`, `debian/watch`.",
     ["groups/page/fmgone.h", "fmgone.h", "service/<area>/gone.{h,cpp}", "debian/watch"]),
    ("Members: `TfmGroup::BuildMenu`, `TfmGroup::PopupMenuPopup`, `TChatBox::BuildMenu`.",
     ["TfmGroup::PopupMenuPopup", "TChatBox::BuildMenu"]),
    ("Classes and calls: `TfmGroup`, `tagExitGroupParam`, `RunOperation(record)`, `TfmGone`,"
     " `tagGone`, `thread->GoneCode()`, `CtrlExitGroup`, `CtrlGone`.",
     ["TfmGone", "tagGone", "GoneCode", "CtrlGone"]),
    ("Prefixes: `Ctrl...`, `Nothing...`, `...101`.", ["Nothing..."]),
    ("Not ours: `QTest::mouseClick`, `std::shared_ptr`, `QDialog`, `demo`, `--version`.", []),
    ("Outside the tree: `tesvariper/config.ini`, `~/.config/x.desktop`, `/usr/share/x`,"
     " `build/test-artifacts/`, `config.ini`, `TESV_NO_STANDIN=1 scripts/run`.", []),
    ("Named only here: `TDocumentedOnly`.", ["TDocumentedOnly"]),
    ("Named only in comments: `TfmRetired`, `TfmAlsoRetired`, `TPythonCommentOnly`; in a string: `TPythonString`.",
     ["TfmRetired", "TfmAlsoRetired", "TPythonCommentOnly"]),
    ("A span over two lines: `TfmGroup::", ["TfmGroup::Vanished"]),
    ("  Vanished` is told at its first line.", []),
    ("", []),
    ("    `TfmInCodeBlock` in an indented block is code, not a name.", []),
    ("", []),
]


class DocsNamesCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)
        for path, text in TREE.items():
            (self.root / path).parent.mkdir(parents=True, exist_ok=True)
            (self.root / path).write_text(text, encoding="utf-8")

    def tearDown(self):
        self.dir.cleanup()

    def run_check(self, document, readme="# Tree\n"):
        (self.root / "docs").mkdir(exist_ok=True)
        (self.root / "docs" / "HOWTO.md").write_text(document, encoding="utf-8")
        (self.root / "README.md").write_text(readme, encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPTS / "docs-names-check"), str(self.root)],
                              capture_output=True, text=True)

    def test_each_missing_name_is_told_with_its_file_and_line(self):
        result = self.run_check("\n".join(line for line, _ in DOCUMENT) + "\n")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        expected = [f"docs/HOWTO.md:{n}: `{name}`" for n, (_, names) in enumerate(DOCUMENT, 1) for name in names]
        told = [re.sub(r" is not in the tree$", "", line) for line in result.stdout.splitlines()]
        self.assertEqual(sorted(told), sorted(expected))

    def test_a_tree_that_has_every_name_passes(self):
        result = self.run_check("Read `TfmGroup::BuildMenu` in `groups/page/fmgroup.cpp`.\n",
                                "See `docs/HOWTO.md` and `CtrlExitGroup`.\n")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_the_readme_is_read_too(self):
        result = self.run_check("Nothing here.\n", "# Tree\n\nStart at `TfrmGone`.\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), ["README.md:3: `TfrmGone` is not in the tree"])

    def test_a_git_checkout_is_read_through_git_which_skips_ignored_files(self):
        git(self.root, "init", "-q")
        (self.root / ".gitignore").write_text("/build*/\n", encoding="utf-8")
        (self.root / "build-x").mkdir()
        (self.root / "build-x" / "made.h").write_text("class TMadeByTheBuild {};\n", encoding="utf-8")
        result = self.run_check("`TMadeByTheBuild` and `TfmGroup`\n")
        self.assertEqual(result.stdout.splitlines(), ["docs/HOWTO.md:1: `TMadeByTheBuild` is not in the tree"])

    def test_a_source_that_cannot_be_read_fails_the_check(self):
        (self.root / "groups/page/lost.h").symlink_to(self.root / "groups/page/nowhere.h")
        result = self.run_check("`TfmGroup`\n")
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn("groups/page/lost.h", result.stderr)


# Two benchmarks of places: one registers two, the other one and a third only in a comment.
PLACES_TREE = {
    "bench/cards/cardrows_bench.cpp": 'void R()\n{\n    benchrows::RegisterPlace("CardRemarks", Make);\n'
                                      '    benchrows::RegisterPlace( "EditFolders", Make);\n}\n',
    "bench/chatrows/chatrows_bench.cpp": 'void R()\n{\n    benchrows::RegisterPlace("SystemNotices", Make);\n'
                                         '    // benchrows::RegisterPlace("HistoryPage", Make);\n}\n',
}

PLACES_HEAD = ("# Map\n\n## Places that make rows from outside data\n\nWhy.\n\n"
               "| Place | Where | Bench |\n|---|---|---|\n")


class DocTableCheck:
    """The shared cases of a check that holds a table of docs/ARCHITECTURE.md beside the code: the
    class names its SCRIPT, the tree's FILES, the section's HEAD and what comes AFTER its rows,
    the rows that match (LISTED) and what an empty list is told (EMPTY)."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)
        for path, text in self.FILES.items():
            (self.root / path).parent.mkdir(parents=True, exist_ok=True)
            (self.root / path).write_text(text, encoding="utf-8")
        (self.root / "docs").mkdir()

    def tearDown(self):
        self.dir.cleanup()

    def run_script(self, *root):
        return subprocess.run([sys.executable, str(SCRIPTS / self.SCRIPT), *root], capture_output=True, text=True)

    def run_check(self, rows):
        (self.root / "docs" / "ARCHITECTURE.md").write_text(self.HEAD + "".join(rows) + self.AFTER, encoding="utf-8")
        return self.run_script(str(self.root))

    def assert_told(self, cases):
        for name, rows, told in cases:
            with self.subTest(name):
                result = self.run_check(rows)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(sorted(result.stdout.splitlines()), sorted(told))

    def test_a_list_that_matches_passes(self):
        result = self.run_check(self.LISTED)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_a_missing_or_empty_section_fails(self):
        (self.root / "docs" / "ARCHITECTURE.md").write_text("# Map\n\n## Layers\n", encoding="utf-8")
        result = self.run_script(str(self.root))
        self.assertEqual(result.returncode, 1)
        self.assertIn("no section", result.stdout)
        result = self.run_check([])
        self.assertEqual(result.returncode, 1)
        self.assertIn(self.EMPTY, result.stdout)

    def test_the_tree_passes(self):
        result = self.run_script()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class RowPlacesCheck(DocTableCheck, unittest.TestCase):
    SCRIPT = "rowplaces-check"
    FILES = PLACES_TREE
    HEAD = PLACES_HEAD
    AFTER = "\n## Test seams\n\n| Seam | Program |\n|---|---|\n| a | `b.cpp` |\n"
    EMPTY = "lists no place"
    LISTED = ["| Remarks | `r.h` | `bench/cards/cardrows_bench.cpp` `CardRemarks` |\n",
              "| Folders | `f.h` | `bench/cards/cardrows_bench.cpp` `EditFolders` |\n",
              "| Notices | `n.h` | `bench/chatrows/chatrows_bench.cpp` `SystemNotices` |\n"]

    def test_each_fault_is_told_with_its_line(self):
        self.assert_told([
            ("a listed benchmark that is gone",
             self.LISTED + ["| History | `h.h` | `bench/chat/history_bench.cpp` `HistoryPage` |\n"],
             ["docs/ARCHITECTURE.md:12: `bench/chat/history_bench.cpp` is not in the tree"]),
            ("a place registered only in a comment",
             self.LISTED + ["| History | `h.h` | `bench/chatrows/chatrows_bench.cpp` `HistoryPage` |\n"],
             ["docs/ARCHITECTURE.md:12: `bench/chatrows/chatrows_bench.cpp` registers no place `HistoryPage`"]),
            ("a place listed beside another benchmark than its own",
             [self.LISTED[0], "| Folders | `f.h` | `bench/chatrows/chatrows_bench.cpp` `EditFolders` |\n",
              self.LISTED[2]],
             ["docs/ARCHITECTURE.md:10: `bench/chatrows/chatrows_bench.cpp` registers no place `EditFolders`",
              "bench/cards/cardrows_bench.cpp: the place `EditFolders` is not listed in docs/ARCHITECTURE.md, "
              "\"Places that make rows from outside data\""]),
            ("a registered place not listed", self.LISTED[:2],
             ["bench/chatrows/chatrows_bench.cpp: the place `SystemNotices` is not listed in docs/ARCHITECTURE.md, "
              "\"Places that make rows from outside data\""]),
            ("a row without a benchmark", self.LISTED + ["| Lost | `l.h` | none yet |\n"],
             ["docs/ARCHITECTURE.md:12: names no benchmark"]),
            ("a row without a place", self.LISTED + ["| Lost | `l.h` | `bench/cards/cardrows_bench.cpp` |\n"],
             ["docs/ARCHITECTURE.md:12: names no place of `bench/cards/cardrows_bench.cpp`"]),
        ])

    def test_a_new_window_that_makes_rows_is_found_in_the_code(self):
        listed = self.LISTED + ["| Recent | `chat/recent/recentmessages.h` | `bench/cards/cardrows_bench.cpp` `CardRemarks` |\n"]
        files = {
            "chat/recent/recentmessages.cpp": "void TfrmRecent::Fill(const Rows& rows)\n{\n"
                                              "    for (const auto& r : rows)\n        list_->addItem(r.text);\n}\n",
            "chat/recent/recentmodel.cpp": "void TRecentModel::Take(Rows rows)\n{\n    beginResetModel();\n}\n",
            "chat/recent/recentmessages.h": "#include \"chat/recent/recentmodel.h\"\n",
        }
        for path, text in files.items():
            (self.root / path).parent.mkdir(parents=True, exist_ok=True)
            (self.root / path).write_text(text, encoding="utf-8")
        result = self.run_check(self.LISTED)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("chat/recent/recentmessages.cpp:4: makes rows", result.stdout)
        self.assertIn("chat/recent/recentmodel.cpp:3: makes rows", result.stdout)
        result = self.run_check([listed[0], listed[1], listed[2], listed[3].replace("`CardRemarks`", "`CardRemarks`")])
        self.assertNotIn("recentmessages.cpp", result.stdout, "a listed place, and the model its header includes")
        self.assertNotIn("recentmodel.cpp", result.stdout)


# The table test's rows, one of them left in a comment.
RETRY_TEST = ('const Loop kLoops[] = {\n    {"ServerDown", ServerDown},\n    {"StoreFull", StoreFull},\n'
              '    // {"Gone", Gone},\n};\n')

RETRY_HEAD = ("# Map\n\n## Loops that try again by themselves\n\nWhy.\n\n"
              "| Loop | Where | Test row |\n|---|---|---|\n")

# The section's second table lists loops that try once per event, with no test row.
RETRY_AFTER = ("\nThese try once per event:\n\n| Loop | Where |\n|---|---|\n| Names | `n.h` |\n"
               "\n## Test seams\n")


class SelfRetryCheck(DocTableCheck, unittest.TestCase):
    SCRIPT = "selfretry-check"
    FILES = {"tests/work/selfretryloops_test.cpp": RETRY_TEST}
    HEAD = RETRY_HEAD
    AFTER = RETRY_AFTER
    EMPTY = "lists no loop"
    LISTED = ["| Connection | `c.cpp` | `ServerDown` |\n", "| Held | `h.cpp` | `StoreFull` |\n"]

    def test_each_fault_is_told_with_its_line(self):
        test = "tests/work/selfretryloops_test.cpp"
        self.assert_told([
            ("a row the test lacks", self.LISTED + ["| Other | `o.cpp` | `Other` |\n"],
             [f"docs/ARCHITECTURE.md:11: `Other` is no row of kLoops in {test}"]),
            ("a row the test has only in a comment", self.LISTED + ["| Gone | `g.cpp` | `Gone` |\n"],
             [f"docs/ARCHITECTURE.md:11: `Gone` is no row of kLoops in {test}"]),
            ("a test row not listed", self.LISTED[:1],
             [f"{test}: the row `StoreFull` is not listed in docs/ARCHITECTURE.md, "
              "\"Loops that try again by themselves\""]),
            ("a row without a test row", self.LISTED + ["| Lost | `l.cpp` | none |\n"],
             [f"docs/ARCHITECTURE.md:11: names no row of {test}"]),
        ])

    def test_a_new_loop_is_found_in_the_code(self):
        loops = {
            "work/workers/recentread.cpp": "void TRecentRead::Failed()\n{\n    pause_ = backOff_.Next();\n}\n"
                                          "TBackOff TRecentRead::backOff_;\n",
            "chat/recent/recentwindow.cpp": "void TRecent::Start()\n{\n"
                                            "    QTimer::singleShot(pause_, this, &TRecent::RetryRead);\n}\n",
            "groups/page/grouplist.cpp": "void TList::Make()\n{\n"
                                         "    connect(state_, &TListState::RetryClicked, this, &TList::Load);\n"
                                         "    QTimer::singleShot(0, this, &TList::Load);\n}\n",
        }
        for path, text in loops.items():
            (self.root / path).parent.mkdir(parents=True, exist_ok=True)
            (self.root / path).write_text(text, encoding="utf-8")
        result = self.run_check(self.LISTED)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("work/workers/recentread.cpp:5: tries again by itself", result.stdout)
        self.assertIn("chat/recent/recentwindow.cpp:3: tries again by itself", result.stdout)
        self.assertNotIn("grouplist.cpp", result.stdout, "a user's own Retry is no loop")
        result = self.run_check(self.LISTED + ["| Recent | `work/workers/recentread.cpp`, `recentwindow.cpp` | `ServerDown` |\n"])
        self.assertNotIn("recentread.cpp:", result.stdout)
        self.assertNotIn("recentwindow.cpp:", result.stdout)

    def test_a_test_that_cannot_be_read_stops_the_check(self):
        (self.root / "tests" / "work" / "selfretryloops_test.cpp").unlink()
        result = self.run_check(self.LISTED)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)


# A window that runs an operation from a member of the same name, an operation only a test runs,
# and a helper the program calls.
PROGRAM = {
    "work/operations/userops.h": "namespace UserOps {\nint Unbind(int p);\nint Forget(int p);\n}\n",
    "work/operations/userops.cpp": "namespace UserOps {\nint Unbind(int p)\n{\n    return p + 1;\n}\n"
                                   "int Forget(int p)\n{\n    return p - 1;\n}\n}\n",
    "shell/account/fmuser.h": "class TfmUser {\n    void Unbind();\n    int Submit(int (*op)(int));\n};\n",
    "shell/account/fmuser.cpp": "#include \"shell/account/fmuser.h\"\n#include \"work/operations/userops.h\"\n"
                                "void TfmUser::Unbind()\n{\n    Submit(UserOps::Unbind);\n}\n"
                                "int TfmUser::Submit(int (*op)(int))\n{\n    return op(1);\n}\n"
                                "void OnUnbindClicked(TfmUser& user)\n{\n    user.Unbind();\n}\n",
    "tests/work/userops_test.cpp": "int main() { return UserOps::Unbind(0) + UserOps::Forget(0); }\n",
}


class TestOnlyCode(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)
        for path, text in PROGRAM.items():
            (self.root / path).parent.mkdir(parents=True, exist_ok=True)
            (self.root / path).write_text(text, encoding="utf-8")

    def tearDown(self):
        self.dir.cleanup()

    def run_script(self, env=None):
        return subprocess.run([sys.executable, str(SCRIPTS / "test-only-code"), str(self.root)],
                              capture_output=True, text=True, env=env)

    def test_an_operation_a_window_runs_from_a_member_of_the_same_name_is_not_test_only(self):
        self.assertTrue(shutil.which("ctags"), "ctags is missing: scripts/install-deps installs it")
        result = self.run_script()
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        end = next(i for i, line in enumerate(lines) if line.startswith("test-only: "))
        test_only = [line.split(": ", 1)[1] for line in lines[:end]]
        self.assertEqual(test_only, ["UserOps::Forget"])

    def test_a_missing_ctags_fails_instead_of_listing_nothing(self):
        bare = path_without("ctags")
        self.addCleanup(shutil.rmtree, bare)
        result = self.run_script(env=dict(os.environ, PATH=bare))
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn("ctags", result.stderr)


def check_planted_tree(script, files):
    """Runs scripts/`script` over a tree of `files` (path: text) made for it."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for path, text in files.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPTS / script), str(root)], capture_output=True, text=True)


class FixedWaits(unittest.TestCase):
    """scripts/fixed-waits-check against planted waits of each form and the waits that are right."""

    def check(self, files):
        return check_planted_tree("fixed-waits-check", files)

    def test_each_planted_fixed_wait_is_named_with_its_file_and_line(self):
        planted = {
            "qWait": "QTest::qWait(200);",
            "qSleep": "QTest::qSleep(50);",
            "sleep_for": "std::this_thread::sleep_for(std::chrono::milliseconds(50));",
            "QThread::msleep": "QThread::msleep(50);",
            "usleep": "::usleep(5000);",
            "an event loop a timer quits": "QEventLoop loop; QTimer::singleShot(200, &loop, &QEventLoop::quit); loop.exec();",
            "an event loop a timer's lambda quits":
                "QEventLoop loop; QTimer::singleShot(200, [&] { loop.quit(); }); loop.exec();",
            "a wait on a condition that is never true": "WaitFor([] { return false; }, 200);",
            "a capturing never-true lambda": "Pump([&]() -> bool { return false; }, kSettle);",
            "a never-true condition for the default time": "Pump([] { return false; });",
            "a noexcept never-true lambda": "Pump([]() noexcept { return false; });",
            "a never-true comparison": "Pump([] { return 1 == 2; });",
            "a named never-true condition passed later": "auto never = [] { return false; }; Pump(never, 200);",
            "a never-true function passed by pointer": "} bool Never() { return false; } void H() { Pump(&Never);",
            "a signal spy expected to time out": "EXPECT_FALSE(spy.wait(200));",
            "a negated spy wait": "ASSERT_TRUE(!spy.wait(200));",
            "a busy loop on a deadline": "QDeadlineTimer d(200); while (!d.hasExpired()) {}",
            "a loop on an elapsed timer": "QElapsedTimer t; t.start(); while (t.elapsed() < 300) Pump();",
        }
        for name, line in planted.items():
            with self.subTest(name):
                result = self.check({"tests/chat/box_test.cpp": "void F()\n{\n    " + line + "\n}\n"})
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("tests/chat/box_test.cpp:3:", result.stderr)

    def test_waits_for_an_event_pass(self):
        result = self.check({
            "tests/chat/box_test.cpp": "void F()\n{\n    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));\n"
                                       "    ASSERT_TRUE(PassTimerOf(200));\n    auto never = [] { return false; };\n"
                                       "    // QTest::qWait(50) was here once\n"
                                       "    const char* text = \"QThread::msleep(5)\";\n"
                                       "    RunWithDiskFault(kind, dir, 40, [] { return 0; }, write);\n"
                                       "    while (!QFile::exists(path) && !deadline.hasExpired())\n"
                                       "        QThread::msleep(20);\n"
                                       "    for (;;) {\n        if (done()) break;\n        QThread::msleep(2);\n    }\n"
                                       "    while (!deadline.hasExpired()) {\n        if (Reached()) return;\n    }\n"
                                       "    QEventLoop loop;\n    connect(&w, &W::done, &loop, &QEventLoop::quit);\n"
                                       "    QTimer::singleShot(kLimit, &loop, &QEventLoop::quit);\n    loop.exec();\n"
                                       "    QTimer::singleShot(0, &loop, [&] { Act(); loop.quit(); });\n"
                                       "    // pause on purpose: a transfer takes a while, so that transfers overlap\n"
                                       "    std::this_thread::sleep_for(std::chrono::milliseconds(2));\n}\n",
            "chat/box.cpp": "void G() { QTest::qWait(10); }\n",
        })
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_pause_on_purpose_needs_its_reason(self):
        result = self.check({"tests/chat/box_test.cpp": "void F()\n{\n    // pause on purpose:\n"
                                                        "    QThread::msleep(50);\n}\n"})
        self.assertEqual(result.returncode, 1, result.stderr)


class LiteralTexts(unittest.TestCase):
    """scripts/literal-texts-check against texts planted in a new window and texts that are right."""

    def check(self, files):
        return check_planted_tree("literal-texts-check", files)

    def test_each_planted_text_is_named_with_its_file_and_line(self):
        planted = {
            "a title": 'setWindowTitle(QStringLiteral("Recent messages"));',
            "a Chinese caption": 'auto* l = new QLabel(QStringLiteral("最近的消息"), this);',
            "a tool tip over two lines": 'button_->setToolTip(\n        tr("Refresh"));',
            "a bare literal": 'edit_->setPlaceholderText("Search");',
            "an accessible name": 'list_->setAccessibleName(u"Messages"_s);',
            "a button on the stack": 'QPushButton ok(QStringLiteral("OK"));',
        }
        for name, line in planted.items():
            with self.subTest(name):
                result = self.check({"chat/recent/recentmessages.cpp": "void F()\n{\n    " + line + "\n}\n"})
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("chat/recent/recentmessages.cpp:3:", result.stderr)

    def test_texts_from_the_tables_and_texts_without_letters_pass(self):
        result = self.check({
            "chat/recent/recentmessages.cpp":
                "void F()\n{\n    setWindowTitle(LoadResText(5230));\n"
                '    count_->setText(QStringLiteral("%1 / %2").arg(a).arg(b));\n'
                '    seconds_->setText(QStringLiteral("60"));\n'
                '    // setWindowTitle(QStringLiteral("Recent messages")) was the first try\n'
                '    setObjectName(QStringLiteral("recentMessages"));\n}\n',
            "tests/chat/recent_test.cpp": 'void T() { w.setWindowTitle(QStringLiteral("Recent messages")); }\n',
        })
        self.assertEqual(result.returncode, 0, result.stderr)


class UnityClashes(unittest.TestCase):
    """scripts/unity-clashes over a scratch target: its sources, the headers beside them and a
    compile database naming the sources."""

    def clashes(self, files):
        self.assertTrue(shutil.which("ctags-universal") or shutil.which("ctags"),
                        "ctags is missing: scripts/install-deps installs it")
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "scripts").mkdir()
            shutil.copy2(SCRIPTS / "unity-clashes", root / "scripts" / "unity-clashes")
            commands = []
            for path, text in files.items():
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).write_text(text, encoding="utf-8")
                if path.endswith(".cpp"):
                    commands.append({"directory": str(root), "file": str(root / path),
                                     "command": f"c++ -o lib/CMakeFiles/lib.dir/{path}.o -c {root / path}"})
            (root / "build").mkdir()
            (root / "build" / "compile_commands.json").write_text(json.dumps(commands), encoding="utf-8")
            result = subprocess.run([sys.executable, str(root / "scripts" / "unity-clashes"), "build"], cwd=root,
                                    capture_output=True, text=True)
            self.assertIn(result.returncode, (0, 1), result.stderr)
            return result.stdout.splitlines()

    def test_file_scope_names_two_sources_define_clash(self):
        found = self.clashes({
            "lib/a.cpp": "namespace {\nint Count()\n{\n    return 1;\n}\n}\n",
            "lib/b.cpp": "static int Count()\n{\n    return 2;\n}\n",
        })
        self.assertEqual(found, ["lib: Count in lib/a.cpp and lib/b.cpp"])

    def test_a_scoped_enums_enumerators_meet_no_function_of_their_name(self):
        header = "enum class Outcome {\n    Opened,\n    Failed,\n};\nenum Plain {\n    Closed,\n};\n"
        source = ("#include \"outcome.h\"\nnamespace {\nvoid Opened(int why)\n{\n}\n"
                  "void Closed(int why)\n{\n}\n}\n")
        found = self.clashes({"lib/outcome.h": header, "lib/launcher.cpp": source})
        self.assertEqual(found, ["lib: Closed in lib/launcher.cpp and lib/outcome.h"])


if __name__ == "__main__":
    unittest.main()
