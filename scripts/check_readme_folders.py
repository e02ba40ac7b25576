#!/usr/bin/env python3
"""Holds the README's layout section to the folders under src/.

Every library's bullet ("- `src/<library>`: ...") must name each folder of that
library, as "`<folder>/`", and every "`<folder>/`" it names must exist: in the
library, under its linux/ code, or as a path from the top or from src/ (paths
into build/ are not checked). Folders below the first level are the
library's business and are not listed. Prints each problem and exits 1.
"""
import argparse
import os
import re
import sys

SECTION_START = "## Layout"
SECTION_END = "### Layers"
# Folders that only hold libraries, listed by their own bullets.
CONTAINERS = {"src/ui", "src/installer"}


def read_bullets(readme_path):
    with open(readme_path, encoding="utf-8") as readme:
        text = readme.read()
    start = text.find(SECTION_START)
    end = text.find(SECTION_END, start)
    if start < 0 or end < 0:
        sys.exit(f"{readme_path}: no '{SECTION_START}' section ending at '{SECTION_END}'")
    bullets = {}
    for bullet in re.split(r"\n- ", text[start:end])[1:]:
        for library in re.findall(r"`(src/[a-z_/]+)`", bullet):
            bullets.setdefault(library.rstrip("/"), bullet)
    return bullets


def library_folders(root):
    libraries = []
    for name in sorted(os.listdir(os.path.join(root, "src"))):
        path = f"src/{name}"
        if not os.path.isdir(os.path.join(root, path)):
            continue
        if path in CONTAINERS:
            libraries += [f"{path}/{sub}" for sub in sorted(os.listdir(os.path.join(root, path)))
                          if os.path.isdir(os.path.join(root, path, sub))]
        else:
            libraries.append(path)
    return libraries


def check(root):
    bullets = read_bullets(os.path.join(root, "README.md"))
    problems = []
    for library in library_folders(root):
        bullet = bullets.get(library)
        if bullet is None:
            problems.append(f"README.md: the layout section has no bullet for `{library}`")
            continue
        named = set(re.findall(r"`([a-z0-9_]+(?:/[a-z0-9_]+)*)/`", bullet))
        for sub in sorted(os.listdir(os.path.join(root, library))):
            if os.path.isdir(os.path.join(root, library, sub)) and sub not in named:
                problems.append(f"README.md: the bullet of `{library}` does not name `{sub}/`")
        for folder in sorted(f for f in named if not f.startswith("build/")):
            # A folder of the library (or of its linux/ code), or a path from
            # the top or from src/ that points elsewhere.
            places = (os.path.join(library, folder), os.path.join(library, "linux", folder), folder,
                      os.path.join("src", folder))
            if not any(os.path.isdir(os.path.join(root, place)) for place in places):
                problems.append(f"README.md: the bullet of `{library}` names `{folder}/`, which {library} does not hold")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the tree to check (default: this checkout)")
    problems = check(parser.parse_args().root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layout problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
