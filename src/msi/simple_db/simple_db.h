#pragma once

// SimpleDB: one small SQL layer over Windows Installer databases
// (SimpleDB::Msi) and SQLite files (SimpleDB::Sqlite). A back end's factory
// opens the database; builders compose statements; queries run them; cursors
// walk the rows forward.
//
// Values never become part of a statement's text: builders send them as
// parameters bound to "?" markers. GetSqlQuery still renders the statement
// with the values quoted in the back end's way, for logs and tests.
//
// Everything made from one factory is used by one thread at a time. The
// database stays open while the factory or any builder, query (or, on
// SQLite, cursor) made from it lives. Failures throw Common::Error.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SimpleDB {

// A statement with "?" markers and the values bound to them, in order.
struct Statement {
  std::wstring sql;
  std::vector<std::wstring> parameters;
};

// A forward-only walk over the rows of a statement; it stands on the first
// row, if any, when it is made. Columns are numbered from 0 and may be read
// only while IsValid.
class Cursor {
 public:
  Cursor() = default;
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  virtual ~Cursor() = default;

  virtual void Next() = 0;
  virtual bool IsValid() const = 0;
  virtual std::wstring GetTextValue(std::uint32_t column) const = 0;
  virtual bool IsNull(std::uint32_t column) const = 0;
  virtual std::int64_t GetInteger(std::uint32_t column) const = 0;
};

// The open database of a back end.
class DatabaseGate {
 public:
  DatabaseGate() = default;
  DatabaseGate(const DatabaseGate&) = delete;
  DatabaseGate& operator=(const DatabaseGate&) = delete;
  virtual ~DatabaseGate() = default;

  // Runs the statement to its end (a SELECT only to its first row).
  virtual void Execute(const Statement& statement) = 0;
  virtual std::unique_ptr<Cursor> OpenCursor(const Statement& statement) = 0;
};

// A statement ready to run any number of times; each run sends it anew.
class Query {
 public:
  Query() = default;
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  virtual ~Query() = default;

  virtual void Execute() = 0;
  virtual std::unique_ptr<Cursor> OpenCursor() = 0;
};

// Builders. A narrow value is UTF-8, except in SelectQueryBuilder::Where,
// which widens each byte to one unit. Table and column names are written
// as given. GetSqlQuery changes nothing; GetQuery leaves the builder usable.
class SelectQueryBuilder {
 public:
  SelectQueryBuilder() = default;
  SelectQueryBuilder(const SelectQueryBuilder&) = delete;
  SelectQueryBuilder& operator=(const SelectQueryBuilder&) = delete;
  virtual ~SelectQueryBuilder() = default;

  virtual void AddColumn(const std::wstring& column) = 0;
  virtual void Where(const std::wstring& column, const std::string& value) = 0;
  virtual void Where(const std::wstring& column, const std::wstring& value) = 0;
  virtual void OrderBy(const std::wstring& column) = 0;
  virtual std::unique_ptr<Query> GetQuery() const = 0;
  virtual std::wstring GetSqlQuery() const = 0;
};

class InsertQueryBuilder {
 public:
  InsertQueryBuilder() = default;
  InsertQueryBuilder(const InsertQueryBuilder&) = delete;
  InsertQueryBuilder& operator=(const InsertQueryBuilder&) = delete;
  virtual ~InsertQueryBuilder() = default;

  // The number is stored as its decimal text.
  virtual void AddValue(const std::wstring& column, std::uint64_t value) = 0;
  virtual void AddValue(const std::wstring& column, const std::string& value) = 0;
  virtual void AddValue(const std::wstring& column, const std::wstring& value) = 0;
  // Fail (0x022D0004) while no value was added.
  virtual std::unique_ptr<Query> GetQuery() const = 0;
  virtual std::wstring GetSqlQuery() const = 0;
};

class UpdateQueryBuilder {
 public:
  UpdateQueryBuilder() = default;
  UpdateQueryBuilder(const UpdateQueryBuilder&) = delete;
  UpdateQueryBuilder& operator=(const UpdateQueryBuilder&) = delete;
  virtual ~UpdateQueryBuilder() = default;

  virtual void Set(const std::wstring& column, const std::string& value) = 0;
  virtual void Set(const std::wstring& column, const std::wstring& value) = 0;
  virtual void Where(const std::wstring& column, const std::string& value) = 0;
  virtual void Where(const std::wstring& column, const std::wstring& value) = 0;
  // Fail (0x022D000C) while nothing is set.
  virtual std::unique_ptr<Query> GetQuery() const = 0;
  virtual std::wstring GetSqlQuery() const = 0;
};

class DeleteQueryBuilder {
 public:
  DeleteQueryBuilder() = default;
  DeleteQueryBuilder(const DeleteQueryBuilder&) = delete;
  DeleteQueryBuilder& operator=(const DeleteQueryBuilder&) = delete;
  virtual ~DeleteQueryBuilder() = default;

  virtual void Where(const std::wstring& column, const std::string& value) = 0;
  virtual void Where(const std::wstring& column, const std::wstring& value) = 0;
  virtual std::unique_ptr<Query> GetQuery() const = 0;
  virtual std::wstring GetSqlQuery() const = 0;
};

// Makes builders and queries over one open database.
class QueriesFactory {
 public:
  QueriesFactory() = default;
  QueriesFactory(const QueriesFactory&) = delete;
  QueriesFactory& operator=(const QueriesFactory&) = delete;
  virtual ~QueriesFactory() = default;

  virtual std::unique_ptr<SelectQueryBuilder> CreateSelectQueryBuilder(const std::wstring& table) = 0;
  virtual std::unique_ptr<InsertQueryBuilder> CreateInsertQueryBuilder(const std::wstring& table) = 0;
  virtual std::unique_ptr<UpdateQueryBuilder> CreateUpdateQueryBuilder(const std::wstring& table) = 0;
  virtual std::unique_ptr<DeleteQueryBuilder> CreateDeleteQueryBuilder(const std::wstring& table) = 0;
  // Ready SQL text (narrow: UTF-8) without parameters.
  virtual std::unique_ptr<Query> CreateQuery(const std::string& sql) = 0;
  virtual std::unique_ptr<Query> CreateQuery(const std::wstring& sql) = 0;
  // Ready SQL text with "?" markers and their values.
  virtual std::unique_ptr<Query> CreateQuery(const Statement& statement) = 0;
};

// How a back end writes a value into the text that GetSqlQuery renders.
class Escape {
 public:
  Escape() = default;
  Escape(const Escape&) = delete;
  Escape& operator=(const Escape&) = delete;
  virtual ~Escape() = default;

  virtual std::wstring EscapeValue(const std::wstring& value) const = 0;
};

}  // namespace SimpleDB
