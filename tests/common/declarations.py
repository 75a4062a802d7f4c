#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a header that lists what the program declares, for the tests that must reach every one.

  declarations.py methods SOURCE_ROOT OUT      every server method class of service/
  declarations.py operations SOURCE_ROOT OUT   every named operation of work/operations/

A test that walks these lists needs no list of its own: a method class or an operation added to
the program is in them at the next build. The header is written only when its text changed, so
an unchanged list rebuilds nothing. Exit 1 when nothing was found (a list that lost its source is
no list).
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from sourcetext import strip_c_comments  # noqa: E402

METHOD_CLASS = re.compile(r"\bclass\s+(T\w+)\s+(?:final\s+)?:\s*public\s+TMethodOf\s*<")
NAMESPACE = re.compile(r"\bnamespace\s+(\w+Ops)\s*\{")
OPERATION = re.compile(r"\bOperation\s+(\w+)\s*\(\s*std::shared_ptr\s*<\s*(\w+)\s*>\s*\w*\s*\)\s*;")


def headers(root, folder, pattern="*.h"):
    return sorted((root / folder).rglob(pattern))


def methods(root):
    includes, classes = [], []
    for path in headers(root, "service"):
        found = METHOD_CLASS.findall(strip_c_comments(path.read_text(encoding="utf-8")))
        if found:
            includes.append(path.relative_to(root).as_posix())
            classes += found
    body = [
        "// Every server method class, for tests that walk them all.",
        "namespace everymethod {",
        "",
        "template <class... M>",
        "struct List {",
        "    // Calls f(std::type_identity<M>{}) for each class.",
        "    template <class F>",
        "    static void ForEach(F&& f)",
        "    {",
        "        (f(std::type_identity<M>{}), ...);",
        "    }",
        "};",
        "",
        "using All = List<" + ", ".join(classes) + ">;",
        "",
        "}  // namespace everymethod",
    ]
    return includes, ["<type_traits>"], body, len(classes)


def operations(root):
    includes, families = [], []
    for path in headers(root, "work/operations", "*ops.h"):
        code = strip_c_comments(path.read_text(encoding="utf-8"))
        namespace = NAMESPACE.search(code)
        found = OPERATION.findall(code)
        if namespace and found:
            includes.append(path.relative_to(root).as_posix())
            families.append((namespace.group(1), found))
    body = ["// Every named operation of each family, as (name, call) pairs, for tests that walk them all.",
            "namespace everyoperation {", ""]
    for family, found in families:
        body.append(f"inline constexpr auto k{family} = std::make_tuple(")
        body.append(",\n".join(f'    std::pair{{"{family}::{name}", &{family}::{name}}}' for name, _ in found) + ");")
        body.append("")
    body.append("// Calls f(name, call) for every operation of every family.")
    body.append("template <class F>")
    body.append("void ForEach(F&& f)")
    body.append("{")
    body.append("    const auto each = [&f](const auto&... op) { (f(op.first, op.second), ...); };")
    for family, _ in families:
        body.append(f"    std::apply(each, k{family});")
    body.append("}")
    body.append("")
    body.append("}  // namespace everyoperation")
    return includes, ["<tuple>", "<utility>"], body, sum(len(found) for _, found in families)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("methods", "operations"):
        print(__doc__, file=sys.stderr)
        return 2
    kind, root, out = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    includes, system, body, count = (methods if kind == "methods" else operations)(root)
    if count == 0:
        print(f"declarations.py: no {kind} found under {root}", file=sys.stderr)
        return 1
    text = "\n".join(["// Made at build time by tests/common/declarations.py; do not edit.", "#pragma once"]
                     + [f'#include "{path}"' for path in includes] + [""]
                     + [f"#include {header}" for header in system] + [""] + body) + "\n"
    out.parent.mkdir(parents=True, exist_ok=True)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
