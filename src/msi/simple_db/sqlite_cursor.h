#pragma once

#include <memory>
#include <string>

#include "msi/simple_db/simple_db.h"
#include "msi/simple_db/sqlite_handle.h"

namespace SimpleDB::Sqlite {

// The rows of one prepared statement. It shares the connection, which so
// stays open while the cursor lives, even after its factory is gone. Its
// failures end with a line that names the database file ("Db: " and the path
// it was opened by), so a damaged package database is known by its name.
class Cursor : public SimpleDB::Cursor {
 public:
  // Prepares the statement, binds its parameters and steps to the first row.
  Cursor(std::shared_ptr<SqliteHandle<sqlite3>> connection, const std::wstring& path, const Statement& statement);

  // Steps once; a cursor that has become invalid stays so (stepping a
  // finished statement would run it again).
  void Next() override;
  bool IsValid() const override { return valid_; }
  // The value as text (numbers converted by SQLite); NULL fails.
  std::wstring GetTextValue(std::uint32_t column) const override;
  bool IsNull(std::uint32_t column) const override;
  // Only values stored as integers; anything else fails with 0x022D000B.
  std::int64_t GetInteger(std::uint32_t column) const override;

 private:
  // Destroyed in reverse order: the statement is finalized before the
  // connection is given up.
  std::shared_ptr<SqliteHandle<sqlite3>> connection_;
  std::wstring path_;
  std::unique_ptr<SqliteHandle<sqlite3_stmt>> statement_;
  std::wstring sql_;
  bool valid_ = true;
};

}  // namespace SimpleDB::Sqlite
