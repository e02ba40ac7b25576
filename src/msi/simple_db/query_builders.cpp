/*
 * Collects columns, values and conditions, and writes them out as SQL in the dialect of the back
 * end. Each builder has one Text method for two uses: GetSqlQuery renders the values into the
 * text, while GetQuery writes "?" markers and sends the values beside it as parameters. The
 * parameters must therefore be appended in the order in which Text writes their markers. Both
 * calls read the collected state without changing it, so a builder can be extended and asked
 * again.
 */
#include "msi/simple_db/query_builders.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "core/strings/value_text.h"
#include "msi/simple_db/query_impl.h"
#include "msi/simple_db/simple_db_errors.h"

namespace SimpleDB {
namespace {

// Each byte becomes one unit; no UTF-8 decoding.
std::wstring WidenBytes(const std::string& value) {
  // The result has as many units as value has bytes: an "é" in UTF-8 takes two bytes and becomes
  // two units, not one character.
  std::unique_ptr<wchar_t[]> wide(Common::AsciiToWideArray(value.c_str(), value.size()));
  return std::wstring(wide.get(), value.size());
}

std::wstring JoinNames(const std::vector<std::wstring>& names) {
  std::wstring text;
  for (const std::wstring& name : names) text += (text.empty() ? L"" : L", ") + name;
  return text;
}

// Successive calls on one list must follow the order of the clauses, because markers are matched
// to values by position alone.
void AppendValues(std::vector<std::wstring>& parameters, const std::vector<BuilderContext::Binding>& bindings) {
  for (const auto& binding : bindings) parameters.push_back(binding.value);
}

// AddValue and Set call this before they store anything, so a refused value leaves the builder as
// it was. Conditions are not checked: Where takes an empty value in either dialect.
void CheckValue(const BuilderContext& context, const std::wstring& value) {
  if (context.GetDialect().refusesEmptyValues && value.empty()) {
    throw Common::Error(COMMON_ERROR_LOCATION, kMsiEmptyValueCode, Common::GetLocalizedString(Common::Msg::MsiRowEmptyValue));
  }
}

}  // namespace

BuilderContext::BuilderContext(std::shared_ptr<DatabaseGate> gate, std::shared_ptr<const Escape> escape,
                               const Dialect& dialect, std::wstring table)
    : gate_(std::move(gate)), escape_(std::move(escape)), dialect_(dialect), table_(std::move(table)) {}

std::wstring BuilderContext::Quoted(const std::wstring& value) const {
  // With the installer dialect and no escape, abc becomes 'abc'; the quotes are added after
  // escaping, so EscapeValue sees only the bare value.
  return dialect_.quote + (escape_ ? escape_->EscapeValue(value) : value) + dialect_.quote;
}

std::wstring BuilderContext::Join(const std::vector<Binding>& bindings, const wchar_t* separator, bool render) const {
  std::wstring text;
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    if (i > 0) text += separator;
    // For A set to x and B set to y, joined by " AND ", this gives A = 'x' AND B = 'y' when
    // rendered in the installer dialect, and A = ? AND B = ? otherwise.
    text += bindings[i].column + L" = " + (render ? Quoted(bindings[i].value) : L"?");
  }
  return text;
}

std::unique_ptr<Query> BuilderContext::MakeQuery(Statement statement) const {
  return std::make_unique<QueryImpl>(gate_, std::move(statement));
}

void SelectQueryBuilderImpl::AddColumn(const std::wstring& column) { columns_.push_back(column); }

void SelectQueryBuilderImpl::Where(const std::wstring& column, const std::string& value) {
  Where(column, WidenBytes(value));
}

void SelectQueryBuilderImpl::Where(const std::wstring& column, const std::wstring& value) {
  // Repeated calls add up, even for the same column, and a row must meet all of the conditions.
  conditions_.push_back({column, value});
}

void SelectQueryBuilderImpl::OrderBy(const std::wstring& column) { order_.push_back(column); }

std::wstring SelectQueryBuilderImpl::Text(bool render) const {
  // No columns means all of them: table T with a condition on A and order B gives SELECT * FROM T
  // WHERE A = ? ORDER BY B, followed by the dialect's end. Names go in unquoted.
  std::wstring text = L"SELECT " + (columns_.empty() ? L"*" : JoinNames(columns_)) + L" FROM " + context_.Table();
  if (!conditions_.empty()) text += L" WHERE " + context_.Join(conditions_, L" AND ", render);
  if (!order_.empty()) text += L" ORDER BY " + JoinNames(order_);
  return text + context_.GetDialect().end;
}

std::wstring SelectQueryBuilderImpl::GetSqlQuery() const { return Text(true); }

std::unique_ptr<Query> SelectQueryBuilderImpl::GetQuery() const {
  Statement statement{Text(false), {}};
  AppendValues(statement.parameters, conditions_);
  return context_.MakeQuery(std::move(statement));
}

