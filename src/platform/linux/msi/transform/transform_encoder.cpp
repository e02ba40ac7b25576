/*
 * Compares two database snapshots and packs what differs into the streams and storages of a
 * transform. EncodeTransform walks the tables, then the loose streams and storages, and hands each
 * difference to one TransformBuilder. The builder encodes rows at once but collects texts in a
 * shared pool, so string references get their final width only in Finish, when the number of texts
 * is known. Finish therefore comes last and runs once, as it moves the collected streams and
 * storages out. Until then the caller's transform is untouched, so an early failure leaves it as
 * it was.
 */
#include "platform/linux/msi/transform/transform_encoder.h"

#include <glib.h>

#include <map>
#include <string>

#include "platform/linux/msi/transform/stream_names.h"

namespace Platform::MsiInternal {

namespace {

constexpr char kTablesTable[] = "_Tables";
constexpr char kColumnsTable[] = "_Columns";
// These column types must stay equal to those in MetaColumns of transform_reader.cpp, since both
// sides derive the cell widths of "_Tables" and "_Columns" from them.
constexpr int kKeyText = kColumnKey | kColumnString | kColumnValid | 64;
constexpr int kText = kColumnString | kColumnValid | 64;
constexpr int kKeyShort = kColumnKey | kColumnValid | 2;
constexpr int kShort = kColumnValid | 2;
constexpr std::uint16_t kDeleteMask = 0;
// The row mask is a 16-bit word, so column index 15 is the last that can have a bit.
constexpr std::size_t kMaskBits = 16;

const std::vector<SnapshotColumn>& TablesColumns() {
  static const std::vector<SnapshotColumn> columns{{"Name", kKeyText}};
  return columns;
}
const std::vector<SnapshotColumn>& ColumnsColumns() {
  static const std::vector<SnapshotColumn> columns{
      {"Table", kKeyText}, {"Number", kKeyShort}, {"Name", kText}, {"Type", kShort}};
  return columns;
}

std::optional<SnapshotValue> SnapshotText(const std::string& text) { return SnapshotValue{0, text}; }
std::optional<SnapshotValue> SnapshotInteger(std::int64_t value) { return SnapshotValue{value, {}}; }

// A cell as stored: its width in bytes (0 for a string reference) and value.
struct EncodedCell {
  // Width 0 is settled in Finish, where a reference becomes 2 or 3 bytes depending on the size of
  // the pool.
  unsigned width = 0;
  std::uint32_t value = 0;
};
// Holds cells only for the fields that are present, in column order; the mask is what tells a
// reader which columns they belong to.
struct EncodedRow {
  std::uint16_t mask = 0;
  std::vector<EncodedCell> cells;
};

// Collects encoded rows by table and interns their texts. A false return from AddRow may leave
// texts or streams of the unfinished row behind, so the builder must be dropped then, as
// EncodeTransform does.
class TransformBuilder {
 public:
  explicit TransformBuilder(unsigned codepage) : codepage_(codepage), charset_(CodepageCharset(codepage)) {}

  // Adds a row: fields of keys always, the others by the mask's form.
  bool AddRow(const std::string& table, const std::vector<SnapshotColumn>& columns, const SnapshotRow& row,
              std::uint16_t mask) {
    EncodedRow encoded{mask, {}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const int type = columns[i].type;
      // A whole-row mask of 0x0301 takes columns 0 to 2. A change mask of 0x000A takes columns 1
      // and 3 plus the keys, and a mask of 0 takes the keys alone, which is enough to find the row
      // to delete.
      const bool present = (mask & 1) != 0 ? i < (mask >> 8u) : (type & kColumnKey) != 0 || ((mask >> i) & 1u) != 0;
      if (!present) continue;
      EncodedCell cell;
      if (IsStreamColumn(type)) {
        cell.width = 2;
        // A stream field holds 1 and the stream lies beside the tables.
        if (row[i]) {
          cell.value = 1;
          // The stream's name is built from the row's key fields, which is how the reader finds it
          // again. A null stream field keeps the value 0 and adds no stream.
          streams_.push_back({PlainStreamName(FieldStreamName(table, columns, row)), row[i]->bytes});
        }
      } else if (IsStringColumn(type)) {
        if (row[i] && !StringId(row[i]->bytes, cell.value)) return false;
      } else {
        cell.width = (type & kColumnSizeMask) <= 2 ? 2 : 4;
        if (row[i]) {
          const auto value = static_cast<std::uint32_t>(row[i]->integer);
          // Integers are shifted so that 0 is left to mean null: 5 is stored as 0x8005 in two
          // bytes and 1 as 0x80000001 in four. ReadField in the reader undoes this.
          cell.value = cell.width == 2 ? ((value + 0x8000u) & 0xFFFFu) : value ^ 0x80000000u;
        }
      }
      encoded.cells.push_back(cell);
    }
    // Rows keep the order in which they were added, which the "_Columns" rows rely on.
    tables_[table].push_back(std::move(encoded));
    return true;
  }

