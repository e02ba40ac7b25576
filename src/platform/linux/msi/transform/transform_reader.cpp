/*
 * Applies a transform to a snapshot in place. Apply sorts the root's children into table streams,
 * plain streams and storages, then decodes the string pool, which every later row needs for its
 * texts and reference width. The "_Tables" and "_Columns" rows then shape the snapshot before the
 * other tables' rows are merged by key. Rows with stream fields record the plain streams they use
 * in rowStreams_, so loose streams can be told apart only after all tables are done. The first
 * failure stops the work with a reason and without undoing earlier changes.
 */
#include "platform/linux/msi/transform/transform_reader.h"

#include <glib.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/linux/msi/transform/compound_writer.h"
#include "platform/linux/msi/transform/stream_names.h"
#include "platform/linux/trust/compound_file.h"

namespace Platform::MsiInternal {

namespace {

using Detail::CompoundFile;

// Reads a little-endian number of up to four bytes: 05 80 gives 0x8005. It does no bounds check,
// so callers must first make sure that at + width lies within bytes.
std::uint32_t ReadTransformLe(std::string_view bytes, std::size_t at, unsigned width) {
  std::uint32_t value = 0;
  for (unsigned b = 0; b < width; ++b) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + b])} << (8 * b);
  return value;
}

// Serves one transform only: the stream maps, the pool and the reference width are filled during
// Apply and not reset.
class TransformReader {
 public:
  TransformReader(DatabaseSnapshot& snapshot, std::string& problem) : snapshot_(snapshot), problem_(problem) {}

  bool Apply(std::string_view file) {
    if (file.size() > kMaxTransformSize) return Fail("the transform is too large");
    // The source is local to this call, and all reads through compound_ happen before it returns.
    const Detail::MemorySource source(file);
    if (!compound_.Open(source)) return Fail("the transform is not a compound file");
    const auto& root = compound_.Entries()[0];
    if (root.clsid != kTransformClass) {
      return Fail("the file is not a transform");
    }
    for (std::size_t index : root.children) {
      const auto& entry = compound_.Entries()[index];
      if (entry.type == CompoundFile::kStorage) storages_.push_back(index);
      if (entry.type != CompoundFile::kStream) continue;
      bool table = false;
      std::string name = DecodeStreamName(EntryName(entry.name), table);
      (table ? tableStreams_ : plainStreams_)[name] = index;
    }
    if (!LoadStrings()) return false;
    // "_Tables" goes first because ApplyColumnsRow looks up the table it adds a column to. Either
    // stream may be absent.
    for (const char* meta : {"_Tables", "_Columns"}) {
      if (tableStreams_.contains(meta) && !ApplyTable(meta)) return false;
    }
    for (const auto& [name, index] : tableStreams_) {
      // The pool is already loaded and the two meta tables are applied, so none of the four may go
      // through here.
      if (name == "_StringPool" || name == "_StringData" || name == "_Tables" || name == "_Columns") continue;
      if (!ApplyTable(name)) return false;
    }
    return ApplyLooseStreams() && ApplyStorages();
  }

 private:
  bool Fail(const std::string& reason) {
    problem_ = reason;
    return false;
  }

  // The streams no row took are streams outside the tables.
  bool ApplyLooseStreams() {
    for (const auto& [name, index] : plainStreams_) {
      if (rowStreams_.contains(name) || !IsLooseStreamName(name)) continue;
      std::string bytes;
      if (!ReadStream(index, bytes)) return Fail("a stream is damaged: " + name);
      // Replaces a stream of that name or adds it. Nothing here removes one.
      snapshot_.streams[name] = SnapshotStreamOf(std::move(bytes));
    }
    return true;
  }

  bool ApplyStorages() {
    for (std::size_t index : storages_) {
      CompoundStorage storage;
      if (!ReadCompoundStorage(compound_, index, storage)) return Fail("a storage is damaged");
      const std::string name = StorageNameText(storage.name);
      snapshot_.storages[name] = std::move(storage);
    }
    return true;
  }

  bool ReadStream(std::size_t index, std::string& bytes) {
    return compound_.ReadStream(compound_.Entries()[index], bytes);
  }

