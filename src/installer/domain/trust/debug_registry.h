#pragma once

// The installer's debug overrides: string values under HKEY_LOCAL_MACHINE
// "SOFTWARE\Quorbel\Installer\Debug" that test machines set.
//   WebSetupUrl64               address of the web-setup document
//   WebInstallationFiles        default base URL of the web source
//   SkipFileTrustVerification   "1": installation files are not verified
//   AllowAlienInstallationFiles "1": files of another version are accepted

#include <string>

namespace EnterpriseInstaller {

// The value's text; empty for a missing key or value, a failed read or a
// value that is not a string. Never raises, never logs.
std::wstring ReadDebugRegistryValue(const std::string& name);

}  // namespace EnterpriseInstaller
