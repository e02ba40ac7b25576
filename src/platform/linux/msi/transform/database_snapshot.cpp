/*
 * Reads an open libmsi database into plain maps by running SQL against it, and takes its
 * sub-storages from the file on disk. TakeSnapshot sets the order: codepage, column definitions,
 * the rows of each table, then loose streams and storages unless the scope is TablesOnly. Tables
 * have to come before loose streams, because the names of streams that belong to rows are computed
 * from the rows already read. Rows and stream blocks both reach their consumers through callbacks,
 * so a large stream can be hashed without being held in memory.
 */
#include "platform/linux/msi/transform/database_snapshot.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/linux/msi/msi_handles.h"
#include "platform/linux/msi/transform/stream_names.h"
#include "platform/linux/trust/file_source.h"

namespace Platform::MsiInternal {

namespace {

// Runs sql and hands each row to visit; false on a failure.
template <class Visit>
bool EachSnapshotRow(LibmsiDatabase* database, const std::string& sql, GError** error, Visit&& visit) {
  GRef<LibmsiQuery> query(libmsi_query_new(database, sql.c_str(), error));
  if (!query || !libmsi_query_execute(query.Get(), nullptr, error)) return false;
  for (;;) {
    // A null row means either the end of the rows or a failure, and the fetch's own error tells
    // them apart. ERROR_NO_MORE_ITEMS is a normal end too, so that error is freed here instead of
    // reaching the caller.
    GError* fetchError = nullptr;
    GRef<LibmsiRecord> row(libmsi_query_fetch(query.Get(), &fetchError));
    if (!row) {
      if (fetchError == nullptr) return true;
      if (ResultFromError(fetchError, 0) == Win32::ERROR_NO_MORE_ITEMS) {
        g_error_free(fetchError);
        return true;
      }
      g_propagate_error(error, fetchError);
      return false;
    }
    // A visitor ends the walk early by returning false, which the caller sees just as it sees a
    // failed query.
    if (!visit(row.Get())) return false;
  }
}

// Takes ownership of text and frees it after copying. Null becomes an empty string, so callers
// that must tell NULL apart have to ask the record first.
std::string OwnedLibmsiText(gchar* text) {
  std::string value = text != nullptr ? text : "";
  g_free(text);
  return value;
}

// Hands each block of a record's stream to take; false when it cannot be read.
template <class Take>
bool EachStreamBlock(LibmsiRecord* record, guint field, Take&& take) {
  GRef<GInputStream> stream(libmsi_record_get_stream(record, field));
  if (!stream) return false;
  char buffer[65536];
  for (;;) {
    gssize read = g_input_stream_read(stream.Get(), buffer, sizeof buffer, nullptr, nullptr);
    if (read < 0) return false;
    // Zero bytes is the regular end of the stream; a negative count is a read error.
    if (read == 0) return true;
    take(buffer, static_cast<std::size_t>(read));
  }
}

bool ReadRecordStream(LibmsiRecord* record, guint field, std::string& bytes) {
  return EachStreamBlock(record, field, [&](const char* data, std::size_t size) { bytes.append(data, size); });
}

// Computes size and SHA-256 in one pass over a stream's blocks. It owns the GChecksum, so copying
// is deleted: two owners would free it twice.
class StreamDigest {
 public:
  StreamDigest() : checksum_(g_checksum_new(G_CHECKSUM_SHA256)) {}
  ~StreamDigest() { g_checksum_free(checksum_); }
  StreamDigest(const StreamDigest&) = delete;
  StreamDigest& operator=(const StreamDigest&) = delete;
  void Add(const char* data, std::size_t size) {
    g_checksum_update(checksum_, reinterpret_cast<const guchar*>(data), static_cast<gssize>(size));
    size_ += size;
  }
  SnapshotStream Finish() {
    SnapshotStream stream;
    stream.size = size_;
    // Reading the string closes the checksum, and GLib accepts no more data after that, so Finish
    // has to come after the last Add. The text belongs to the checksum and is copied here.
    stream.digest = g_checksum_get_string(checksum_);
    return stream;
  }

