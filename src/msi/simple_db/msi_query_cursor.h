#pragma once

#include <string>

#include "msi/simple_db/simple_db.h"
#include "platform/msi/msi_database.h"

namespace SimpleDB::Msi {

// The rows of one executed view. It lives on its view alone; column n is
// record field n + 1.
class QueryCursor : public SimpleDB::Cursor {
 public:
  QueryCursor(Platform::MSIHANDLE database, const Statement& statement);
  ~QueryCursor() override;

  // A failed fetch throws 0x022D0009 and leaves the cursor as it was.
  void Next() override;
  bool IsValid() const override { return valid_; }
  // NULL gives the empty text.
  std::wstring GetTextValue(std::uint32_t column) const override;
  bool IsNull(std::uint32_t column) const override;
  // NULL gives -2147483648.
  std::int64_t GetInteger(std::uint32_t column) const override;

 private:
  Platform::MSIHANDLE view_ = 0;
  Platform::MSIHANDLE record_ = 0;
  std::wstring sql_;
  bool valid_ = false;
};

}  // namespace SimpleDB::Msi
