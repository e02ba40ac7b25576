#!/usr/bin/env python3
"""Each named function is defined once in the whole program.

The program's binary and the modules it loads are read with nm; a function
whose demangled name starts with one of the given prefixes must have exactly
one global definition among them. Two definitions of one name (say, a second
connection check that a library keeps beside the real one) fail the check
with where each one is.
"""

import argparse
import subprocess
import sys


def definitions(path, prefix):
    listing = subprocess.run(["nm", "-C", "--defined-only", path], capture_output=True, text=True, check=True)
    found = []
    for line in listing.stdout.splitlines():
        parts = line.split(" ", 2)
        if len(parts) < 3:
            continue
        kind, name = parts[1], parts[2]
        # Global code only; the compiler's split-off cold parts are not definitions of their own.
        if kind in ("T", "W") and name.startswith(prefix) and "[clone " not in name:
            found.append(name)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--function", action="append", required=True, help="prefix of a demangled function name")
    parser.add_argument("files", nargs="+", help="the program and its modules")
    args = parser.parse_args()

    problems = 0
    for prefix in args.function:
        found = [(path, name) for path in args.files for name in definitions(path, prefix)]
        if len(found) != 1:
            problems += 1
            print(f"{prefix}: {len(found)} definitions, one expected")
            for path, name in found:
                print(f"  {path}: {name}")
    print(f"{problems} definition problem{'s' if problems != 1 else ''}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
