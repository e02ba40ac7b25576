#pragma once

#include <string>

#include "msi/simple_db/queries_factory_impl.h"
#include "msi/simple_db/simple_db.h"

namespace SimpleDB::Sqlite {

// Renders values in double quotes with every double quote doubled.
class Escape : public SimpleDB::Escape {
 public:
  std::wstring EscapeValue(const std::wstring& value) const override;
};

// Opens the SQLite file at path at once; throws when it cannot be opened.
class QueriesFactory : public QueriesFactoryImpl {
 public:
  QueriesFactory(const std::wstring& path, bool readOnly);
};

}  // namespace SimpleDB::Sqlite