  void AddLooseStream(const std::string& name, std::string bytes) {
    streams_.push_back({PlainStreamName(name), std::move(bytes)});
  }
  void AddStorage(const CompoundStorage& storage) { storages_.push_back(storage); }

  bool Empty() const { return tables_.empty() && streams_.empty() && storages_.empty(); }

  void Finish(CompoundStorage& transform) {
    std::vector<CompoundStream>& streams = transform.streams;
    // The count includes id 0, the null reference. Past 0xFFFF every string cell in every table
    // grows to three bytes, and the header's top bit tells the reader so.
    const bool longReferences = texts_.size() + 1 > 0xFFFF;
    std::string pool;
    AppendU32(pool, codepage_ | (longReferences ? 0x80000000u : 0));
    std::string data;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const std::size_t size = texts_[i].size();
      // The pool has 16 bits for the count, so a larger one is capped instead of wrapping round to
      // a small value.
      const std::uint32_t references = std::min<std::uint32_t>(references_[i], 0xFFFF);
      // A text of 64 KB or more takes an extra entry with its length's high half.
      if (size > 0xFFFF) {
        // A text of 0x12345 bytes gives the entry (0, 1) and then (0x2345, references). The zero
        // length with a nonzero second word marks the first entry as the high half.
        AppendU16(pool, 0);
        AppendU16(pool, static_cast<std::uint32_t>(size >> 16));
      }
      AppendU16(pool, static_cast<std::uint32_t>(size & 0xFFFF));
      AppendU16(pool, references);
      data += texts_[i];
    }
    streams.push_back({TableStreamName("_StringPool"), pool});
    streams.push_back({TableStreamName("_StringData"), data});
    for (const auto& [table, rows] : tables_) {
      std::string bytes;
      for (const EncodedRow& row : rows) {
        AppendU16(bytes, row.mask);
        for (const EncodedCell& cell : row.cells) {
          const unsigned width = cell.width != 0 ? cell.width : longReferences ? 3 : 2;
          // Cells are written low byte first, whatever the byte order of the machine.
          for (unsigned b = 0; b < width; ++b) bytes += static_cast<char>((cell.value >> (8 * b)) & 0xFF);
        }
      }
      streams.push_back({TableStreamName(table), std::move(bytes)});
    }
    for (CompoundStream& stream : streams_) streams.push_back(std::move(stream));
    transform.storages = std::move(storages_);
  }

 private:
  static void AppendU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
  }
  static void AppendU32(std::string& out, std::uint32_t value) {
    AppendU16(out, value & 0xFFFF);
    AppendU16(out, value >> 16);
  }

  // Gives each distinct text one id, starting at 1, and counts its uses. The lookup is by the
  // UTF-8 form, but the pool keeps the text converted to the codepage; a text that cannot be
  // converted fails here, and EncodeTransform reports it as BadText.
  bool StringId(const std::string& utf8, std::uint32_t& id) {
    auto found = ids_.find(utf8);
    if (found == ids_.end()) {
      gsize written = 0;
      gchar* converted = g_convert(utf8.data(), static_cast<gssize>(utf8.size()), charset_.c_str(), "UTF-8",
                                   nullptr, &written, nullptr);
      if (converted == nullptr) return false;
      texts_.emplace_back(converted, written);
      g_free(converted);
      references_.push_back(0);
      // The size is taken after the text was appended, so the first text gets id 1 and lies at
      // index 0.
      found = ids_.emplace(utf8, static_cast<std::uint32_t>(texts_.size())).first;
    }
    id = found->second;
    ++references_[id - 1];
    return true;
  }

  unsigned codepage_;
  std::string charset_;
  std::map<std::string, std::uint32_t> ids_;
  std::vector<std::string> texts_;  // in the codepage, by id - 1
  std::vector<std::uint32_t> references_;
  std::map<std::string, std::vector<EncodedRow>> tables_;
  std::vector<CompoundStream> streams_;
  std::vector<CompoundStorage> storages_;
};

// Four columns give 0x0401: the count in the high byte and the whole-row flag in bit 0. The count
// has to fit in that byte.
std::uint16_t WholeRowMask(std::size_t columns) { return static_cast<std::uint16_t>((columns << 8) | 1); }

