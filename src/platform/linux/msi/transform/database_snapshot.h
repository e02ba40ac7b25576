#pragma once

// The tables of an open libmsi database as plain values: each table's
// columns (with their stored type numbers) and rows keyed by their primary
// key, streams read in full. What the transform writer compares.
// Private to the Windows Installer stand-in.

#include <libmsi.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform::MsiInternal {

// Stored column type bits.
inline constexpr int kColumnSizeMask = 0x00FF;
inline constexpr int kColumnString = 0x0800;
inline constexpr int kColumnValid = 0x0100;
inline constexpr int kColumnNullable = 0x1000;
inline constexpr int kColumnKey = 0x2000;

inline bool IsStreamColumn(int type) { return (type & ~kColumnNullable) == (kColumnString | kColumnValid); }
inline bool IsStringColumn(int type) { return (type & kColumnString) != 0 && !IsStreamColumn(type); }

struct SnapshotColumn {
  std::string name;
  int type = 0;
  bool operator==(const SnapshotColumn&) const = default;
};

// A field: absent for NULL; else an integer, a UTF-8 text or a stream's bytes
// (the column's type says which).
struct SnapshotValue {
  std::int64_t integer = 0;
  std::string bytes;
  bool operator==(const SnapshotValue&) const = default;
};
using SnapshotRow = std::vector<std::optional<SnapshotValue>>;

struct SnapshotTable {
  std::vector<SnapshotColumn> columns;
  // By the key's fields, serialised so that distinct keys never collide.
  std::map<std::string, SnapshotRow> rows;
  bool operator==(const SnapshotTable&) const = default;
};

struct DatabaseSnapshot {
  std::map<std::string, SnapshotTable> tables;
  unsigned codepage = 0;
};

// The key under which table keeps row.
std::string SnapshotKey(const SnapshotTable& table, const SnapshotRow& row);

// False (with error set) when a table cannot be read.
bool TakeSnapshot(LibmsiDatabase* database, DatabaseSnapshot& snapshot, GError** error);

}  // namespace Platform::MsiInternal
