#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every named operation the program declares has a row in the tests of its family.

The families are read from work/operations/*ops.h, as the build reads them for the walk over
every operation (tests/common/declarations.py): a new operation needs no list, and a missing row
is named here.
"""
import pathlib
import re
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from sourcetext import strip_c_comments  # noqa: E402

NAMESPACE = re.compile(r"\bnamespace\s+(\w+Ops)\s*\{")
OPERATION = re.compile(r"\b(?:Posting)?Operation\s+(\w+)\s*\(\s*std::shared_ptr\s*<")


def declared_operations():
    for header in sorted((ROOT / "work" / "operations").glob("*ops.h")):
        code = strip_c_comments(header.read_text(encoding="utf-8"))
        family = NAMESPACE.search(code)
        if family:
            for name in OPERATION.findall(code):
                yield header.name, family.group(1), name


class DeclaredRows(unittest.TestCase):
    def test_every_operation_is_run_by_a_test_of_its_family(self):
        tests = "\n".join(strip_c_comments(path.read_text(encoding="utf-8"))
                          for path in sorted((ROOT / "tests" / "work").glob("*.cpp")))
        declared = list(declared_operations())
        self.assertTrue(declared, "no operation declared under work/operations/")
        missing = [f"{family}::{name} ({header})" for header, family, name in declared
                   if not re.search(r"\b" + family + r"\s*::\s*" + name + r"\b", tests)]
        self.assertEqual(missing, [], "operations without a row in tests/work/: add one to the family's table")


if __name__ == "__main__":
    unittest.main()
