# SPDX-License-Identifier: GPL-3.0-or-later
"""The comparison of two package builds (scripts/package --repro) on small packages made here:
it passes only when every package is the same, and names what differs."""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "common"))
from needtool import need_tool  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
SCRIPT = HERE / "compare_builds.py"


def make_deb(out_folder, files, mode=0o644):
    """A package named demo_1_all.deb holding `files` (path: bytes) below /usr/share/demo."""
    with tempfile.TemporaryDirectory() as root:
        top = pathlib.Path(root)
        (top / "DEBIAN").mkdir()
        (top / "DEBIAN" / "control").write_text(
            "Package: demo\nVersion: 1\nArchitecture: all\nMaintainer: t <t@example.org>\nDescription: demo\n"
        )
        for name, data in files.items():
            path = top / "usr/share/demo" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            path.chmod(mode)
        env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
        pathlib.Path(out_folder).mkdir(parents=True, exist_ok=True)
        subprocess.run(
            ["dpkg-deb", "--root-owner-group", "--build", root, str(pathlib.Path(out_folder) / "demo_1_all.deb")],
            check=True,
            env=env,
            capture_output=True,
        )


def compare(first, second):
    return subprocess.run([sys.executable, str(SCRIPT), str(first), str(second)], capture_output=True, text=True)


class CompareBuilds(unittest.TestCase):
    def setUp(self):
        need_tool(self, "dpkg-deb")
        self.tmp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.tmp)
        self.a, self.b = self.tmp / "a", self.tmp / "b"
        self.files = {"one.txt": b"one\n", "two.bin": bytes(range(256))}

    def test_the_same_packages_pass(self):
        make_deb(self.a, self.files)
        make_deb(self.b, self.files)
        r = compare(self.a, self.b)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("same: demo_1_all.deb", r.stdout)

    def test_what_differs_is_named(self):
        cases = [
            ("content", dict(self.files, **{"two.bin": bytes(255)}), 0o644, "two.bin"),
            ("mode", self.files, 0o664, "one.txt"),
            ("a file more", dict(self.files, **{"three": b"3"}), 0o644, "three: missing"),
        ]
        for label, files, mode, said in cases:
            with self.subTest(label):
                shutil.rmtree(self.a, ignore_errors=True)
                shutil.rmtree(self.b, ignore_errors=True)
                make_deb(self.a, self.files)
                make_deb(self.b, files, mode)
                r = compare(self.a, self.b)
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn("demo_1_all.deb: differs", r.stderr)
                self.assertIn(said, r.stderr)

    def test_a_package_made_by_one_build_only_fails(self):
        make_deb(self.a, self.files)
        self.b.mkdir()
        r = compare(self.a, self.b)
        self.assertEqual(r.returncode, 1)
        self.assertIn("demo_1_all.deb: only in", r.stderr)

    def test_a_cut_package_is_a_difference(self):
        make_deb(self.a, self.files)
        make_deb(self.b, self.files)
        cut = self.b / "demo_1_all.deb"
        cut.write_bytes(cut.read_bytes()[:300])
        r = compare(self.a, self.b)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("demo_1_all.deb: differs", r.stderr)
        self.assertIn("cannot read its members", r.stderr)

    def test_nothing_to_compare_fails(self):
        self.a.mkdir()
        self.b.mkdir()
        self.assertEqual(compare(self.a, self.b).returncode, 1)


if __name__ == "__main__":
    unittest.main()
