/*
 * Turns the difference between two snapshots into DROP, CREATE, DELETE and INSERT statements and
 * runs them on the open database. Write handles tables first, dropping, then creating and filling
 * them, and loose streams last. The first problem is kept in a string shared with the caller, and
 * Run refuses to execute once it is set, so a bad name met while a statement is being built stops
 * that statement. Names enter the SQL text after a check, while values travel as record
 * parameters.
 */
#include "platform/linux/msi/transform/snapshot_writer.h"

#include <gio/gio.h>

#include <vector>

#include "platform/linux/msi/msi_handles.h"

namespace Platform::MsiInternal {

namespace {

constexpr std::size_t kMaxIdentifierLength = 64;
constexpr int kColumnLocalizable = 0x0200;

// Accepts 1 to 64 ASCII letters, digits, underscores and dots, compared by range so that the
// locale has no say. The backquote is refused, which keeps a name from ending the quotes that
// Quoted puts around it.
bool PlainIdentifier(const std::string& name) {
  if (name.empty() || name.size() > kMaxIdentifierLength) return false;
  for (char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '.') return false;
  }
  return true;
}

std::string Quoted(const std::string& name) { return "`" + name + "`"; }

// Rebuilds a column's SQL from its stored type bits. For example 0x2948 is a key string of size
// 0x48 and gives "CHAR(72) NOT NULL", while 0x1900 is a nullable stream and gives "OBJECT". The
// key bit adds nothing here; CreateTable turns it into the PRIMARY KEY list.
std::string ColumnSql(const SnapshotColumn& column) {
  std::string sql = Quoted(column.name) + ' ';
  const int size = column.type & kColumnSizeMask;
  if (IsStreamColumn(column.type)) {
    sql += "OBJECT";
  } else if (IsStringColumn(column.type)) {
    sql += size == 0 ? "LONGCHAR" : "CHAR(" + std::to_string(size) + ")";
  } else {
    // For integers the low byte is the width in bytes, so 2 gives SHORT and 4 gives LONG.
    sql += size <= 2 ? "SHORT" : "LONG";
  }
  if ((column.type & kColumnNullable) == 0) sql += " NOT NULL";
  if ((column.type & kColumnLocalizable) != 0) sql += " LOCALIZABLE";
  return sql;
}

// Holds the database and the caller's problem string without owning them, so both must outlive the
// writer.
class SnapshotWriter {
 public:
  SnapshotWriter(LibmsiDatabase* database, std::string& problem) : database_(database), problem_(problem) {}

  bool Write(const DatabaseSnapshot& before, const DatabaseSnapshot& after) {
    for (const auto& [name, table] : before.tables) {
      if (!after.tables.contains(name) && !Run("DROP TABLE " + Checked(name), nullptr)) return false;
    }
    // A new table is compared with this empty one, so each of its rows counts as added.
    static const SnapshotTable kNoTable;
    for (const auto& [name, table] : after.tables) {
      auto old = before.tables.find(name);
      if (old == before.tables.end() && !CreateTable(name, table)) return false;
      if (!WriteRows(name, old == before.tables.end() ? kNoTable : old->second, table)) return false;
    }
    for (const auto& [name, stream] : after.streams) {
      auto old = before.streams.find(name);
      // A stream without bytes came from the database and is still there, and one with equal size
      // and digest needs no rewrite. Streams absent from after are left in place.
      if (!stream.bytes || (old != before.streams.end() && old->second.SameContent(stream))) continue;
      if (!WriteLooseStream(name, *stream.bytes)) return false;
    }
    return problem_.empty();
  }

 private:
  bool Fail(const std::string& reason) {
    // Keeps the first reason, since later ones tend to follow from it. Returning false lets
    // callers write "return Fail(...)".
    if (problem_.empty()) problem_ = reason;
    return false;
  }

  // The name quoted for a query; a name that is no plain identifier sets the
  // problem, and the query that carries it is never run.
  std::string Checked(const std::string& name) {
    if (!PlainIdentifier(name)) Fail("a table or column name is not a plain identifier");
    return Quoted(name);
  }

  // Reports a refusal through failure and leaves problem_ alone, so a caller may ignore it, as
  // WriteLooseStream does for its delete.
  bool Execute(const std::string& sql, LibmsiRecord* parameters, std::string& failure) {
    ErrorHolder error;
    GRef<LibmsiQuery> query(libmsi_query_new(database_, sql.c_str(), &error.error));
    if (!query || !libmsi_query_execute(query.Get(), parameters, &error.error)) {
      failure = "the database refused: " + sql + (error.error != nullptr ? std::string(": ") + error.error->message : "");
      return false;
    }
    libmsi_query_close(query.Get(), nullptr);
    return true;
  }

  bool Run(const std::string& sql, LibmsiRecord* parameters) {
    // The sql argument is built before this call, so a bad name that Checked met on the way has
    // already set problem_ and the query is not run.
    if (!problem_.empty()) return false;
    std::string failure;
    return Execute(sql, parameters, failure) || Fail(failure);
  }