  // Fills strings_ so that a text's id is its index. The pool starts with a four-byte header of
  // codepage and width flag; then come four-byte entries of length and reference count, whose
  // texts lie end to end in the data stream.
  bool LoadStrings() {
    std::string pool;
    std::string data;
    auto poolEntry = tableStreams_.find("_StringPool");
    auto dataEntry = tableStreams_.find("_StringData");
    if (poolEntry == tableStreams_.end() || dataEntry == tableStreams_.end()) return Fail("the string pool is missing");
    if (!ReadStream(poolEntry->second, pool) || !ReadStream(dataEntry->second, data) || pool.size() < 4 ||
        pool.size() % 4 != 0) {
      return Fail("the string pool is damaged");
    }
    const std::uint32_t header = ReadTransformLe(pool, 0, 4);
    referenceWidth_ = (header & 0x80000000u) != 0 ? 3 : 2;
    const std::string charset = CodepageCharset(header & 0x7FFFFFFFu);
    strings_.assign(1, std::nullopt);  // id 0 is NULL
    std::size_t offset = 0;
    for (std::size_t at = 4; at < pool.size(); at += 4) {
      std::size_t length = ReadTransformLe(pool, at, 2);
      const std::uint32_t references = ReadTransformLe(pool, at + 2, 2);
      if (length == 0 && references != 0) {  // the high half of a long text's length
        if (at + 4 >= pool.size()) return Fail("the string pool is damaged");
        at += 4;
        // The entries (0, 1) and (0x2345, n) join to a length of 0x12345. The loop has then moved
        // on by two entries, yet the text takes only one id.
        length = (std::size_t{references} << 16) | ReadTransformLe(pool, at, 2);
      }
      if (length == 0) {
        // An unused entry still takes an id; without it all later texts would shift by one.
        strings_.push_back(std::nullopt);
        continue;
      }
      // The offset never passes the end of data, so the subtraction cannot wrap.
      if (length > data.size() - offset) return Fail("the string data is shorter than the pool says");
      gsize written = 0;
      gchar* utf8 = g_convert(data.data() + offset, static_cast<gssize>(length), "UTF-8", charset.c_str(), nullptr,
                              &written, nullptr);
      if (utf8 == nullptr) return Fail("a text does not fit the transform's codepage");
      // The length comes from the conversion, so a text with a zero byte inside is kept whole.
      strings_.push_back(SnapshotValue{0, std::string(utf8, written)});
      g_free(utf8);
      offset += length;
    }
    return true;
  }

  // Only the two meta names may be passed, since any name but "_Tables" gets the layout of
  // "_Columns".
  static const std::vector<SnapshotColumn>& MetaColumns(const std::string& name) {
    static const std::vector<SnapshotColumn> tables{{"Name", kColumnKey | kColumnString | kColumnValid | 64}};
    static const std::vector<SnapshotColumn> columns{{"Table", kColumnKey | kColumnString | kColumnValid | 64},
                                                     {"Number", kColumnKey | kColumnValid | 2},
                                                     {"Name", kColumnString | kColumnValid | 64},
                                                     {"Type", kColumnValid | 2}};
    return name == "_Tables" ? tables : columns;
  }

  // The widths must agree with those TransformBuilder writes, or every later cell of the stream
  // would be read from the wrong place.
  unsigned Width(int type) const {
    if (IsStringColumn(type)) return referenceWidth_;
    if (IsStreamColumn(type)) return 2;
    return (type & kColumnSizeMask) <= 2 ? 2 : 4;
  }

