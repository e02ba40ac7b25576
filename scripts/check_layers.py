#!/usr/bin/env python3
"""Holds the libraries under src/ to the layer table of the README.

The table (README.md, section "Layers") names each library, its folders and
the libraries it may use. This check reads every `#include "..."` of src/ and
every target_link_libraries of src/'s CMake files, and fails, naming the file
and line, on
- an include or a link that the table does not allow, and
- a header used from a library that the including library does not link
  (directly or through what it links), so nothing builds by accident.
Executables (the programs and tools) may use any library.

Inside each folder that README.md gives floors (a section "Floors of `src/X`",
src/vsphere always among them) each folder includes only folders on the floors
below its own, so no folder reaches one that reaches it; a folder that is a
library of its own keeps to the table instead.

Inside src/vsphere the generated vim25 names (ns1__..., xsd__..., ..._USCORE...,
SOAP_TYPE_...), their members (->__item) and the literals of the vSphere names
that vocabulary/vsphere_names.h defines ("VirtualMachine", "availableField", ...)
may appear only in binding/, connection/, records/, conversion/ and
vocabulary/; elsewhere a generated value a function of those folders answers is
neither held in `auto` nor read through a member.

Usage: check_layers.py [--root DIR]   (DIR: the top of the tree, default ..)
"""

import argparse
import os
import re
import sys

TABLE_HEADING = "### Layers"
FLOORS_HEADING = re.compile(r"#### Floors of `src/([^`]+)`$")
NAME = re.compile(r"`([^`]+)`")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LIBRARY_CALL = re.compile(r"\b(orva_library|add_library)\(\s*([A-Za-z0-9_]+)")
LINK_CALL = re.compile(r"\btarget_link_libraries\(\s*([A-Za-z0-9_.:-]+)([^)]*)\)", re.S)

VSPHERE = os.path.join("src", "vsphere")
VSPHERE_HOMES = ("binding", "connection", "records", "conversion", "vocabulary")
VSPHERE_NAMES = os.path.join(VSPHERE, "vocabulary", "vsphere_names.h")
GENERATED_NAME = re.compile(r"\b_?(?:ns1__|xsd__|SOAP_TYPE_)\w*|\b\w*_USCORE\w*")
GENERATED_MEMBER = re.compile(r"(?:\.|->)\s*(__\w+)")
# A function declared to answer a generated type: `ns1__X* Name(`, `std::vector<ns1__X*> Name(`...
ANSWERS_GENERATED = re.compile(
    r"^[ \t]*(?:(?:virtual|static|inline|constexpr|friend)\s+)*(?:const\s+)?(?:std::\w+<\s*(?:const\s+)?)?"
    r"_?(?:ns1__|xsd__)\w*\s*\*?\s*>?\s*[*&]*\s*(\w+)\s*\(", re.M)
AUTO_DECLARATION = re.compile(r"\bauto\b[\s*&]*\w+\s*=")
CALLED_NAME = re.compile(r"\b(\w+)\s*\(")
STRING_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


class Table:
    """Libraries in table order, their folders and what each may use."""

    def __init__(self):
        self.folders = {}   # library -> [folder below src/]
        self.allowed = {}   # library -> set of libraries

    def library_of(self, path_below_src):
        """The library whose folder holds the path (the longest folder wins)."""
        best, best_length = None, -1
        for library, folders in self.folders.items():
            for folder in folders:
                if (path_below_src == folder or path_below_src.startswith(folder + "/")) and len(folder) > best_length:
                    best, best_length = library, len(folder)
        return best


def read_lines(readme_path):
    with open(readme_path, encoding="utf-8") as readme:
        return readme.read().splitlines()


def section_rows(lines, heading):
    """The cells of each table row of the section, up to the next heading."""
    for line in lines[lines.index(heading) + 1:]:
        if line.startswith("#"):
            break
        yield [cell.strip() for cell in line.strip().strip("|").split("|")]


def read_table(readme_path, lines):
    if TABLE_HEADING not in lines:
        sys.exit(f"{readme_path}: no '{TABLE_HEADING}' section with the layer table")
    table = Table()
    for cells in section_rows(lines, TABLE_HEADING):
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue
        library = NAME.findall(cells[0])[0]
        table.folders[library] = [folder.removeprefix("src/") for folder in NAME.findall(cells[1])]
        table.allowed[library] = set(NAME.findall(cells[2]))
    if not table.folders:
        sys.exit(f"{readme_path}: the '{TABLE_HEADING}' section holds no table rows")
    for library, allowed in table.allowed.items():
        unknown = allowed - set(table.folders)
        if unknown:
            sys.exit(f"{readme_path}: {library} may use unknown libraries {sorted(unknown)}")
    return table