 private:
  GChecksum* checksum_;
  std::uint64_t size_ = 0;
};

// The names of the streams that the tables' stream fields hold.
std::set<std::string> FieldStreamNames(const DatabaseSnapshot& snapshot) {
  std::set<std::string> names;
  for (const auto& [name, table] : snapshot.tables) {
    for (const auto& [key, row] : table.rows) {
      for (std::size_t i = 0; i < table.columns.size(); ++i) {
        // A null field has no stream behind it, so it reserves no name.
        if (IsStreamColumn(table.columns[i].type) && row[i]) names.insert(FieldStreamName(name, table.columns, row));
      }
    }
  }
  return names;
}

bool TakeLooseStreams(LibmsiDatabase* database, DatabaseSnapshot& snapshot, GError** error) {
  const std::set<std::string> fieldStreams = FieldStreamNames(snapshot);
  bool ok = true;
  const bool read = EachSnapshotRow(database, "SELECT `Name`, `Data` FROM `_Streams`", error, [&](LibmsiRecord* row) {
    const std::string name = OwnedLibmsiText(libmsi_record_get_string(row, 1));
    // Returning true skips the row and keeps the walk going. Streams of table fields are left out
    // because their bytes are already in the rows.
    if (!IsLooseStreamName(name) || fieldStreams.contains(name)) return true;
    StreamDigest digest;
    ok = EachStreamBlock(row, 2, [&](const char* data, std::size_t size) { digest.Add(data, size); });
    snapshot.streams[name] = digest.Finish();
    return ok;
  });
  return read && ok;
}

// Storages at the root of the file; a file not yet written has none.
bool TakeStorages(const std::string& hostPath, DatabaseSnapshot& snapshot) {
  if (hostPath.empty()) return true;
  const Detail::FileSource source(hostPath);
  if (source.Error() == Win32::ERROR_FILE_NOT_FOUND) return true;
  Detail::CompoundFile file;
  if (!file.Open(source)) return false;
  // Entry 0 is the root storage. Streams among its children are passed over, since they are read
  // through libmsi.
  for (std::size_t index : file.Entries()[0].children) {
    if (file.Entries()[index].type != Detail::CompoundFile::kStorage) continue;
    CompoundStorage storage;
    if (!ReadCompoundStorage(file, index, storage)) return false;
    // The name has to be taken before the move below empties storage.
    const std::string name = StorageNameText(storage.name);
    snapshot.storages[name] = std::move(storage);
  }
  return true;
}

// Picks the member to fill by the column's type. A failed stream read clears ok and nothing here
// sets it again, so one flag can serve a whole table.
std::optional<SnapshotValue> ReadSnapshotField(LibmsiRecord* record, guint field, int type, bool& ok) {
  if (libmsi_record_is_null(record, field)) return std::nullopt;
  SnapshotValue value;
  if (IsStreamColumn(type)) {
    ok = ReadRecordStream(record, field, value.bytes) && ok;
  } else if (IsStringColumn(type)) {
    value.bytes = OwnedLibmsiText(libmsi_record_get_string(record, field));
    // Empty text counts as NULL, so the two compare equal between snapshots.
    if (value.bytes.empty()) return std::nullopt;
  } else {
    value.integer = libmsi_record_get_int(record, field);
  }
  return value;
}

// The codepage of the string pool, as libmsi exports it.
unsigned ExportedCodepage(LibmsiDatabase* database) {
  // The export writes to a file descriptor, so an anonymous memory file receives it and no
  // temporary file is needed. If creating, exporting or reading fails the result is 0, the same as
  // the neutral codepage.
  const int fd = memfd_create("msi-codepage", MFD_CLOEXEC);
  if (fd < 0) return 0;
  unsigned codepage = 0;
  if (libmsi_database_export(database, "_ForceCodepage", fd, nullptr)) {
    char text[128] = {};
    // Reading at offset 0 works wherever the export left the file position. The last byte of the
    // zeroed buffer is held back as the terminator for strtoul.
    const ssize_t size = pread(fd, text, sizeof text - 1, 0);
    // "\r\n\r\n<codepage>\t_ForceCodepage\r\n"
    if (size > 0) codepage = static_cast<unsigned>(std::strtoul(text + std::strspn(text, "\r\n"), nullptr, 10));
  }
  close(fd);
  return codepage;
}

}  // namespace

// Hashes exactly as the block-wise reading does, so a stream from a transform can be compared with
// one from the database. The bytes are moved in after hashing.
SnapshotStream SnapshotStreamOf(std::string bytes) {
  StreamDigest digest;
  digest.Add(bytes.data(), bytes.size());
  SnapshotStream stream = digest.Finish();
  stream.bytes = std::move(bytes);
  return stream;
}

bool IsLooseStreamName(const std::string& name) { return !name.empty() && name[0] != '\x05'; }

std::string FieldStreamName(const std::string& table, const std::vector<SnapshotColumn>& columns, const SnapshotRow& row) {
  std::string name = table;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if ((columns[i].type & kColumnKey) == 0) continue;
    // The dot is added even for a null key: table T with keys null and 5 gives "T..5", and Binary
    // with key Logo gives "Binary.Logo".
    name += '.';
    if (row[i]) name += IsStringColumn(columns[i].type) ? row[i]->bytes : std::to_string(row[i]->integer);
  }
  return name;
}