void InsertQueryBuilderImpl::AddValue(const std::wstring& column, std::uint64_t value) {
  // The number goes on as text, so 42 is bound as the string "42" like other values.
  AddValue(column, Common::ToWString(static_cast<unsigned long long>(value)));
}

void InsertQueryBuilderImpl::AddValue(const std::wstring& column, const std::string& value) {
  AddValue(column, Common::Utf8ToWString(value));
}

void InsertQueryBuilderImpl::AddValue(const std::wstring& column, const std::wstring& value) {
  CheckValue(context_, value);
  values_.push_back({column, value});
}

std::wstring InsertQueryBuilderImpl::Text(bool render) const {
  // Both GetSqlQuery and GetQuery pass through here, so the error comes when the statement is
  // asked for, not when the builder is made.
  if (values_.empty()) {
    throw Common::Error(COMMON_ERROR_LOCATION, kInsertWithoutValuesCode,
                        Common::GetLocalizedString(Common::Msg::SimpleDbInsertWithoutValues));
  }
  std::wstring columns;
  std::wstring values;
  // One loop fills both lists, which keeps the nth marker under the nth column: A and B give (A,
  // B) VALUES(?, ?).
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (i > 0) {
      columns += L", ";
      values += L", ";
    }
    columns += values_[i].column;
    values += render ? context_.Quoted(values_[i].value) : L"?";
  }
  return L"INSERT INTO " + context_.Table() + L" (" + columns + L") VALUES(" + values + L")" +
         context_.GetDialect().end;
}

std::wstring InsertQueryBuilderImpl::GetSqlQuery() const { return Text(true); }

std::unique_ptr<Query> InsertQueryBuilderImpl::GetQuery() const {
  Statement statement{Text(false), {}};
  AppendValues(statement.parameters, values_);
  return context_.MakeQuery(std::move(statement));
}

void UpdateQueryBuilderImpl::Set(const std::wstring& column, const std::string& value) { Set(column, Common::Utf8ToWString(value)); }

void UpdateQueryBuilderImpl::Set(const std::wstring& column, const std::wstring& value) {
  CheckValue(context_, value);
  assignments_.push_back({column, value});
}

void UpdateQueryBuilderImpl::Where(const std::wstring& column, const std::string& value) {
  Where(column, Common::Utf8ToWString(value));
}

void UpdateQueryBuilderImpl::Where(const std::wstring& column, const std::wstring& value) {
  conditions_.push_back({column, value});
}

std::wstring UpdateQueryBuilderImpl::Text(bool render) const {
  // Conditions alone are not enough, since SET needs at least one assignment. The reverse is
  // allowed: without conditions the statement updates every row of the table.
  if (assignments_.empty()) {
    throw Common::Error(COMMON_ERROR_LOCATION, kUpdateWithoutValuesCode,
                        Common::GetLocalizedString(Common::Msg::SimpleDbUpdateWithoutValues));
  }
  std::wstring text = L"UPDATE " + context_.Table() + L" SET " + context_.Join(assignments_, L", ", render);
  if (!conditions_.empty()) text += L" WHERE " + context_.Join(conditions_, L" AND ", render);
  return text + context_.GetDialect().end;
}

std::wstring UpdateQueryBuilderImpl::GetSqlQuery() const { return Text(true); }

std::unique_ptr<Query> UpdateQueryBuilderImpl::GetQuery() const {
  Statement statement{Text(false), {}};
  // Assignments go first because SET comes before WHERE. For SET A = ? WHERE B = ? with A as 1 and
  // B as 2 the list is 1, 2; swapped, it would write 2 into A and look for B equal to 1.
  AppendValues(statement.parameters, assignments_);
  AppendValues(statement.parameters, conditions_);
  return context_.MakeQuery(std::move(statement));
}

void DeleteQueryBuilderImpl::Where(const std::wstring& column, const std::string& value) {
  Where(column, Common::Utf8ToWString(value));
}

void DeleteQueryBuilderImpl::Where(const std::wstring& column, const std::wstring& value) {
  conditions_.push_back({column, value});
}

std::wstring DeleteQueryBuilderImpl::Text(bool render) const {
  std::wstring text = L"DELETE FROM " + context_.Table();
  // Without conditions the WHERE clause is left out, and the statement deletes every row of the
  // table.
  if (!conditions_.empty()) text += L" WHERE " + context_.Join(conditions_, L" AND ", render);
  return text + context_.GetDialect().end;
}

std::wstring DeleteQueryBuilderImpl::GetSqlQuery() const { return Text(true); }

std::unique_ptr<Query> DeleteQueryBuilderImpl::GetQuery() const {
  Statement statement{Text(false), {}};
  AppendValues(statement.parameters, conditions_);
  return context_.MakeQuery(std::move(statement));
}

}  // namespace SimpleDB
