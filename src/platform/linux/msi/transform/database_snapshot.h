#pragma once

// An open libmsi database as plain values: each table's columns (with
// their stored type numbers) and rows keyed by their primary key, the
// streams of stream fields read in full; the streams outside tables by
// size and digest only (an embedded cabinet may be large); the sub-storages
// whole. What the transform writer compares and the reader changes.
// Private to the Windows Installer stand-in.

#include <libmsi.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/msi/transform/compound_storage.h"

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

// A stream outside the tables. Equal streams have equal sizes and digests;
// the bytes are held only when they came from a transform.
struct SnapshotStream {
  std::uint64_t size = 0;
  std::string digest;
  std::optional<std::string> bytes;
  bool SameContent(const SnapshotStream& other) const { return size == other.size && digest == other.digest; }
};
SnapshotStream SnapshotStreamOf(std::string bytes);

struct DatabaseSnapshot {
  std::map<std::string, SnapshotTable> tables;
  unsigned codepage = 0;
  // By name; neither the streams of stream fields nor those whose name
  // starts with 5 (summary information, signatures).
  std::map<std::string, SnapshotStream> streams;
  // By name, as the _Storages table lists them.
  std::map<std::string, CompoundStorage> storages;
};

// The key under which table keeps row.
std::string SnapshotKey(const SnapshotTable& table, const SnapshotRow& row);
// The name of the stream of a row's stream field: the table, then "." and
// each key field's text.
std::string FieldStreamName(const std::string& table, const std::vector<SnapshotColumn>& columns, const SnapshotRow& row);

// The tables alone are enough to apply a transform to a database: it then
// reads none of the database's other streams (an embedded cabinet).
enum class SnapshotScope { Whole, TablesOnly };

// False (with error set) when a table or stream cannot be read. libmsi
// cannot read a sub-storage, so storages come from the database's file at
// hostPath as last committed (none when the path is empty or the file is
// not yet written).
bool TakeSnapshot(LibmsiDatabase* database, const std::string& hostPath, DatabaseSnapshot& snapshot, GError** error,
                  SnapshotScope scope = SnapshotScope::Whole);

// The bytes of the stream outside the tables called name; false when there
// is none or it cannot be read.
bool ReadLooseStream(LibmsiDatabase* database, const std::string& name, std::string& bytes);

// Whether the stream of that name belongs outside the tables' records.
bool IsLooseStreamName(const std::string& name);

}  // namespace Platform::MsiInternal