bool ReadLooseStream(LibmsiDatabase* database, const std::string& name, std::string& bytes) {
  GRef<LibmsiQuery> query(libmsi_query_new(database, "SELECT `Data` FROM `_Streams` WHERE `Name` = ?", nullptr));
  if (!query) return false;
  GRef<LibmsiRecord> parameters(libmsi_record_new(1));
  libmsi_record_set_string(parameters.Get(), 1, name.c_str());
  if (!libmsi_query_execute(query.Get(), parameters.Get(), nullptr)) return false;
  GRef<LibmsiRecord> row(libmsi_query_fetch(query.Get(), nullptr));
  // Cleared before the row is tested, so a missing stream leaves bytes empty. A read that fails
  // midway may leave a part.
  bytes.clear();
  return row && ReadRecordStream(row.Get(), 1, bytes);
}

// Length-prefixed fields, so "a" + "bc" and "ab" + "c" differ.
std::string SnapshotKey(const SnapshotTable& table, const SnapshotRow& row) {
  std::string key;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if ((table.columns[i].type & kColumnKey) == 0) continue;
    const std::string field = !row[i] ? std::string()
                              : IsStringColumn(table.columns[i].type) ? row[i]->bytes
                                                                      : std::to_string(row[i]->integer);
    // Keys "a" and "bc" give "1:a2:bc", while "ab" and "c" give "2:ab1:c". A null key field gives
    // "0:".
    key += std::to_string(field.size()) + ':' + field;
  }
  return key;
}

bool TakeSnapshot(LibmsiDatabase* database, const std::string& hostPath, DatabaseSnapshot& snapshot, GError** error,
                  SnapshotScope scope) {
  snapshot = {};
  snapshot.codepage = ExportedCodepage(database);
  // The inner map sorts columns by Number, whatever order the query returns. The rows below rely
  // on it, reading field i + 1 of SELECT * as column i.
  std::map<std::string, std::map<int, SnapshotColumn>> numbered;
  const bool columnsRead =
      EachSnapshotRow(database, "SELECT `Table`, `Number`, `Name`, `Type` FROM `_Columns`", error, [&](LibmsiRecord* row) {
        numbered[OwnedLibmsiText(libmsi_record_get_string(row, 1))][libmsi_record_get_int(row, 2)] =
            SnapshotColumn{OwnedLibmsiText(libmsi_record_get_string(row, 3)), libmsi_record_get_int(row, 4)};
        return true;
      });
  if (!columnsRead) return false;
  for (auto& [name, columns] : numbered) {
    SnapshotTable& table = snapshot.tables[name];
    for (auto& [number, column] : columns) table.columns.push_back(std::move(column));
    bool ok = true;
    const bool rowsRead = EachSnapshotRow(database, "SELECT * FROM `" + name + "`", error, [&](LibmsiRecord* record) {
      SnapshotRow row;
      for (std::size_t i = 0; i < table.columns.size(); ++i) {
        row.push_back(ReadSnapshotField(record, static_cast<guint>(i + 1), table.columns[i].type, ok));
      }
      // std::move is just a cast here, so the key is computed from the intact row before the
      // assignment empties it.
      table.rows[SnapshotKey(table, row)] = std::move(row);
      return ok;
    });
    if (!rowsRead || !ok) return false;
  }
  if (scope == SnapshotScope::TablesOnly) return true;
  if (!TakeLooseStreams(database, snapshot, error)) return false;
  if (!TakeStorages(hostPath, snapshot)) {
    // The compound file reader is given no GError, so one is made here for the caller.
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO, "the database's storages cannot be read");
    return false;
  }
  return true;
}

}  // namespace Platform::MsiInternal