  bool CreateTable(const std::string& name, const SnapshotTable& table) {
    std::string columns;
    std::string keys;
    for (const SnapshotColumn& column : table.columns) {
      // Called for its effect on problem_ alone: ColumnSql quotes the name without checking it,
      // and Run then refuses the statement.
      Checked(column.name);
      columns += (columns.empty() ? "" : ", ") + ColumnSql(column);
      if ((column.type & kColumnKey) != 0) keys += (keys.empty() ? "" : ", ") + Quoted(column.name);
    }
    if (keys.empty()) return Fail("a new table has no key: " + name);
    return Run("CREATE TABLE " + Checked(name) + " (" + columns + " PRIMARY KEY " + keys + ")", nullptr);
  }

  static bool SetField(LibmsiRecord* record, guint field, int type, const std::optional<SnapshotValue>& value) {
    // The fields of a new record start as NULL, so an absent value needs no call.
    if (!value) return true;
    if (IsStreamColumn(type)) {
      // The input stream gets its own copy of the bytes and frees it with g_free, so it does not
      // depend on how long value lives.
      GRef<GInputStream> input(g_memory_input_stream_new_from_data(g_memdup2(value->bytes.data(), value->bytes.size()),
                                                                  static_cast<gssize>(value->bytes.size()), g_free));
      return libmsi_record_set_stream(record, field, input.Get(), value->bytes.size(), nullptr, nullptr);
    }
    if (IsStringColumn(type)) return libmsi_record_set_string(record, field, value->bytes.c_str());
    return libmsi_record_set_int(record, field, static_cast<gint>(value->integer));
  }

  bool DeleteRow(const std::string& name, const SnapshotTable& table, const SnapshotRow& row) {
    std::string where;
    std::vector<std::size_t> keys;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      if ((table.columns[i].type & kColumnKey) == 0) continue;
      where += (where.empty() ? "" : " AND ") + Checked(table.columns[i].name) + " = ?";
      keys.push_back(i);
    }
    GRef<LibmsiRecord> parameters(libmsi_record_new(static_cast<guint>(keys.size())));
    // Parameters are bound in the order of the question marks, counted from 1. With keys in
    // columns 0 and 2, fields 1 and 2 take row[0] and row[2].
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (!SetField(parameters.Get(), static_cast<guint>(k + 1), table.columns[keys[k]].type, row[keys[k]])) {
        return Fail("a key of " + name + " cannot be bound");
      }
    }
    return Run("DELETE FROM " + Checked(name) + " WHERE " + where, parameters.Get());
  }

  bool InsertRow(const std::string& name, const SnapshotTable& table, const SnapshotRow& row) {
    std::string columns;
    std::string markers;
    GRef<LibmsiRecord> values(libmsi_record_new(static_cast<guint>(table.columns.size())));
    // Names, markers and values grow in one loop, so the nth name, the nth marker and field n
    // belong together. Three columns give "?, ?, ?".
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      columns += (columns.empty() ? "" : ", ") + Checked(table.columns[i].name);
      markers += i == 0 ? "?" : ", ?";
      if (!SetField(values.Get(), static_cast<guint>(i + 1), table.columns[i].type, row[i])) {
        return Fail("a field of " + name + " cannot be bound");
      }
    }
    return Run("INSERT INTO " + Checked(name) + " (" + columns + ") VALUES (" + markers + ")", values.Get());
  }

  // Changed rows are replaced whole, so a changed stream field goes along.
  bool WriteRows(const std::string& name, const SnapshotTable& before, const SnapshotTable& after) {
    // The deletes have to finish before the inserts: a changed row usually keeps its key, and
    // inserting it beside the old row would break the primary key.
    for (const auto& [key, row] : before.rows) {
      auto now = after.rows.find(key);
      if ((now == after.rows.end() || !(now->second == row)) && !DeleteRow(name, before, row)) return false;
    }
    for (const auto& [key, row] : after.rows) {
      auto old = before.rows.find(key);
      if ((old == before.rows.end() || !(old->second == row)) && !InsertRow(name, after, row)) return false;
    }
    return true;
  }

  bool WriteLooseStream(const std::string& name, const std::string& bytes) {
    GRef<LibmsiRecord> key(libmsi_record_new(1));
    libmsi_record_set_string(key.Get(), 1, name.c_str());
    // A stream the transform replaces (libmsi cannot update one in place);
    // a new one has nothing to delete.
    std::string ignored;
    Execute("DELETE FROM `_Streams` WHERE `Name` = ?", key.Get(), ignored);
    GRef<LibmsiRecord> values(libmsi_record_new(2));
    libmsi_record_set_string(values.Get(), 1, name.c_str());
    // These bits form the type that IsStreamColumn recognises, which makes SetField bind the bytes
    // as a stream; the integer 0 is ignored.
    if (!SetField(values.Get(), 2, kColumnString | kColumnValid, SnapshotValue{0, bytes})) {
      return Fail("a stream cannot be bound: " + name);
    }
    return Run("INSERT INTO `_Streams` (`Name`, `Data`) VALUES (?, ?)", values.Get());
  }

  LibmsiDatabase* database_;
  std::string& problem_;
};

}  // namespace

bool WriteSnapshotChanges(LibmsiDatabase* database, const DatabaseSnapshot& before, const DatabaseSnapshot& after,
                          std::string& problem) {
  // Text left over from an earlier call would make Run refuse the first statement.
  problem.clear();
  return SnapshotWriter(database, problem).Write(before, after);
}

}  // namespace Platform::MsiInternal
