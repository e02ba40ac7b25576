/*
 * Joins an opened SQLite gate, quote escaping and the SQLite dialect for the base class.
 */
#include "msi/simple_db/sqlite_queries_factory.h"

#include <memory>

#include "msi/simple_db/sqlite_gate.h"

namespace SimpleDB::Sqlite {

std::wstring Escape::EscapeValue(const std::wstring& value) const {
  std::wstring escaped;
  escaped.reserve(value.size());
  for (wchar_t unit : value) {
    // The extra quote goes in first: a"b becomes a""b. The enclosing quotes are not added here.
    if (unit == L'"') escaped += L'"';
    escaped += unit;
  }
  return escaped;
}

QueriesFactory::QueriesFactory(const std::wstring& path, bool readOnly)
    : QueriesFactoryImpl(std::make_shared<DatabaseGate>(path, readOnly), std::make_shared<Escape>(), kSqliteDialect) {}

}  // namespace SimpleDB::Sqlite
