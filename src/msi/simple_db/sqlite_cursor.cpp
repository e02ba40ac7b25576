/*
 * Runs one SQLite statement and reads its rows from first to last. The constructor prepares the
 * SQL, binds the parameters as text and takes the first step at once, so a statement that changes
 * data has already run that far when the constructor returns. Next moves on until the rows end or
 * a step fails, and the getters read the row that the last step reached. Failures of SQLite itself
 * are thrown with its own message and the database path.
 */
#include "msi/simple_db/sqlite_cursor.h"

#include <sqlite3.h>

#include <utility>

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "msi/simple_db/simple_db_errors.h"
#include "msi/simple_db/sqlite_text.h"

namespace SimpleDB::Sqlite {
namespace {

// The database's line that ends every failure of a cursor.
std::wstring NameDatabase(const std::wstring& text, const std::wstring& path) {
  // The path goes on its own last line, after whatever message SQLite gave.
  return text + L"\n" + Common::Format(L"Db: {0}", path);
}

[[noreturn]] void ThrowPrepareError(sqlite3* connection, const std::wstring& path, const std::wstring& sql,
                                    int result) {
  // The message is read while the statement still exists, because finalizing happens only as the
  // exception unwinds.
  std::wstring text = Common::Format(L"SQL error with query: {0}\nSqlite return code: {1}\n{2}", sql, result,
                                     FromUtf16Units(sqlite3_errmsg16(connection)));
  throw Common::Error(COMMON_ERROR_LOCATION, kSqliteErrorCode, NameDatabase(text, path).c_str());
}

std::unique_ptr<SqliteHandle<sqlite3_stmt>> PrepareStatement(sqlite3* connection, const std::wstring& path,
                                                              const Statement& statement) {
  sqlite3_stmt* prepared = nullptr;
  // The length -1 makes SQLite read up to the terminating zero unit; the converted text lives
  // until this call ends.
  int result = sqlite3_prepare16_v2(connection, ToUtf16Units(statement.sql).c_str(), -1, &prepared, nullptr);
  // Owned before any check, so each throw below finalizes the statement; finalizing null does
  // nothing.
  auto handle = std::make_unique<SqliteHandle<sqlite3_stmt>>(prepared);
  if (result != SQLITE_OK) ThrowPrepareError(connection, path, statement.sql, result);
  int markers = prepared != nullptr ? sqlite3_bind_parameter_count(prepared) : 0;
  // SQLite would treat an unbound marker as NULL without complaint, so the counts must match: two
  // "?" with one parameter give 2 against 1 and fail here.
  if (markers != static_cast<int>(statement.parameters.size())) {
    ThrowPrepareError(connection, path, statement.sql, SQLITE_RANGE);
  }
  for (int i = 0; i < markers; ++i) {
    std::u16string value = ToUtf16Units(statement.parameters[i]);
    // Markers count from 1 and the length is in bytes: "abc" is 3 units, so 6. SQLITE_TRANSIENT
    // makes SQLite copy the text, since value dies with this pass of the loop.
    result = sqlite3_bind_text16(prepared, i + 1, value.data(), static_cast<int>(value.size() * 2), SQLITE_TRANSIENT);
    if (result != SQLITE_OK) ThrowPrepareError(connection, path, statement.sql, result);
  }
  return handle;
}

}  // namespace

Cursor::Cursor(std::shared_ptr<SqliteHandle<sqlite3>> connection, const std::wstring& path,
               const Statement& statement)
    : connection_(std::move(connection)),
      path_(path),
      statement_(PrepareStatement(connection_->Get(), path_, statement)),
      sql_(statement.sql) {
  Next();
}

void Cursor::Next() {
  if (!valid_) return;
  // Text without a statement (empty or only a comment) has no rows.
  int result = statement_->Get() != nullptr ? sqlite3_step(statement_->Get()) : SQLITE_DONE;
  if (result == SQLITE_ROW) return;
  // Cleared before the error check, so a cursor whose step failed is finished too and is not
  // stepped again.
  valid_ = false;
  if (result == SQLITE_DONE) return;
  sqlite3* connection = connection_->Get();
  int code = sqlite3_errcode(connection);
  std::string text = Common::Format("Error {0} (extended error: {1}): '{2}'", code,
                                    sqlite3_extended_errcode(connection), sqlite3_errmsg(connection));
  throw Common::Error(COMMON_ERROR_LOCATION, code == SQLITE_CONSTRAINT ? kConstraintViolationCode : kSqliteErrorCode,
                      NameDatabase(Common::Utf8ToWString(text), path_).c_str());
}

std::wstring Cursor::GetTextValue(std::uint32_t column) const {
  sqlite3_stmt* statement = statement_->Get();
  const void* text = sqlite3_column_text16(statement, static_cast<int>(column));
  // The length is asked for after the text, because sqlite3_column_text16 may first convert the
  // value to UTF-16.
  if (text != nullptr) return FromUtf16Units(text, static_cast<std::size_t>(sqlite3_column_bytes16(statement, column)));
  sqlite3* connection = connection_->Get();
  std::wstring message =
      Common::Format(L"Can't get value for column {0} from {1} columns\n", column, sqlite3_column_count(statement)) +
      Common::Format(L"Error is ({0}): {1}\n", sqlite3_errcode(connection),
                     FromUtf16Units(sqlite3_errmsg16(connection))) +
      Common::Format(L"Sql was: {0}", sql_);
  throw Common::Error(COMMON_ERROR_LOCATION, kSqliteErrorCode, NameDatabase(message, path_).c_str());
}

bool Cursor::IsNull(std::uint32_t column) const {
  return sqlite3_column_type(statement_->Get(), static_cast<int>(column)) == SQLITE_NULL;
}

std::int64_t Cursor::GetInteger(std::uint32_t column) const {
  // The stored type is checked first, as sqlite3_column_int64 would turn text or NULL into a
  // number, such as 0, without an error.
  if (sqlite3_column_type(statement_->Get(), static_cast<int>(column)) != SQLITE_INTEGER) {
    throw Common::Error(COMMON_ERROR_LOCATION, kColumnTypeMismatchCode,
                        Common::GetLocalizedString(Common::Msg::SqliteColumnTypeMismatch));
  }
  return sqlite3_column_int64(statement_->Get(), static_cast<int>(column));
}

}  // namespace SimpleDB::Sqlite
