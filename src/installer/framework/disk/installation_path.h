#pragma once

// Whether a folder typed by the user can be the installation folder: a
// canonical absolute path on an existing drive, free of wildcards and of
// characters Windows refuses, naming a folder or nothing yet.

#include <string>

namespace EnterpriseInstaller {

bool IsValidInstallationPath(const std::wstring& path);

}  // namespace EnterpriseInstaller
