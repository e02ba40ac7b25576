#pragma once

#include <memory>
#include <string>

#include "msi/simple_db/simple_db.h"
#include "msi/simple_db/sqlite_handle.h"

namespace SimpleDB::Sqlite {

// An open SQLite file. Read-only opens never create the file; writable ones
// do. Locked files are waited for up to 5 seconds. Double-quoted tokens are
// always identifiers, never text.
class DatabaseGate : public SimpleDB::DatabaseGate {
 public:
  DatabaseGate(const std::wstring& path, bool readOnly);

  void Execute(const Statement& statement) override;
  std::unique_ptr<SimpleDB::Cursor> OpenCursor(const Statement& statement) override;

 private:
  std::wstring path_;
  std::shared_ptr<SqliteHandle<sqlite3>> connection_;
};

}  // namespace SimpleDB::Sqlite
