/*
 * Turns LDAP result codes into HRESULTs and builds the error chains that report them. A failure is
 * first recorded in a per-thread slot; AddLdapErrorDetails later reads that slot for the extended
 * code and the text, and AttachLdapError adds an outer error when either code points to
 * authentication. Recording and attaching must therefore happen on the same thread, with no other
 * failure recorded in between, or the details describe the wrong failure.
 */
#include "discovery/ldap/ldap_errors.h"

#include <ldap.h>

#include "core/error/error_kind.h"
#include "core/strings/text_conversion.h"
#include "discovery/common/error_makers.h"

namespace DedIzeriz {
namespace {

constexpr Common::ErrorKind kDetailsKind{true, "WNN", "Code,ExtendedCode,$module"};

// Keeps the low 16 bits and puts the Win32 failure prefix above them: 8240 is 0x2030 and gives
// 0x80072030, the value of kHResultNoSuchObject. A code of 0 would also come out as a failure, so
// success has to be sorted out before this call.
constexpr std::uint32_t FromWin32(std::uint32_t code) { return 0x80070000u | (code & 0xFFFFu); }

// The Windows error of an LDAP result, as the Windows LDAP client reports it.
std::uint32_t Win32ErrorOf(int result) {
  switch (result) {
    case LDAP_OPERATIONS_ERROR: return 8224;
    case LDAP_PROTOCOL_ERROR: return 8225;
    case LDAP_TIMELIMIT_EXCEEDED: return 8226;
    case LDAP_SIZELIMIT_EXCEEDED: return 8227;
    case LDAP_ADMINLIMIT_EXCEEDED: return 8228;
    case LDAP_COMPARE_FALSE: return 8229;
    case LDAP_COMPARE_TRUE: return 8230;
    case LDAP_AUTH_METHOD_NOT_SUPPORTED: return 8231;
    case LDAP_STRONG_AUTH_REQUIRED: return 8232;
    case LDAP_INAPPROPRIATE_AUTH: return 8233;
    case LDAP_AUTH_UNKNOWN: return 8234;
    case LDAP_REFERRAL: return 8235;
    case LDAP_UNAVAILABLE_CRITICAL_EXTENSION: return 8236;
    case LDAP_CONFIDENTIALITY_REQUIRED: return 8237;
    case LDAP_INAPPROPRIATE_MATCHING: return 8238;
    case LDAP_CONSTRAINT_VIOLATION: return 8239;
    case LDAP_NO_SUCH_OBJECT: return 8240;
    case LDAP_ALIAS_PROBLEM: return 8241;
    case LDAP_INVALID_DN_SYNTAX: return 8242;
    case LDAP_IS_LEAF: return 8243;
    case LDAP_ALIAS_DEREF_PROBLEM: return 8244;
    case LDAP_UNWILLING_TO_PERFORM: return 8245;
    case LDAP_LOOP_DETECT: return 8246;
    case LDAP_NAMING_VIOLATION: return 8247;
    case LDAP_RESULTS_TOO_LARGE: return 8248;
    case LDAP_AFFECTS_MULTIPLE_DSAS: return 8249;
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR: return 8250;
    case LDAP_LOCAL_ERROR: return 8251;
    case LDAP_ENCODING_ERROR: return 8252;
    case LDAP_DECODING_ERROR: return 8253;
    case LDAP_FILTER_ERROR: return 8254;
    case LDAP_PARAM_ERROR: return 8255;
    case LDAP_NOT_SUPPORTED: return 8256;
    case LDAP_NO_RESULTS_RETURNED: return 8257;
    case LDAP_CONTROL_NOT_FOUND: return 8258;
    case LDAP_CLIENT_LOOP: return 8259;
    case LDAP_REFERRAL_LIMIT_EXCEEDED: return 8260;
    case LDAP_NO_SUCH_ATTRIBUTE: return 8202;
    case LDAP_INVALID_SYNTAX: return 8203;
    case LDAP_UNDEFINED_TYPE: return 8204;
    case LDAP_TYPE_OR_VALUE_EXISTS: return 8205;
    case LDAP_BUSY: return 8206;
    case LDAP_UNAVAILABLE: return 8207;
    case LDAP_OBJECT_CLASS_VIOLATION: return 8212;
    case LDAP_NOT_ALLOWED_ON_NONLEAF: return 8213;
    case LDAP_NOT_ALLOWED_ON_RDN: return 8214;
    case LDAP_NO_OBJECT_CLASS_MODS: return 8215;
    case LDAP_ALREADY_EXISTS: return 8305;
    case LDAP_INVALID_CREDENTIALS: return 1326;  // ERROR_LOGON_FAILURE
    case LDAP_INSUFFICIENT_ACCESS: return 5;     // ERROR_ACCESS_DENIED
    case LDAP_TIMEOUT: return 1460;              // ERROR_TIMEOUT
    case LDAP_USER_CANCELLED: return 1223;       // ERROR_CANCELLED
    case LDAP_NO_MEMORY: return 8;               // ERROR_NOT_ENOUGH_MEMORY
    // Any result not listed ends here and becomes 0x80072095. LDAP_SUCCESS would too, which is why
    // LdapResultToHResult tests for it first.
    default: return 8341;                        // ERROR_DS_GENERIC_ERROR
  }
}

// These must match what the table above yields: 0x80072027 to 0x8007202A are its 8231 to 8234,
// 0x8007052E is 1326 and 0x80070005 is 5. The last one, 0x800704DC, has no row in the table, so it
// can only match an HRESULT that comes from elsewhere.
constexpr std::uint32_t kAuthenticationFailures[] = {0x80070005, 0x80072027, 0x80072028, 0x80072029,
                                                     0x8007202A, 0x8007052E, 0x800704DC};

constexpr std::uint32_t kInvalidData = 0x8007000D;

// Holds the failure until the next SetLastLdapError on the same thread; a later success does not
// clear it by itself.
thread_local LdapLastError lastError;

}  // namespace

std::uint32_t LdapResultToHResult(int ldapResult) {
  return ldapResult == LDAP_SUCCESS ? 0 : FromWin32(Win32ErrorOf(ldapResult));
}

bool IsAuthenticationFailure(std::uint32_t hresult) {
  for (std::uint32_t code : kAuthenticationFailures)
    if (code == hresult) return true;
  return false;
}

void SetLastLdapError(int result, std::wstring text) { lastError = {result, std::move(text)}; }

// The reference is to the calling thread's own slot, so the next recorded failure changes what it
// shows; copy it to keep the old one.
const LdapLastError& GetLastLdapError() { return lastError; }

// Builds text such as "Can't contact LDAP server: Connection refused (LDAP result -1)". Handing
// the result back lets a caller record and return in one statement.
int RecordClientLdapError(int result, const std::string& detail) {
  std::string text = ldap_err2string(result);
  if (!detail.empty()) text += ": " + detail;
  SetLastLdapError(result, Common::Utf8ToWString(text + " (LDAP result " + std::to_string(result) + ")"));
  return result;
}

Common::Error AddLdapErrorDetails(Common::Error error, std::uint32_t hresult, std::uint32_t& extendedCode) {
  // An HRESULT is a failure when its top bit is set, which makes it negative as a signed number.
  // Calling this with 0 or another success code raises an error instead of building a chain.
  if (static_cast<std::int32_t>(hresult) >= 0) throw MakeExpressionError(COMMON_ERROR_LOCATION, "FAILED(hresult)");
  // The caller gets this value back as well; AttachLdapError tests it for an authentication
  // failure.
  extendedCode = LdapResultToHResult(lastError.result);
  // The signed casts print both codes as signed decimals, so 0x80072030 appears as -2147016656.
  const std::wstring text = Common::Format(
      L"The following error has occurred in the Active Directory Service Interfaces API: '{0}'. HRESULT: {1}; "
      L"Extended error code: {2}; Provider: '{3}'.",
      lastError.text, static_cast<std::int32_t>(hresult), static_cast<std::int32_t>(extendedCode), L"LDAP Provider");
  Common::Error details =
      kDetailsKind.Make(error.GetLocation(), kLdapErrorDetails, {text.c_str(), hresult, extendedCode});
  // The extended code is the more exact one and is preferred; when no LDAP failure is recorded it
  // is 0 and the caller's HRESULT takes its place.
  details.AddHResult(extendedCode == 0 || extendedCode == kInvalidData ? hresult : extendedCode);
  error.SetCause(details);
  return error;
}

Common::Error AttachLdapError(Common::Error error, std::uint32_t hresult) {
  std::uint32_t extendedCode = 0;
  error = AddLdapErrorDetails(error, hresult, extendedCode);
  // Both codes are tested because a general HRESULT can hide the real reason: with
  // LDAP_INVALID_CREDENTIALS recorded, the extended code is 0x8007052E and matches even if hresult
  // does not.
  if (!IsAuthenticationFailure(hresult) && !IsAuthenticationFailure(extendedCode)) return error;
  Common::Error credentials(error.GetLocation(), kLdapCredentialsRequired,
                            L"Credentials are required to continue the operation.");
  credentials.SetCause(error);
  return credentials;
}

}  // namespace DedIzeriz
