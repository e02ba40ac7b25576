/*
 * Walks the rows of one executed view, holding at most one fetched record at a time. The
 * constructor runs the statement and fetches the first row, so valid_ is settled before a caller
 * gets the cursor; the getters then read from the current record.
 */
#include "msi/simple_db/msi_query_cursor.h"

#include <vector>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "msi/simple_db/msi_gate.h"
#include "msi/simple_db/simple_db_errors.h"

namespace SimpleDB::Msi {

using namespace Platform;

QueryCursor::QueryCursor(Platform::MSIHANDLE database, const Statement& statement)
    : view_(ExecuteQuery(database, statement)), sql_(statement.sql) {
  try {
    Next();
  } catch (...) {
    // A constructor that throws gets no destructor call, so the view has to be closed here.
    MsiCloseHandle(view_);
    throw;
  }
}

QueryCursor::~QueryCursor() {
  if (record_ != 0) MsiCloseHandle(record_);
  MsiCloseHandle(view_);
}

void QueryCursor::Next() {
  // The old record is closed before the fetch overwrites its handle, and zeroed so that it is not
  // closed again.
  if (record_ != 0) {
    MsiCloseHandle(record_);
    record_ = 0;
  }
  std::uint32_t result = MsiViewFetch(view_, record_);
  if (result == Win32::ERROR_SUCCESS) {
    valid_ = true;
  } else if (result == Win32::ERROR_NO_MORE_ITEMS) {
    valid_ = false;
  } else {
    ThrowInstallerError(kMsiFetchFailedCode,
                        Common::Format(Common::GetLocalizedString(Common::Msg::MsiViewFetchFailed), sql_));
  }
}

std::wstring QueryCursor::GetTextValue(std::uint32_t column) const {
  std::uint32_t field = column + 1;
  // The data size leaves out the terminator: a text of five characters needs a buffer of 6.
  std::uint32_t size = MsiRecordDataSize(record_, field) + 1;
  std::vector<wchar_t> buffer(size, L'\0');
  if (MsiRecordGetString(record_, field, buffer.data(), &size) != Win32::ERROR_SUCCESS) {
    ThrowInstallerError(kMsiTextValueFailedCode,
                        Common::Format(Common::GetLocalizedString(Common::Msg::MsiColumnTextFailed), column, sql_));
  }
  return std::wstring(buffer.data());
}

bool QueryCursor::IsNull(std::uint32_t column) const { return MsiRecordIsNull(record_, column + 1); }

std::int64_t QueryCursor::GetInteger(std::uint32_t column) const {
  return static_cast<std::int64_t>(MsiRecordGetInteger(record_, column + 1));
}

}  // namespace SimpleDB::Msi
