#include "platform/linux/msi/transform/database_snapshot.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/linux/msi/msi_handles.h"

namespace Platform::MsiInternal {

namespace {

// Runs sql and hands each row to visit; false on a failure.
template <class Visit>
bool EachSnapshotRow(LibmsiDatabase* database, const std::string& sql, GError** error, Visit&& visit) {
  GRef<LibmsiQuery> query(libmsi_query_new(database, sql.c_str(), error));
  if (!query || !libmsi_query_execute(query.Get(), nullptr, error)) return false;
  for (;;) {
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
    if (!visit(row.Get())) return false;
  }
}

std::string OwnedLibmsiText(gchar* text) {
  std::string value = text != nullptr ? text : "";
  g_free(text);
  return value;
}

bool ReadRecordStream(LibmsiRecord* record, guint field, std::string& bytes) {
  GRef<GInputStream> stream(libmsi_record_get_stream(record, field));
  if (!stream) return false;
  char buffer[65536];
  for (;;) {
    gssize read = g_input_stream_read(stream.Get(), buffer, sizeof buffer, nullptr, nullptr);
    if (read < 0) return false;
    if (read == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(read));
  }
}

std::optional<SnapshotValue> ReadSnapshotField(LibmsiRecord* record, guint field, int type, bool& ok) {
  if (libmsi_record_is_null(record, field)) return std::nullopt;
  SnapshotValue value;
  if (IsStreamColumn(type)) {
    ok = ReadRecordStream(record, field, value.bytes) && ok;
  } else if (IsStringColumn(type)) {
    value.bytes = OwnedLibmsiText(libmsi_record_get_string(record, field));
    if (value.bytes.empty()) return std::nullopt;
  } else {
    value.integer = libmsi_record_get_int(record, field);
  }
  return value;
}

// The codepage of the string pool, as libmsi exports it.
unsigned ExportedCodepage(LibmsiDatabase* database) {
  const int fd = memfd_create("msi-codepage", MFD_CLOEXEC);
  if (fd < 0) return 0;
  unsigned codepage = 0;
  if (libmsi_database_export(database, "_ForceCodepage", fd, nullptr)) {
    char text[128] = {};
    const ssize_t size = pread(fd, text, sizeof text - 1, 0);
    // "\r\n\r\n<codepage>\t_ForceCodepage\r\n"
    if (size > 0) codepage = static_cast<unsigned>(std::strtoul(text + std::strspn(text, "\r\n"), nullptr, 10));
  }
  close(fd);
  return codepage;
}

}  // namespace

// Length-prefixed fields, so "a" + "bc" and "ab" + "c" differ.
std::string SnapshotKey(const SnapshotTable& table, const SnapshotRow& row) {
  std::string key;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if ((table.columns[i].type & kColumnKey) == 0) continue;
    const std::string field = !row[i] ? std::string()
                              : IsStringColumn(table.columns[i].type) ? row[i]->bytes
                                                                      : std::to_string(row[i]->integer);
    key += std::to_string(field.size()) + ':' + field;
  }
  return key;
}

bool TakeSnapshot(LibmsiDatabase* database, DatabaseSnapshot& snapshot, GError** error) {
  snapshot = {};
  snapshot.codepage = ExportedCodepage(database);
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
      table.rows[SnapshotKey(table, row)] = std::move(row);
      return ok;
    });
    if (!rowsRead || !ok) return false;
  }
  return true;
}

}  // namespace Platform::MsiInternal
