#pragma once
#include <cstdint>

#include "platform/services/wmi.h"  // HRESULT and Hr::E_INVALIDARG

// WinVerifyTrust with the Authenticode policy (WINTRUST_ACTION_GENERIC_VERIFY_V2)
// for files named by path. Verified kinds: PE images, MSI packages and
// cabinets (Authenticode: the signed digest must equal the file's), and ELF
// programs carrying the appended module signature (platform/trust/module_signature.h).
// The signer's signature is checked, then its chain to the machine's ROOT
// store (<machine root>/certs/ROOT), intermediates coming from the signature
// itself and the CA store. A leaf with an enhanced key usage must allow code
// signing. There is no revocation data here: every revocation choice checks
// none. The handle of WINTRUST_FILE_INFO is not used; the path is opened.
//
// Results (also left as the last error, except where said):
//   0                             trusted
//   TRUST_E_NOSIGNATURE           no signature, a damaged one, or the file
//                                 cannot be read (last error: TRUST_E_NOSIGNATURE
//                                 when unsigned, else the reason, e.g.
//                                 ERROR_FILE_NOT_FOUND for a missing file)
//   TRUST_E_SUBJECT_FORM_UNKNOWN  not a kind of file that can be signed
//   TRUST_E_BAD_DIGEST            the file or the signed attributes changed
//   TRUST_E_NO_SIGNER_CERT        the signature does not carry its signer
//   CERT_E_UNTRUSTEDROOT          the chain ends in a root not in ROOT
//   CERT_E_CHAINING               no issuer found for a certificate
//   CERT_E_EXPIRED                a certificate is outside its validity
//   TRUST_E_CERT_SIGNATURE        a certificate's signature does not verify
//   CERT_E_WRONG_USAGE            the signer may not sign code
//   TRUST_E_PROVIDER_UNKNOWN      another action than the one above
//   Hr::E_INVALIDARG              missing data, or a choice other than a file
namespace Platform {

using HWND = void*;

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

inline constexpr GUID WINTRUST_ACTION_GENERIC_VERIFY_V2 = {
    0x00AAC56B, 0xCD44, 0x11D0, {0x8C, 0xC2, 0x00, 0xC0, 0x4F, 0xC2, 0x95, 0xEE}};

inline constexpr std::uint32_t WTD_UI_NONE = 2;
inline constexpr std::uint32_t WTD_REVOKE_NONE = 0;
inline constexpr std::uint32_t WTD_CHOICE_FILE = 1;
inline constexpr std::uint32_t WTD_STATEACTION_IGNORE = 0;
inline constexpr std::uint32_t WTD_STATEACTION_VERIFY = 1;
inline constexpr std::uint32_t WTD_STATEACTION_CLOSE = 2;

inline constexpr std::uint32_t TRUST_E_PROVIDER_UNKNOWN = 0x800B0001;
inline constexpr std::uint32_t TRUST_E_SUBJECT_FORM_UNKNOWN = 0x800B0003;
inline constexpr std::uint32_t TRUST_E_NOSIGNATURE = 0x800B0100;
inline constexpr std::uint32_t CERT_E_EXPIRED = 0x800B0101;
inline constexpr std::uint32_t CERT_E_UNTRUSTEDROOT = 0x800B0109;
inline constexpr std::uint32_t CERT_E_CHAINING = 0x800B010A;
inline constexpr std::uint32_t CERT_E_WRONG_USAGE = 0x800B0110;
inline constexpr std::uint32_t TRUST_E_NO_SIGNER_CERT = 0x80096002;
inline constexpr std::uint32_t TRUST_E_CERT_SIGNATURE = 0x80096004;
inline constexpr std::uint32_t TRUST_E_BAD_DIGEST = 0x80096010;

struct WINTRUST_FILE_INFO {
  std::uint32_t cbStruct = sizeof(WINTRUST_FILE_INFO);
  const wchar_t* pcwszFilePath = nullptr;  // a Windows path
  void* hFile = nullptr;
  const GUID* pgKnownSubject = nullptr;
};

struct WINTRUST_DATA {
  std::uint32_t cbStruct = sizeof(WINTRUST_DATA);
  void* pPolicyCallbackData = nullptr;
  void* pSIPClientData = nullptr;
  std::uint32_t dwUIChoice = WTD_UI_NONE;
  std::uint32_t fdwRevocationChecks = WTD_REVOKE_NONE;
  std::uint32_t dwUnionChoice = WTD_CHOICE_FILE;
  WINTRUST_FILE_INFO* pFile = nullptr;
  std::uint32_t dwStateAction = WTD_STATEACTION_IGNORE;
  void* hWVTStateData = nullptr;  // set by VERIFY, released by CLOSE
  const wchar_t* pwszURLReference = nullptr;
  std::uint32_t dwProvFlags = 0;
  std::uint32_t dwUIContext = 0;
};

// The window is not used (there is no user interface). CLOSE releases the
// state a VERIFY left in hWVTStateData and answers 0.
std::uint32_t WinVerifyTrust(HWND window, const GUID* action, WINTRUST_DATA* data) noexcept;

}  // namespace Platform