  // Walks a table's stream row by row: a mask, then the cells the mask names, with nothing between
  // rows. A row is merged into the snapshot only after all of its cells were read.
  bool ApplyTable(const std::string& name) {
    const bool meta = name == "_Tables" || name == "_Columns";
    auto found = snapshot_.tables.find(name);
    if (!meta && found == snapshot_.tables.end()) return Fail("the transform changes a table the database lacks: " + name);
    std::string bytes;
    if (!ReadStream(tableStreams_.at(name), bytes)) return Fail("the stream of a table is damaged: " + name);
    SnapshotTable scratch;
    // For the meta tables the scratch table only supplies columns to ApplyRow; their rows act on
    // the snapshot's list of tables instead.
    SnapshotTable& table = meta ? scratch : found->second;
    const std::vector<SnapshotColumn>& columns = meta ? MetaColumns(name) : found->second.columns;
    if (meta) scratch.columns = columns;
    std::size_t at = 0;
    while (at < bytes.size()) {
      if (bytes.size() - at < 2) return Fail("a row of " + name + " is cut short");
      const std::uint32_t mask = ReadTransformLe(bytes, at, 2);
      at += 2;
      const bool whole = (mask & 1) != 0;
      // A count below the table's is allowed; the columns after it stay null.
      if (whole && (mask >> 8) > columns.size()) return Fail("a row of " + name + " has too many columns");
      SnapshotRow row(columns.size());
      std::vector<bool> present(columns.size(), false);
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const int type = columns[i].type;
        // With a key in column 0, mask 0x000A marks columns 0, 1 and 3. Columns past the sixteenth
        // have no bit and can arrive only as keys or in a whole row.
        present[i] = whole ? i < (mask >> 8) : (type & kColumnKey) != 0 || (i < 16 && ((mask >> i) & 1) != 0);
        if (!present[i]) continue;
        const unsigned width = Width(type);
        // The position never exceeds the size, so the subtraction gives the bytes really left.
        if (bytes.size() - at < width) return Fail("a row of " + name + " is cut short");
        const std::uint32_t value = ReadTransformLe(bytes, at, width);
        at += width;
        if (!ReadField(name, columns, i, value, row)) return false;
      }
      if (!ApplyRow(name, table, row, present, mask)) return false;
    }
    return true;
  }

  bool ReadField(const std::string& table, const std::vector<SnapshotColumn>& columns, std::size_t i,
                 std::uint32_t value, SnapshotRow& row) {
    const int type = columns[i].type;
    // Zero is null for every type, and the row's fields start out null.
    if (value == 0) return true;
    if (IsStringColumn(type)) {
      if (value >= strings_.size()) return Fail("a row of " + table + " names a text the pool lacks");
      row[i] = strings_[value];
    } else if (IsStreamColumn(type)) {
      // The stream's name needs the row's complete key, so loading waits until all cells are read.
      pendingStreams_.push_back(i);
    } else if (Width(type) == 2) {
      // 0x8005 becomes 5 and 0x7FFF becomes -1. Four-byte values have their top bit flipped
      // instead.
      row[i] = SnapshotValue{static_cast<std::int64_t>(value) - 0x8000, {}};
    } else {
      row[i] = SnapshotValue{static_cast<std::int32_t>(value ^ 0x80000000u), {}};
    }
    return true;
  }

  // The streams of a row's stream fields, named after its key.
  bool LoadRowStreams(const std::string& name, const std::vector<SnapshotColumn>& columns, SnapshotRow& row) {
    for (std::size_t i : pendingStreams_) {
      const std::string streamName = FieldStreamName(name, columns, row);
      // Marks the stream as taken, so that ApplyLooseStreams does not also add it as a loose one.
      rowStreams_.insert(streamName);
      auto stream = plainStreams_.find(streamName);
      if (stream == plainStreams_.end()) return Fail("the stream of a row is missing: " + streamName);
      SnapshotValue value;
      if (!ReadStream(stream->second, value.bytes)) return Fail("the stream of a row is damaged: " + streamName);
      row[i] = std::move(value);
    }
    // The list belongs to one row; anything left would be applied to the next.
    pendingStreams_.clear();
    return true;
  }

  // Merges one row by its key. Mask 0 deletes, and a missing row is no error; a whole row replaces
  // the old one; a change mask overwrites just the fields present.
  bool ApplyRow(const std::string& name, SnapshotTable& table, SnapshotRow& row, const std::vector<bool>& present,
                std::uint32_t mask) {
    if (!LoadRowStreams(name, table.columns, row)) return false;
    if (name == "_Tables") return ApplyTablesRow(row, mask);
    if (name == "_Columns") return ApplyColumnsRow(row, mask);
    const std::string key = SnapshotKey(table, row);
    auto existing = table.rows.find(key);
    if (mask == 0) {
      if (existing != table.rows.end()) table.rows.erase(existing);
      return true;
    }
    // A change to a row the table lacks adds it, with the fields not sent left null.
    if (existing == table.rows.end() || (mask & 1) != 0) {
      table.rows[key] = std::move(row);
      return true;
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (present[i]) existing->second[i] = std::move(row[i]);
    }
    return true;
  }

  bool ApplyTablesRow(const SnapshotRow& row, std::uint32_t mask) {
    if (!row[0]) return Fail("a row of _Tables has no name");
    if (mask == 0) {
      snapshot_.tables.erase(row[0]->bytes);
    } else {
      // An existing table keeps its columns and rows; a new one starts empty and gets its columns
      // from "_Columns".
      snapshot_.tables.try_emplace(row[0]->bytes);
    }
    return true;
  }

  bool ApplyColumnsRow(const SnapshotRow& row, std::uint32_t mask) {
    // A deletion carries only the two key fields, so it is refused here as well.
    if (!row[0] || !row[1] || !row[2] || !row[3]) return Fail("a row of _Columns is incomplete");
    auto table = snapshot_.tables.find(row[0]->bytes);
    if (table == snapshot_.tables.end()) return Fail("a column of an unknown table: " + row[0]->bytes);
    auto& columns = table->second.columns;
    // Columns must arrive in order, as 1, 2, 3, and only while the table has no rows, because each
    // row holds exactly one field per column.
    if (mask == 0 || row[1]->integer != static_cast<std::int64_t>(columns.size()) + 1 || !table->second.rows.empty()) {
      return Fail("only new tables may get columns: " + row[0]->bytes);
    }
    columns.push_back({row[2]->bytes, static_cast<int>(row[3]->integer)});
    return true;
  }

  DatabaseSnapshot& snapshot_;
  std::string& problem_;
  CompoundFile compound_;
  // Both maps lead from the decoded name to the index in the compound file's entries.
  std::map<std::string, std::size_t> tableStreams_;
  std::map<std::string, std::size_t> plainStreams_;
  std::set<std::string> rowStreams_;  // those the rows' stream fields took
  std::vector<std::size_t> storages_;
  std::vector<std::optional<SnapshotValue>> strings_;
  unsigned referenceWidth_ = 2;
  // Column indexes of the current row's stream fields that are not null.
  std::vector<std::size_t> pendingStreams_;
};

}  // namespace

bool ApplyTransform(std::string_view file, DatabaseSnapshot& snapshot, std::string& problem) {
  return TransformReader(snapshot, problem).Apply(file);
}

}  // namespace Platform::MsiInternal
