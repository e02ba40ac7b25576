#pragma once

// The query builders of both back ends: one family, told apart by a dialect.

#include <memory>
#include <string>
#include <vector>

#include "msi/simple_db/simple_db.h"

namespace SimpleDB {

// What differs between the back ends in the statements the builders write.
struct Dialect {
  wchar_t quote;            // around a value in the rendered text
  const wchar_t* end;       // after the whole statement
  bool refusesEmptyValues;  // in AddValue and Set (0x022D000D)
};

inline constexpr Dialect kMsiDialect{L'\'', L"", true};
inline constexpr Dialect kSqliteDialect{L'"', L";", false};

// What every builder holds: the gate, the back end's escape (may be null:
// values are rendered verbatim), the dialect and the table.
class BuilderContext {
 public:
  BuilderContext(std::shared_ptr<DatabaseGate> gate, std::shared_ptr<const Escape> escape, const Dialect& dialect,
                 std::wstring table);

  // A column compared with or set to a value.
  struct Binding {
    std::wstring column;
    std::wstring value;
  };

  const std::wstring& Table() const { return table_; }
  const Dialect& GetDialect() const { return dialect_; }
  // The value as the rendered text shows it: quoted and escaped.
  std::wstring Quoted(const std::wstring& value) const;
  // "column = value" pieces joined by separator; with render the values are
  // quoted, else each is a "?" marker.
  std::wstring Join(const std::vector<Binding>& bindings, const wchar_t* separator, bool render) const;
  std::unique_ptr<Query> MakeQuery(Statement statement) const;

 private:
  std::shared_ptr<DatabaseGate> gate_;
  std::shared_ptr<const Escape> escape_;
  Dialect dialect_;
  std::wstring table_;
};

class SelectQueryBuilderImpl : public SelectQueryBuilder {
 public:
  explicit SelectQueryBuilderImpl(BuilderContext context) : context_(std::move(context)) {}

  void AddColumn(const std::wstring& column) override;
  void Where(const std::wstring& column, const std::string& value) override;
  void Where(const std::wstring& column, const std::wstring& value) override;
  void OrderBy(const std::wstring& column) override;
  std::unique_ptr<Query> GetQuery() const override;
  std::wstring GetSqlQuery() const override;

 private:
  std::wstring Text(bool render) const;

  BuilderContext context_;
  std::vector<std::wstring> columns_;
  std::vector<std::wstring> order_;
  std::vector<BuilderContext::Binding> conditions_;
};

class InsertQueryBuilderImpl : public InsertQueryBuilder {
 public:
  explicit InsertQueryBuilderImpl(BuilderContext context) : context_(std::move(context)) {}

  void AddValue(const std::wstring& column, std::uint64_t value) override;
  void AddValue(const std::wstring& column, const std::string& value) override;
  void AddValue(const std::wstring& column, const std::wstring& value) override;
  std::unique_ptr<Query> GetQuery() const override;
  std::wstring GetSqlQuery() const override;

 private:
  std::wstring Text(bool render) const;

  BuilderContext context_;
  std::vector<BuilderContext::Binding> values_;
};

class UpdateQueryBuilderImpl : public UpdateQueryBuilder {
 public:
  explicit UpdateQueryBuilderImpl(BuilderContext context) : context_(std::move(context)) {}

  void Set(const std::wstring& column, const std::string& value) override;
  void Set(const std::wstring& column, const std::wstring& value) override;
  void Where(const std::wstring& column, const std::string& value) override;
  void Where(const std::wstring& column, const std::wstring& value) override;
  std::unique_ptr<Query> GetQuery() const override;
  std::wstring GetSqlQuery() const override;

 private:
  std::wstring Text(bool render) const;

  BuilderContext context_;
  std::vector<BuilderContext::Binding> assignments_;
  std::vector<BuilderContext::Binding> conditions_;
};

class DeleteQueryBuilderImpl : public DeleteQueryBuilder {
 public:
  explicit DeleteQueryBuilderImpl(BuilderContext context) : context_(std::move(context)) {}

  void Where(const std::wstring& column, const std::string& value) override;
  void Where(const std::wstring& column, const std::wstring& value) override;
  std::unique_ptr<Query> GetQuery() const override;
  std::wstring GetSqlQuery() const override;

 private:
  std::wstring Text(bool render) const;

  BuilderContext context_;
  std::vector<BuilderContext::Binding> conditions_;
};

}  // namespace SimpleDB
