/*
 * Opens an installer database and runs statements on it, turning failed installer calls into
 * errors. Execute and OpenCursor both end up in ExecuteQuery, which opens the view, binds the
 * values and runs it; Execute then drops the view, while a cursor keeps it to fetch rows. An error
 * on either path clears commit_, which the destructor reads before it closes the database.
 */
#include "msi/simple_db/msi_gate.h"

#include <vector>

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/format.h"
#include "msi/install/installer_log.h"
#include "msi/simple_db/msi_handle_holder.h"
#include "msi/simple_db/msi_query_cursor.h"
#include "msi/simple_db/simple_db_errors.h"

namespace SimpleDB::Msi {

using namespace Platform;

DatabaseGate::DatabaseGate(const std::wstring& path, bool readOnly) {
  MsiApi::ConnectInstallerLog();
  std::uint32_t mode = readOnly ? Win32::MSIDBOPEN_READONLY : Win32::MSIDBOPEN_DIRECT;
  // Throwing from the constructor means the destructor does not run, so there is no commit or
  // close for a database that did not open.
  if (MsiOpenDatabase(path, mode, database_) != Win32::ERROR_SUCCESS) {
    std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::MsiDatabaseOpenFailed), path);
    throw Common::Error(COMMON_ERROR_LOCATION, kMsiOpenFailedCode, text.c_str());
  }
}

DatabaseGate::~DatabaseGate() {
  if (commit_) MsiDatabaseCommit(database_);
  MsiCloseHandle(database_);
}

void DatabaseGate::Execute(const Statement& statement) {
  try {
    MsiApi::HandleHolder view(ExecuteQuery(database_, statement));
  } catch (const Common::Error&) {
    // Nothing sets commit_ back to true, so one failure rules out the commit even if later
    // statements succeed.
    commit_ = false;
    throw;
  }
}

std::unique_ptr<SimpleDB::Cursor> DatabaseGate::OpenCursor(const Statement& statement) {
  try {
    return std::make_unique<QueryCursor>(database_, statement);
  } catch (const Common::Error&) {
    commit_ = false;
    throw;
  }
}

Platform::MSIHANDLE ExecuteQuery(Platform::MSIHANDLE database, const Statement& statement) {
  MsiApi::HandleHolder view;
  if (MsiDatabaseOpenView(database, statement.sql, view.Out()) != Win32::ERROR_SUCCESS) {
    ThrowInstallerError(kMsiViewOpenFailedCode,
                        Common::Format(Common::GetLocalizedString(Common::Msg::MsiViewOpenFailed), statement.sql));
  }
  MsiApi::HandleHolder parameters;
  // Record fields for markers count from 1: two values go into fields 1 and 2. Without values the
  // holder stays at 0, the null handle MsiViewExecute takes for a query without parameters.
  if (!statement.parameters.empty()) {
    parameters.Reset(MsiCreateRecord(static_cast<std::uint32_t>(statement.parameters.size())));
    for (std::size_t i = 0; i < statement.parameters.size(); ++i) {
      MsiRecordSetString(parameters.Get(), static_cast<std::uint32_t>(i + 1), statement.parameters[i].c_str());
    }
  }
  if (MsiViewExecute(view.Get(), parameters.Get()) != Win32::ERROR_SUCCESS) {
    ThrowInstallerError(kMsiExecuteFailedCode,
                        Common::Format(Common::GetLocalizedString(Common::Msg::MsiQueryExecuteFailed), statement.sql));
  }
  // Release keeps the holder from closing the view on return; the throws above leave that to the
  // holder.
  return view.Release();
}

std::wstring GetLastErrorText() {
  MsiApi::HandleHolder record(MsiGetLastErrorRecord());
  if (record.Get() == 0) return std::wstring();
  wchar_t none[1] = {L'\0'};
  std::uint32_t size = 0;
  // The call with no room only asks for the length, without the terminator: for 40 characters size
  // becomes 40, and the buffer needs 41.
  if (MsiFormatRecord(0, record.Get(), none, &size) != Win32::ERROR_MORE_DATA) return std::wstring();
  ++size;
  std::vector<wchar_t> buffer(size, L'\0');
  if (MsiFormatRecord(0, record.Get(), buffer.data(), &size) != Win32::ERROR_SUCCESS) return std::wstring();
  return std::wstring(buffer.data());
}

void ThrowInstallerError(std::uint32_t code, const std::wstring& text) {
  // The installer's record is read before the throw unwinds and closes the caller's handles.
  Common::Error cause(COMMON_ERROR_LOCATION, kInstallerErrorRecordCode, GetLastErrorText().c_str());
  Common::Error error(COMMON_ERROR_LOCATION, code, text.c_str());
  error.SetCause(cause);
  throw error;
}

}  // namespace SimpleDB::Msi
