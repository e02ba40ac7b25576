#!/usr/bin/env python3
"""Builds message catalogs from the catalog source.

The source holds one message per line: a key name, a TAB and the English text,
with \\n, \\t and \\\\ as escapes; blank lines and lines starting with # are
skipped. Key order is the source order and is shared by every catalog.

Catalog layout (little-endian): u32 total size, u32 message-set id 5088, one
u32 self-relative offset per key, then NUL-terminated UTF-16LE texts. Equal
texts are stored once.

  gen_catalog.py SOURCE --header H --cpp C     the key constants and the built-in catalog
  gen_catalog.py SOURCE --translation T --msg M a catalog in another language
                                               (keys missing from T keep English)
"""
import argparse
import struct
import sys

MESSAGE_SET_ID = 5088


def unescape(text, where):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            if i + 1 >= len(text) or text[i + 1] not in "nt\\":
                sys.exit(f"{where}: bad escape")
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_source(path):
    entries, seen = [], set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            where = f"{path}:{number}"
            if "\t" not in line:
                sys.exit(f"{where}: expected KEY<TAB>text")
            key, text = line.split("\t", 1)
            if not key.isidentifier():
                sys.exit(f"{where}: bad key name {key!r}")
            if key in seen:
                sys.exit(f"{where}: duplicate key {key}")
            seen.add(key)
            entries.append((key, unescape(text, where)))
    return entries


def build_catalog(texts):
    table_size = 4 * len(texts)
    blob, placed = bytearray(), {}
    slots = []
    for index, text in enumerate(texts):
        if text not in placed:
            placed[text] = len(blob)
            blob += text.encode("utf-16-le") + b"\0\0"
        slot_pos = 8 + 4 * index
        slots.append(8 + table_size + placed[text] - slot_pos)
    total = 8 + table_size + len(blob)
    return struct.pack("<II", total, MESSAGE_SET_ID) + struct.pack(f"<{len(slots)}I", *slots) + bytes(blob)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("--header")
    ap.add_argument("--cpp")
    ap.add_argument("--translation")
    ap.add_argument("--msg")
    args = ap.parse_args()
    entries = read_source(args.source)

    if args.header:
        lines = ["// Generated from the catalog source; do not edit.", "#pragma once",
                 "#include <cstdint>", "", "namespace Common {", "using MessageKey = std::uint32_t;",
                 "namespace Msg {"]
        lines += [f"inline constexpr MessageKey {key} = {8 + 4 * i};" for i, (key, _) in enumerate(entries)]
        lines += [f"inline constexpr std::uint32_t kCount = {len(entries)};", "}  // namespace Msg",
                  "}  // namespace Common", ""]
        write_if_changed(args.header, "\n".join(lines).encode())

    if args.cpp:
        data = build_catalog([text for _, text in entries])
        body = ",".join(str(b) for b in data)
        cpp = ("// Generated from the catalog source; do not edit.\n#include <cstdint>\n"
               "namespace Common::detail {\n"
               f"alignas(4) extern const unsigned char kBuiltinCatalog[{len(data)}] = {{{body}}};\n"
               f"extern const std::uint32_t kBuiltinCatalogSize = {len(data)};\n"
               "}  // namespace Common::detail\n")
        write_if_changed(args.cpp, cpp.encode())

    if args.msg:
        translated = dict(read_source(args.translation)) if args.translation else {}
        unknown = set(translated) - {key for key, _ in entries}
        if unknown:
            sys.exit(f"{args.translation}: keys not in the source: {', '.join(sorted(unknown))}")
        write_if_changed(args.msg, build_catalog([translated.get(k, t) for k, t in entries]))


if __name__ == "__main__":
    main()