def floors_heading(below_src):
    return f"#### Floors of `src/{below_src}`"


def read_floors(lines):
    """Floored folder below src/ -> {its folder -> (floor number, floor name)}, one per section."""
    floored = {}
    for line in lines:
        heading = FLOORS_HEADING.fullmatch(line)
        if not heading:
            continue
        floors = floored.setdefault(heading.group(1), {})
        rows = (cells for cells in section_rows(lines, line) if len(cells) == 2 and cells[1].startswith("`"))
        for number, cells in enumerate(rows):
            for folder in NAME.findall(cells[1]):
                floors[folder] = (number, cells[0])
    return floored


def source_files(src):
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith((".h", ".cpp", ".c", ".in")):
                yield os.path.join(folder, name)


def cmake_files(src):
    for folder, _, names in os.walk(src):
        if "CMakeLists.txt" in names:
            yield os.path.join(folder, "CMakeLists.txt")


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def read_links(root, table, problems):
    """Links between table libraries, checked against the table as read."""
    links = {library: set() for library in table.folders}
    for path in cmake_files(os.path.join(root, "src")):
        text = open(path, encoding="utf-8").read()
        relative = os.path.relpath(path, root)
        libraries = {match.group(2) for match in LIBRARY_CALL.finditer(text)}
        for match in LINK_CALL.finditer(text):
            target = match.group(1)
            if target not in table.folders:
                if target in libraries:
                    problems.append(f"{relative}:{line_of(text, match.start())}: library {target} is not in the layer table")
                continue
            for item in match.group(2).split():
                if item in table.folders:
                    links[target].add(item)
                    if item != target and item not in table.allowed[target]:
                        problems.append(f"{relative}:{line_of(text, match.start())}: {target} links {item}, "
                                        f"which the layer table does not allow it to use")
    return links


def closure(links, library):
    seen, pending = set(), [library]
    while pending:
        for used in links.get(pending.pop(), ()):
            if used not in seen:
                seen.add(used)
                pending.append(used)
    return seen


def check_includes(root, table, links, problems):
    src = os.path.join(root, "src")
    for path in source_files(src):
        below_src = os.path.relpath(path, src)
        library = table.library_of(below_src)
        if library is None or below_src.startswith("app/entry/"):
            continue  # the programs and tools, and the entry of orva-setup, may use any library
        linked = closure(links, library)
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                used = table.library_of(match.group(1))
                if used is None or used == library:
                    continue
                where = f"src/{below_src}:{number}"
                if used not in table.allowed[library]:
                    problems.append(f"{where}: {library} includes {match.group(1)} of {used}, "
                                    f"which the layer table does not allow it to use")
                elif used not in linked:
                    problems.append(f"{where}: {library} includes {match.group(1)} of {used} without linking {used}")


def without_comments(text):
    """The text with its comments blanked out, line ends kept; strings stay."""
    out, i, quote = [], 0, None
    while i < len(text):
        c = text[i]
        if quote:
            out.append(c)
            if c == "\\" and i + 1 < len(text):
                out.append(text[i + 1])
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            out.append(c)
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
            continue
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = len(text) if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def vsphere_names(root):
    """The literals that vocabulary/vsphere_names.h defines."""
    path = os.path.join(root, VSPHERE_NAMES)
    if not os.path.exists(path):
        return set()
    return set(STRING_LITERAL.findall(without_comments(open(path, encoding="utf-8").read())))


def top_folder(path, top):
    """The folder of top that holds the path; None for a file at the top."""
    parts = os.path.relpath(path, top).split(os.sep)
    return parts[0] if len(parts) > 1 else None


