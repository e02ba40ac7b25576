#include "msi/simple_db/sqlite_gate.h"

#include <sqlite3.h>

#include <utility>

#include "core/error/error.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "msi/simple_db/simple_db_errors.h"
#include "msi/simple_db/sqlite_cursor.h"
#include "platform/files/drive_map.h"

namespace SimpleDB::Sqlite {

template <>
SqliteHandle<sqlite3>::~SqliteHandle() {
  sqlite3_close(handle_);
}

template <>
SqliteHandle<sqlite3_stmt>::~SqliteHandle() {
  sqlite3_finalize(handle_);
}

namespace {

constexpr int kBusyTimeoutMs = 5000;

// SQLite reads names that begin with "file:" as URIs, whose parameters could
// change how the file is opened; "./" keeps such a name a plain file name.
std::wstring PlainFileName(const std::wstring& path) {
  return path.rfind(L"file:", 0) == 0 ? L"./" + path : path;
}

[[noreturn]] void ThrowCannotOpen(const std::wstring& path, int result) {
  std::wstring text = Common::Format(L"Can't open Db: {0}", path) + L"\n" +
                      Common::Format(L"Sqlite return code: {0}", result);
  throw Common::Error(COMMON_ERROR_LOCATION, kSqliteErrorCode, text.c_str());
}

// Package databases are named by Windows paths, like every other file of the
// installation; SQLite opens host paths. A name that is no Windows path stays
// as it is, and a path on a drive that does not exist opens nothing.
std::string HostFileName(const std::wstring& path) {
  Platform::WindowsPath parsed;
  if (path.empty() || !Platform::ParseWindowsPath(path, parsed)) {
    return Common::WideToUtf8String(PlainFileName(path));
  }
  std::string host;
  if (!Platform::WindowsPathToHost(parsed, host)) ThrowCannotOpen(path, SQLITE_CANTOPEN);
  return host;
}

std::shared_ptr<SqliteHandle<sqlite3>> SqliteConnect(const std::wstring& path, bool readOnly) {
  sqlite3* connection = nullptr;
  int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int result = sqlite3_open_v2(HostFileName(path).c_str(), &connection, flags, nullptr);
  if (result != SQLITE_OK) {
    sqlite3_close(connection);
    ThrowCannotOpen(path, result);
  }
  auto handle = std::make_shared<SqliteHandle<sqlite3>>(connection);
  sqlite3_busy_timeout(connection, kBusyTimeoutMs);
  // Builders bind values, so a double-quoted token is only ever a name.
  sqlite3_db_config(connection, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  return handle;
}

}  // namespace

DatabaseGate::DatabaseGate(const std::wstring& path, bool readOnly)
    : path_(path), connection_(SqliteConnect(path, readOnly)) {}

void DatabaseGate::Execute(const Statement& statement) { Cursor run(connection_, path_, statement); }

std::unique_ptr<SimpleDB::Cursor> DatabaseGate::OpenCursor(const Statement& statement) {
  return std::make_unique<Cursor>(connection_, path_, statement);
}

}  // namespace SimpleDB::Sqlite
