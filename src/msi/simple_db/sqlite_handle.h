#pragma once

struct sqlite3;
struct sqlite3_stmt;

namespace SimpleDB::Sqlite {

// Owns one SQLite object: a connection (closed with sqlite3_close) or a
// statement (finalized). Results of the release are ignored.
template <class T>
class SqliteHandle {
 public:
  explicit SqliteHandle(T* handle) : handle_(handle) {}
  SqliteHandle(const SqliteHandle&) = delete;
  SqliteHandle& operator=(const SqliteHandle&) = delete;
  virtual ~SqliteHandle();

  T* Get() const { return handle_; }

 private:
  T* handle_;
};

template <>
SqliteHandle<sqlite3>::~SqliteHandle();
template <>
SqliteHandle<sqlite3_stmt>::~SqliteHandle();

}  // namespace SimpleDB::Sqlite
