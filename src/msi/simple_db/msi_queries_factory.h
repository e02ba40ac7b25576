#pragma once

#include <string>

#include "msi/simple_db/queries_factory_impl.h"

namespace SimpleDB::Msi {

// Opens the Windows Installer database at path at once (read-only, or for
// changes that are committed when everything made from it is gone); throws
// 0x022D0006 when it cannot be opened.
class QueriesFactory : public QueriesFactoryImpl {
 public:
  QueriesFactory(const std::wstring& path, bool readOnly);
};

}  // namespace SimpleDB::Msi
