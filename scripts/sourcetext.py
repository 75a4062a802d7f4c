# SPDX-License-Identifier: GPL-3.0-or-later
"""The code of a source file without its comments, for the tree's checks that look for names:
a name that survives only in a comment is no use of it and no proof that it is still there."""
import re

HASH_COMMENT_SUFFIXES = {".py", ".sh", ".cmake", ".txt"}


def strip_c_comments(text):
    """C++ (and JavaScript) text with // and /* */ comments blanked (newlines kept); strings,
    characters and raw strings stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            paren = text.find("(", i + 2)
            delim = text[i + 2:paren]
            end = text.find(")" + delim + '"', paren)
            end = n if end < 0 or paren < 0 else end + len(delim) + 2
            out.append(text[i:end])
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def strip_hash_comments(text):
    """Python, shell and CMake text with each # comment blanked: a # that begins a line or
    follows a blank, outside quotes ($# and ${#x} are no comments)."""
    lines = []
    for line in text.split("\n"):
        quote = None
        cut = len(line)
        i = 0
        while i < len(line):
            c = line[i]
            if quote:
                if c == "\\":
                    i += 1
                elif c == quote:
                    quote = None
            elif c in "\"'":
                quote = c
            elif c == "#" and (i == 0 or line[i - 1] in " \t"):
                cut = i
                break
            i += 1
        lines.append(line[:cut])
    return "\n".join(lines)


def uses_hash_comments(path):
    """Whether a file of the tree comments with #: by its suffix, CMake's lists, and the
    scripts without one."""
    name = path.rsplit("/", 1)[-1]
    suffix = name[name.rfind("."):] if "." in name else ""
    return suffix in HASH_COMMENT_SUFFIXES or name == "rules" or (suffix == "" and re.match(r"(scripts|\.ci)/", path) is not None)


def code_of(path, text):
    """The text of the tree's file at path (relative, with /) without its comments."""
    return strip_hash_comments(text) if uses_hash_comments(path) else strip_c_comments(text)
