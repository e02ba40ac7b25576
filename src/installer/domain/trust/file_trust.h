#pragma once

// The signature checks of an installation file before it is run or
// installed, for the kinds that carry code (".msi", ".cab", ".exe", in any
// case); other files pass unchecked.

#include <cstdint>
#include <string>

namespace EnterpriseInstaller {

namespace TrustCheck {
// The Authenticode signature is valid (raises 0x0176001E with "filePath").
inline constexpr int kSignature = 1;
// The signer's simple display name is the maker's (raises 0x0176001F).
inline constexpr int kMakerSigner = 2;
}  // namespace TrustCheck

// The name the maker signs its packages and programs with.
const wchar_t* MakerSigningName();

// Runs the checks of `flags` on the file at `path` (a Windows path); returns
// when they pass, the file is not of a verified kind, or verification is off
// for the process (the debug value "SkipFileTrustVerification" is "1" on the
// first call, or the system is Windows XP or Server 2003).
void VerifyInstallationFileTrust(const std::wstring& path, int flags);

// Forgets the skip decision, so that the next call makes it again.
void ResetTrustSkipDecisionForTesting();

}  // namespace EnterpriseInstaller