def check_floors(root, table, below_src, floors, problems):
    """Includes between the folders of src/<below_src> that do not go down a floor."""
    top = os.path.join(root, "src", below_src)
    heading = floors_heading(below_src)
    own = table.library_of(below_src)
    for name in sorted(os.listdir(top)):
        # A folder that is a library of its own keeps to the table of libraries instead.
        if os.path.isdir(os.path.join(top, name)) and name not in floors and \
                table.library_of(f"{below_src}/{name}") == own:
            problems.append(f"src/{below_src}/{name}: on no floor of README.md's '{heading}'")
    prefix = below_src + "/"
    for path in source_files(top):
        folder = top_folder(path, top)
        if folder not in floors:
            continue
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match or not match.group(1).startswith(prefix):
                    continue
                used = match.group(1)[len(prefix):].split("/")[0]
                if used == folder or used not in floors or floors[used][0] < floors[folder][0]:
                    continue
                problems.append(f"{relative}:{number}: {folder}/ (floor {floors[folder][1]}) includes "
                                f"{match.group(1)} of floor {floors[used][1]}, which is not below it")


def check_all_floors(root, table, floored, problems):
    """The floors of every folder the README gives them; src/vsphere must have them."""
    if os.path.isdir(os.path.join(root, VSPHERE)) and "vsphere" not in floored:
        problems.append(f"README.md: no '{floors_heading('vsphere')}' section with the floors of {VSPHERE}")
    for below_src, floors in sorted(floored.items()):
        if os.path.isdir(os.path.join(root, "src", below_src)):
            check_floors(root, table, below_src, floors, problems)


def closing_parenthesis(text, opening):
    """The offset just after the parenthesis that closes the one at `opening`."""
    depth = 0
    for offset in range(opening, len(text)):
        if text[offset] == "(":
            depth += 1
        elif text[offset] == ")":
            depth -= 1
            if depth == 0:
                return offset + 1
    return len(text)


def generated_answers(top):
    """The functions that the homes' headers declare to answer a generated type."""
    names = set()
    for path in source_files(top):
        if path.endswith(".h") and top_folder(path, top) in VSPHERE_HOMES:
            names.update(ANSWERS_GENERATED.findall(without_comments(open(path, encoding="utf-8").read())))
    return names


def check_generated_values(text, relative, answers, problems):
    """Generated values outside their homes: members, `auto` and reads of an answer."""
    for match in GENERATED_MEMBER.finditer(text):
        problems.append(f"{relative}:{line_of(text, match.start())}: generated member {match.group(1)} "
                        f"read outside {', '.join(VSPHERE_HOMES)}")
    for match in AUTO_DECLARATION.finditer(text):
        end = text.find(";", match.end())
        initializer = text[match.end():len(text) if end < 0 else end]
        called = [name for name in CALLED_NAME.findall(initializer) if name in answers]
        if called:
            problems.append(f"{relative}:{line_of(text, match.start())}: `auto` holds what {called[0]} answers, "
                            f"a generated value; convert it in conversion/")
    for match in CALLED_NAME.finditer(text):
        if match.group(1) not in answers:
            continue
        after = text[closing_parenthesis(text, match.end() - 1):].lstrip()
        if after.startswith("->") or (after.startswith(".") and not after.startswith("..")):
            problems.append(f"{relative}:{line_of(text, match.start())}: a member of what {match.group(1)} answers, "
                            f"a generated value, read outside {', '.join(VSPHERE_HOMES)}")


def check_vsphere_names(root, problems):
    """Generated names and vSphere name literals outside their homes."""
    top = os.path.join(root, VSPHERE)
    if not os.path.isdir(top):
        return
    names = vsphere_names(root)
    answers = generated_answers(top)
    for path in source_files(top):
        relative = os.path.relpath(path, root)
        if top_folder(path, top) in VSPHERE_HOMES:
            continue
        text = without_comments(open(path, encoding="utf-8").read())
        check_generated_values(text, relative, answers, problems)
        for match in GENERATED_NAME.finditer(text):
            problems.append(f"{relative}:{line_of(text, match.start())}: generated vSphere name {match.group(0)} "
                            f"outside {', '.join(VSPHERE_HOMES)}")
        for match in STRING_LITERAL.finditer(text):
            if match.group(1) in names:
                problems.append(f"{relative}:{line_of(text, match.start())}: vSphere name \"{match.group(1)}\" "
                                f"written out instead of taken from {VSPHERE_NAMES}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    root = os.path.abspath(parser.parse_args().root)
    readme_path = os.path.join(root, "README.md")
    readme = read_lines(readme_path)
    table = read_table(readme_path, readme)
    problems = []
    links = read_links(root, table, problems)
    check_includes(root, table, links, problems)
    check_all_floors(root, table, read_floors(readme), problems)
    check_vsphere_names(root, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layer problem(s); the table is in README.md, section Layers")
        return 1
    print(f"layers: {len(table.folders)} libraries hold to the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
