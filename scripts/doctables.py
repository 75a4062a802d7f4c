"""The tables of docs/ARCHITECTURE.md that the tree's checks hold beside the code: the body
rows of a section's tables, cut into cells, each with its line number."""
import sys

DOC = "docs/ARCHITECTURE.md"


def read(path, tool):
    """The text of `path`; a file that cannot be read ends `tool` with status 2."""
    try:
        return path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as error:
        print(f"{tool}: cannot read {path}: {error}", file=sys.stderr)
        sys.exit(2)


def is_separator(line):
    return line.startswith("|") and set(line) <= set("|-: ")


def section_rows(root, section, tool, first_table_only=False):
    """(rows, fault): rows are (line number, cells) for each body row of the tables of the
    section headed `section` ("## ..."), of its first table only when asked; fault says the
    section is missing (None when it is there)."""
    lines = read(root / DOC, tool).splitlines()
    try:
        start = lines.index(section)
    except ValueError:
        return [], f"{DOC}: no section \"{section[3:]}\""
    rows = []
    in_table = False
    body = lines[start + 1:]
    for at, line in enumerate(body):
        if line.startswith("## ") or (first_table_only and in_table and not line.startswith("|")):
            break
        in_table = in_table or line.startswith("|")
        following = body[at + 1] if at + 1 < len(body) else ""
        # Anything but a table's body row: its head (the row above the separator), the
        # separator, or prose.
        if not line.startswith("|") or is_separator(line) or is_separator(following):
            continue
        rows.append((start + 2 + at, [c.strip() for c in line.strip().strip("|").split("|")]))
    return rows, None


def section_text(root, section, tool):
    """The text of the section headed `section` ("## ..."), up to the next section; "" when the
    section is missing."""
    lines = read(root / DOC, tool).splitlines()
    if section not in lines:
        return ""
    body = []
    for line in lines[lines.index(section) + 1:]:
        if line.startswith("## "):
            break
        body.append(line)
    return "\n".join(body)


def program_sources(root, folders=None):
    """The program's C++ files (not tests, benchmarks, fuzz targets or tools), below `folders`
    when given, as paths relative to `root`."""
    skipped = {"tests", "bench", "fuzz", "tools", "debian", "docs", "packaging", "scripts", "cmake"}
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        relative = path.relative_to(root)
        top = relative.parts[0]
        if top in skipped or top.startswith("build") or (folders and top not in folders):
            continue
        yield relative.as_posix()
