/*
 * Runs one query with bound text parameters and copies the resulting rows into strings, opening
 * and closing the database within the call so that no SQLite handle outlives it.
 */
#include "samples/sqlite_rows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace SamplesTest {

std::vector<std::vector<std::string>> SqliteRows(const std::string& database, const std::string& query,
                                                 const std::vector<std::string>& parameters) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    // A failed open normally still leaves a handle, which supplies the message and has to be
    // closed.
    ADD_FAILURE() << database << ": " << sqlite3_errmsg(db) << " in " << query;
    sqlite3_close(db);
    return rows;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // SQLite numbers parameters from 1, so parameters[0] binds to index 1.
    sqlite3_bind_text(statement, static_cast<int>(i + 1), parameters[i].c_str(), -1, SQLITE_TRANSIENT);
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const unsigned char* text = sqlite3_column_text(statement, column);
      // SQLite's text pointer lasts only until the next step or finalize, so the cell is copied.
      row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    rows.push_back(row);
  }
  // The statement goes first: sqlite3_close refuses to close a connection that still has one.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

}  // namespace SamplesTest