// The mask of the fields that differ; a whole row when a changed field has
// no bit of its own (the first column or past the sixteenth).
std::uint16_t ChangeMask(const std::vector<SnapshotColumn>& columns, const SnapshotRow& target,
                         const SnapshotRow& reference) {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (target[i] == reference[i]) continue;
    // Bit 0 already means a whole row, so a change in column 0 cannot be told by a bit. Changes in
    // columns 1 and 3 alone give 0x000A, and equal rows give 0.
    if (i == 0 || i >= kMaskBits) return WholeRowMask(columns.size());
    mask |= 1u << i;
  }
  return static_cast<std::uint16_t>(mask);
}

// Announces the table in "_Tables", then its columns, then its rows, all as whole rows. Columns
// are numbered from 1 without gaps because the reader accepts only the next number.
bool AddNewTable(TransformBuilder& builder, const std::string& name, const SnapshotTable& table) {
  if (!builder.AddRow(kTablesTable, TablesColumns(), {SnapshotText(name)}, WholeRowMask(1))) return false;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const SnapshotRow column{SnapshotText(name), SnapshotInteger(static_cast<std::int64_t>(i + 1)), SnapshotText(table.columns[i].name),
                             SnapshotInteger(table.columns[i].type)};
    if (!builder.AddRow(kColumnsTable, ColumnsColumns(), column, WholeRowMask(4))) return false;
  }
  for (const auto& [key, row] : table.rows) {
    if (!builder.AddRow(name, table.columns, row, WholeRowMask(table.columns.size()))) return false;
  }
  return true;
}

// Both tables must have the same columns, which the caller has checked, since rows are compared
// field by field and old rows are encoded with the target's columns. Rows are matched by key: new
// ones go in whole, changed ones with a change mask, and missing ones as deletions.
bool AddRowChanges(TransformBuilder& builder, const std::string& name, const SnapshotTable& target,
                   const SnapshotTable& reference) {
  for (const auto& [key, row] : target.rows) {
    auto old = reference.rows.find(key);
    if (old == reference.rows.end()) {
      if (!builder.AddRow(name, target.columns, row, WholeRowMask(target.columns.size()))) return false;
      continue;
    }
    const std::uint16_t mask = ChangeMask(target.columns, row, old->second);
    // Mask 0 here means an unchanged row. Written out, it would be read as a deletion, so the row
    // must be skipped.
    if (mask != 0 && !builder.AddRow(name, target.columns, row, mask)) return false;
  }
  for (const auto& [key, row] : reference.rows) {
    if (!target.rows.contains(key) && !builder.AddRow(name, target.columns, row, kDeleteMask)) return false;
  }
  return true;
}

bool AddLooseChanges(TransformBuilder& builder, const DatabaseSnapshot& target, const DatabaseSnapshot& reference,
                     const LooseStreamLoader& loadStream) {
  for (const auto& [name, stream] : target.streams) {
    auto old = reference.streams.find(name);
    if (old != reference.streams.end() && old->second.SameContent(stream)) continue;
    std::string bytes;
    // A snapshot may hold a stream's bytes or leave them out; the loader is asked only for those
    // left out, and only after the stream proved new or different.
    if (stream.bytes) {
      bytes = *stream.bytes;
    } else if (!loadStream || !loadStream(name, bytes)) {
      return false;
    }
    builder.AddLooseStream(name, std::move(bytes));
  }
  for (const auto& [name, storage] : target.storages) {
    auto old = reference.storages.find(name);
    if (old == reference.storages.end() || !(old->second == storage)) builder.AddStorage(storage);
  }
  return true;
}

}  // namespace

TransformDiff EncodeTransform(const DatabaseSnapshot& target, const DatabaseSnapshot& reference,
                              const LooseStreamLoader& loadStream, CompoundStorage& transform) {
  // Texts are converted to the reference's codepage, which the pool header also records.
  TransformBuilder builder(reference.codepage);
  for (const auto& [name, table] : target.tables) {
    auto old = reference.tables.find(name);
    if (old == reference.tables.end()) {
      if (!AddNewTable(builder, name, table)) return TransformDiff::BadText;
      continue;
    }
    if (old->second.columns != table.columns) return TransformDiff::Unsupported;
    if (!AddRowChanges(builder, name, table, old->second)) return TransformDiff::BadText;
  }
  for (const auto& [name, table] : reference.tables) {
    if (target.tables.contains(name)) continue;
    // A dropped table needs just this one row, as the reader erases the table together with its
    // rows.
    if (!builder.AddRow(kTablesTable, TablesColumns(), {SnapshotText(name)}, kDeleteMask)) return TransformDiff::BadText;
  }
  if (!AddLooseChanges(builder, target, reference, loadStream)) return TransformDiff::Unreadable;
  if (builder.Empty()) return TransformDiff::NoDifference;
  builder.Finish(transform);
  return TransformDiff::Written;
}

}  // namespace Platform::MsiInternal
