#pragma once
#include "installer/framework/accounts/select_users.h"

// The directory object picker of the program on Linux, which has no
// directory picker: each request is written to the log (what was asked: the
// scopes, filters and whether several objects may be picked; no account
// data) and answered as a picker that could not run, so "Browse" of the
// logon pages leaves the user name box as it was.
namespace OrvaInstaller {

class LoggedDirectoryPicker : public EnterpriseInstaller::DirectoryObjectPicker {
 public:
  bool Invoke(Platform::HWND parent, const EnterpriseInstaller::DirectoryPickerRequest& request,
              std::vector<EnterpriseInstaller::DirectoryPickerItem>& chosen) override;
};

}  // namespace OrvaInstaller
