# SPDX-License-Identifier: GPL-3.0-or-later
"""The papers the package carries: one version everywhere, a machine-readable copyright that
covers what the generators read, metainfo and manual page that their own tools accept.

Usage: test_papers.py SOURCE_ROOT CLIENT_VERSION
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "common"))
from needtool import need_tool  # noqa: E402

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
VERSION = sys.argv[2] if len(sys.argv) > 2 else ""
PACKAGING = ROOT / "packaging"


def metainfo_files():
    return sorted(PACKAGING.glob("*.metainfo.xml"))


def metainfo_path():
    """The one metainfo file; its name is its component id, as AppStream looks it up."""
    files = metainfo_files()
    if len(files) != 1:
        raise AssertionError(f"one metainfo file expected in packaging/, found {[f.name for f in files]}")
    return files[0]


# Host names that never answer (RFC 2606 and RFC 6761): a software centre shows a broken picture
# or a dead link for an address on them.
RESERVED_HOSTS = re.compile(r"(^|\.)(example|invalid|test|localhost)$|(^|\.)example\.(com|net|org)$")


def unreachable_addresses(component):
    """The screenshot and link addresses of a metainfo component that point at no real host."""
    import urllib.parse
    addresses = [e.text.strip() for e in component.iter() if e.tag in ("image", "url", "video") and e.text]
    return [a for a in addresses if RESERVED_HOSTS.search(urllib.parse.urlsplit(a).hostname or "")]


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def paragraphs(text):
    """DEP-5 paragraphs as lists of (field, value) with continuation lines joined."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = []
        for line in block.split("\n"):
            if line.startswith((" ", "\t")):
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line.strip())
            else:
                name, _, value = line.partition(":")
                fields.append((name, value.strip()))
        result.append(fields)
    return result


class Version(unittest.TestCase):
    def test_changelog_metainfo_and_client_speak_of_one_version(self):
        top = (ROOT / "debian" / "changelog").read_text(encoding="utf-8").split("\n", 1)[0]
        self.assertRegex(top, r"^tesvoffice \(" + re.escape(VERSION) + r"-\d+\) ")
        metainfo = metainfo_path().read_text(encoding="utf-8")
        self.assertIn(f'<release version="{VERSION}"', metainfo)

    def test_changelog_parses(self):
        need_tool(self, "dpkg-parsechangelog")
        r = run("dpkg-parsechangelog", "-l", str(ROOT / "debian" / "changelog"), "-S", "Version")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.strip().startswith(VERSION + "-"))


