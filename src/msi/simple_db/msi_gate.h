#pragma once

#include <memory>
#include <string>

#include "msi/simple_db/simple_db.h"
#include "platform/msi/msi_database.h"

namespace SimpleDB::Msi {

// An open Windows Installer database. When it closes, its changes are
// committed, unless a statement run through it failed: then nothing is.
class DatabaseGate : public SimpleDB::DatabaseGate {
 public:
  DatabaseGate(const std::wstring& path, bool readOnly);
  ~DatabaseGate() override;

  void Execute(const Statement& statement) override;
  std::unique_ptr<SimpleDB::Cursor> OpenCursor(const Statement& statement) override;

 private:
  Platform::MSIHANDLE database_ = 0;
  bool commit_ = true;
};

// Opens and runs a view of the statement, its values bound as a parameter
// record; returns the view handle (the caller closes it). Failures throw
// 0x022D0007 or 0x022D0008 with the installer's description as the cause.
Platform::MSIHANDLE ExecuteQuery(Platform::MSIHANDLE database, const Statement& statement);

// The formatted last error record of the calling thread; empty when none.
std::wstring GetLastErrorText();

// An error of the step (code, text) whose cause is the installer's own
// description (0x022D0000).
[[noreturn]] void ThrowInstallerError(std::uint32_t code, const std::wstring& text);

}  // namespace SimpleDB::Msi
