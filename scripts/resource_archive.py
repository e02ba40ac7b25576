#!/usr/bin/env python3
"""Builds the resource archive and appends it to a program file.

  resource_archive.py zip OUTPUT FILE=ENTRY...   a ZIP of the files under their entry names,
                                                 the same bytes for the same inputs
  resource_archive.py append PROGRAM ARCHIVE     appends the archive to the program file

An ELF with a ZIP appended stays a valid program, and the ZIP reader finds the
archive through its end record.

The archive's comment reserves the program's last 4,096 bytes for injected
settings: "QUORBELSTARTINJ", the placeholder "incipiens", "QUORBELENDINJ",
blanks. A download server (or orva-inject) replaces the text in place, so the
program keeps its length and the archive stays readable.
"""
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)
INJECTION_BLOCK_SIZE = 4096


def injection_block():
    block = b"QUORBELSTARTINJ" + b"incipiens" + b"QUORBELENDINJ"
    return block + b" " * (INJECTION_BLOCK_SIZE - len(block))


def make_zip(output, pairs):
    entries = sorted((entry, path) for path, entry in (p.split("=", 1) for p in pairs))
    with zipfile.ZipFile(output, "w") as archive:
        archive.comment = injection_block()
        for entry, path in entries:
            with open(path, "rb") as f:
                data = f.read()
            info = zipfile.ZipInfo(entry, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data, compresslevel=9)


def append(program, archive):
    with open(archive, "rb") as f:
        data = f.read()
    with open(program, "ab") as f:
        f.write(data)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "zip":
        make_zip(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 4 and sys.argv[1] == "append":
        append(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