class Copyright(unittest.TestCase):
    def setUp(self):
        self.paras = paragraphs((ROOT / "debian" / "copyright").read_text(encoding="utf-8"))

    def test_is_machine_readable_and_every_licence_is_spelt_out(self):
        header = dict(self.paras[0])
        self.assertEqual(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        used, given = set(), set()
        for para in self.paras[1:]:
            fields = dict(para)
            if "Files" in fields:
                self.assertIn("Copyright", fields, fields["Files"])
                self.assertIn("License", fields, fields["Files"])
                self.assertEqual(fields["License"].count("\n"), 0, "a Files paragraph names its licence only")
                used.update(re.split(r"\s+(?:and|or)\s+", fields["License"]))
            else:
                name, _, body = fields["License"].partition("\n")
                self.assertTrue(body.strip(), name)
                given.add(name)
        self.assertEqual(used - given, set(), "licences named but not given")
        self.assertEqual(given - used, set(), "licences given but not used")
        self.assertEqual(dict(self.paras[1])["Files"], "*")
        self.assertEqual(dict(self.paras[1])["License"], "GPL-3+")

    def test_names_each_bundled_source_and_its_licence(self):
        text = " ".join((ROOT / "debian" / "copyright").read_text(encoding="utf-8").split())
        for source, licence in [("python3-phonenumbers", "Apache-2.0"), ("iso-codes", "LGPL-2.1+"),
                                ("unicode-data", "Unicode-DFS-2016"), ("fonts-noto-color-emoji", "OFL-1.1"),
                                ("breeze-icon-theme", "LGPL-3+")]:
            self.assertIn(f"Debian package {source}", text)
            self.assertIn(licence, text)

    def test_licence_file_at_the_root_is_the_gpl3(self):
        text = (ROOT / "LICENSE").read_text(encoding="utf-8")
        self.assertIn("GNU GENERAL PUBLIC LICENSE", text)
        self.assertIn("Version 3, 29 June 2007", text)


class BinaryPackages(unittest.TestCase):
    """The web engine is heavy and optional: its module ships alone, and the program only
    recommends it."""

    def setUp(self):
        self.packages = {dict(p).get("Package"): dict(p)
                         for p in paragraphs((ROOT / "debian" / "control").read_text(encoding="utf-8"))}
        self.installs = {name: (ROOT / "debian" / f"{name}.install").read_text(encoding="utf-8").split()
                         for name in self.packages if name and (ROOT / "debian" / f"{name}.install").exists()}

    def test_program_recommends_the_web_module_and_does_not_depend_on_it(self):
        program = self.packages["tesvoffice"]
        self.assertRegex(program.get("Recommends", ""), r"(^|,)\s*tesvoffice-web\b")
        self.assertNotIn("webengine", program.get("Depends", "").lower())
        self.assertNotIn("tesvoffice-web", program.get("Depends", ""))
        self.assertIn("tesvoffice (= ${binary:Version})", self.packages["tesvoffice-web"]["Depends"])

    def test_web_module_ships_in_the_web_package_alone(self):
        # The module's file name as the program looks for it.
        loader = (ROOT / "shell" / "web" / "webmodule.cpp").read_text(encoding="utf-8")
        module = re.search(r'"(libtesv\w+\.so)"', loader).group(1)
        shipped_by = {name for name, paths in self.installs.items() if any(p.endswith("/" + module) for p in paths)}
        self.assertEqual(shipped_by, {"tesvoffice-web"})
        for path in self.installs["tesvoffice"]:
            self.assertFalse(path.endswith("/tesvoffice") or path in ("usr/lib", "usr/lib/*"),
                             f"{path} would take the web module into the program's package")


class GeneratorSources(unittest.TestCase):
    """scripts/check-sources on the tree, and on small trees that show each fault."""

    def check(self, root):
        return run(sys.executable, str(ROOT / "scripts" / "check-sources"), str(root))

    def test_the_tree_passes(self):
        r = self.check(ROOT)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_each_fault_is_named(self):
        copyright_text = "Comment: from the Debian package unicode-data.\n"
        cases = [
            ("reads /usr/share, names nothing", 'DATA = "/usr/share/unicode/x.txt"\n', "no 'Outside data:' line"),
            ("reads /usr/share, says none", '"""Outside data: none"""\nDATA = "/usr/share/iso-codes/x.json"\n',
             "reads outside data but names none"),
            ("names a package not in copyright", '"""Outside data: unicode-data, iso-codes"""\n',
             "iso-codes is not in debian/copyright"),
        ]
        for why, script, said in cases:
            with self.subTest(why), tempfile.TemporaryDirectory() as tmp:
                root = pathlib.Path(tmp)
                (root / "tools" / "gen").mkdir(parents=True)
                (root / "debian").mkdir()
                (root / "debian" / "copyright").write_text(copyright_text)
                (root / "tools" / "gen" / "make_table.py").write_text(script)
                r = self.check(root)
                self.assertEqual(r.returncode, 1)
                self.assertIn(said, r.stderr)


class DesktopPapers(unittest.TestCase):
    def test_metainfo_passes_the_pedantic_validator(self):
        need_tool(self, "appstreamcli")
        r = run("appstreamcli", "validate", "--pedantic", "--no-net", str(metainfo_path()))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotRegex(r.stdout, r"^[EW]:", r.stdout)

    def test_metainfo_file_is_named_after_its_id(self):
        import xml.etree.ElementTree as ET
        path = metainfo_path()
        component_id = ET.parse(path).getroot().findtext("id")
        self.assertEqual(path.name, f"{component_id}.metainfo.xml")

    def test_metainfo_names_no_address_that_cannot_load(self):
        import xml.etree.ElementTree as ET
        cases = [
            ("<url type='homepage'>https://tesvari.example/</url>", ["https://tesvari.example/"]),
            ("<screenshots><screenshot><image>https://shots.example.org/a.png</image></screenshot></screenshots>",
             ["https://shots.example.org/a.png"]),
            ("<url type='bugtracker'>https://host.invalid/bugs</url>", ["https://host.invalid/bugs"]),
            ("<url type='homepage'>https://tesvari.examples.net/</url>", []),
            ("<url type='homepage'>https://www.debian.org/</url>", []),
        ]
        for text, found in cases:
            with self.subTest(text):
                self.assertEqual(unreachable_addresses(ET.fromstring(f"<component>{text}</component>")), found)
        self.assertEqual(unreachable_addresses(ET.parse(metainfo_path()).getroot()), [])

    def test_metainfo_says_what_each_release_brings(self):
        import xml.etree.ElementTree as ET
        component = ET.parse(metainfo_path()).getroot()
        releases = component.findall("releases/release")
        self.assertTrue(releases)
        for release in releases:
            self.assertTrue(release.findall("description/p") or release.findall("description/ul/li"),
                            release.get("version"))

    def test_metainfo_launches_the_desktop_entry_and_provides_the_card_type(self):
        metainfo = metainfo_path().read_text(encoding="utf-8")
        self.assertIn('<launchable type="desktop-id">tesvoffice.desktop</launchable>', metainfo)
        desktop = (PACKAGING / "tesvoffice.desktop").read_text(encoding="utf-8")
        mime = re.search(r'type="([^"]+)"', (PACKAGING / "tesvoffice-mime.xml").read_text(encoding="utf-8")).group(1)
        self.assertIn(f"<mediatype>{mime}</mediatype>", metainfo)
        # Card files open in the program through each user's own entry, which the settings'
        # switch writes and takes away; a claim of the package's could not be turned down.
        self.assertNotRegex(desktop, r"(?m)^MimeType=")
        self.assertRegex(desktop, r"(?m)^Exec=tesvoffice %f$")
        self.assertRegex(desktop, r"(?m)^Keywords=.+;$")

    def test_manual_page_renders_without_warnings(self):
        need_tool(self, "man")
        r = run("man", "--warnings", "-l", "-E", "UTF-8", str(PACKAGING / "tesvoffice.1"),
                env={**os.environ, "MANWIDTH": "80", "MAN_KEEP_FORMATTING": "0"})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr.strip(), "")
        self.assertIn("tesvoffice", r.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
