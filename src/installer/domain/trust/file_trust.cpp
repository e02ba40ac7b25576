/*
 * Decides whether an installation file may be used, by raising an error when it may not. The
 * process-wide skip decision comes first, then the file's extension, and only then the checks the
 * caller's flags ask for. The signature check asks Windows about the file, while the signer check
 * compares the name in the signing certificate with the maker's. Returning normally therefore also
 * covers files that were not checked.
 */
#include "installer/domain/trust/file_trust.h"

#include <memory>
#include <optional>

#include "core/error/error_kind.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/system/windows_version_predicates.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/trust/debug_registry.h"
#include "logging/record/log.h"
#include "platform/trust/cert_name.h"
#include "platform/trust/file_signature.h"
#include "platform/trust/win_trust.h"

namespace EnterpriseInstaller {
namespace {

constexpr Common::ErrorKind kFilePathErrorKind{true, "WW", "filePath,$module"};
constexpr const wchar_t* kVerifiedExtensions[] = {L"msi", L"cab", L"exe"};

// Empty until the first check; afterwards the answer is kept, so a later change to the registry
// value has no effect in this process.
std::optional<bool> skipDecision;

bool SkipVerification() {
  if (!skipDecision) {
    skipDecision = ReadDebugRegistryValue("SkipFileTrustVerification") == L"1" || Windows::IsWindowsXP() ||
                   Windows::IsWindowsServer2003();
  }
  return *skipDecision;
}

bool IsVerifiedKind(const std::wstring& path) {
  const std::size_t dot = path.rfind(L'.');
  // A path without a dot gets an empty extension, which matches none of the verified kinds.
  std::wstring extension = dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
  for (wchar_t& c : extension) {
    // Only ASCII letters are folded, independent of the locale: "setup.EXE" is compared as "exe".
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  for (const wchar_t* verified : kVerifiedExtensions) {
    if (extension == verified) return true;
  }
  return false;
}

void VerifyTrust(const std::wstring& path) {
  Platform::WINTRUST_FILE_INFO file;
  file.pcwszFilePath = path.c_str();
  Platform::WINTRUST_DATA data;
  data.dwUIChoice = Platform::WTD_UI_NONE;
  data.fdwRevocationChecks = Platform::WTD_REVOKE_NONE;
  data.dwUnionChoice = Platform::WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = Platform::WTD_STATEACTION_VERIFY;
  const std::uint32_t result = Platform::WinVerifyTrust(nullptr, &Platform::WINTRUST_ACTION_GENERIC_VERIFY_V2, &data);
  // The verify call leaves state data behind in this structure, and only a second call with the
  // close action frees it. It runs before the result is looked at, so the failure path releases
  // the state too.
  data.dwStateAction = Platform::WTD_STATEACTION_CLOSE;
  Platform::WinVerifyTrust(nullptr, &Platform::WINTRUST_ACTION_GENERIC_VERIFY_V2, &data);
  if (result == 0) return;
  Common::Error error =
      kFilePathErrorKind.Make(COMMON_ERROR_LOCATION, kFilesTrustFailed,
                              {Common::GetLocalizedString(FilesErrorKey(kFilesTrustFailed)), path.c_str()});
  // Keeps the Windows code, which tells an unsigned file from a damaged or distrusted one.
  error.AddWindowsError(result);
  throw error;
}

void VerifyQuorbelCertificate(const std::wstring& path) {
  const Platform::CERT_CONTEXT* certificate = nullptr;
  const std::uint32_t result =
      Platform::MsiGetFileSignatureInformation(path.c_str(), 0, &certificate, nullptr, nullptr);
  if (result != 0) {
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesCertificateInvalid, path).AddWindowsError(result);
  }
  // The certificate context belongs to this function from here on; the owner frees it on every
  // exit, including the throws below.
  std::unique_ptr<const Platform::CERT_CONTEXT, void (*)(const Platform::CERT_CONTEXT*)> owner(
      certificate, [](const Platform::CERT_CONTEXT* context) { Platform::CertFreeCertificateContext(context); });
  const std::uint32_t length =
      Platform::CertGetNameStringW(certificate, Platform::CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
  // The length counts the terminating null, so 1 means that the certificate has no such name.
  if (length < 2) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesCertificateInvalid, path);
  std::wstring name(length, L'\0');
  Platform::CertGetNameStringW(certificate, Platform::CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
  // Drops the terminating null, which would otherwise make the comparison fail: a name of 5
  // characters is reported as 6 and cut back to 5.
  name.resize(length - 1);
  if (name != MakerSigningName()) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesCertificateInvalid, path);
}

}  // namespace

// The empty wide literal makes the whole concatenated literal wide.
const wchar_t* MakerSigningName() { return L"" ORVA_SIGNING_NAME; }

void VerifyInstallationFileTrust(const std::wstring& path, int flags) {
  if (SkipVerification()) {
    if (!IsVerifiedKind(path)) return;
    // A file that is installed or run unchecked must at least be on record.
    Logging::LogString(Logging::WARNING, nullptr,
                       Common::Format(L"file trust verification is off on this machine: '{0}' is not checked.", path));
    return;
  }
  if (!IsVerifiedKind(path)) return;
  // Flags combine: 3 runs both checks, and the signature check comes first, so its error is the
  // one raised when both would fail.
  if ((flags & TrustCheck::kSignature) != 0) VerifyTrust(path);
  if ((flags & TrustCheck::kMakerSigner) != 0) VerifyQuorbelCertificate(path);
}

void ResetTrustSkipDecisionForTesting() { skipDecision.reset(); }

}  // namespace EnterpriseInstaller
