#pragma once
#include <cstdint>
#include <string>

#include "core/error/error.h"

// Failures of the directory layer (module 0x015D) and how an LDAP result
// becomes one: the result code is mapped to the HRESULT Windows reports for
// it, the server's own words go into a details error under the failure, and
// an authentication failure is wrapped in "Credentials are required".
namespace DedIzeriz {

inline constexpr std::uint32_t kLdapCredentialsRequired = 0x15D0003;
inline constexpr std::uint32_t kInvalidLdapContext = 0x15D0066;
inline constexpr std::uint32_t kLdapBindingFailed = 0x15D0067;
inline constexpr std::uint32_t kLdapObjectNotFound = 0x15D0068;
inline constexpr std::uint32_t kLdapDomainNotFound = 0x15D0069;
inline constexpr std::uint32_t kLdapEnumerationFailed = 0x15D006C;
inline constexpr std::uint32_t kLdapItemNameFailed = 0x15D006F;
inline constexpr std::uint32_t kLdapTypeMismatch = 0x15D0071;
inline constexpr std::uint32_t kLdapPropertyFailed = 0x15D0072;
inline constexpr std::uint32_t kLdapSearchFailed = 0x15D0073;
inline constexpr std::uint32_t kLdapSearchResultUnknown = 0x15D0074;
inline constexpr std::uint32_t kLdapConversionFailed = 0x15D0078;
inline constexpr std::uint32_t kLdapErrorDetails = 0x15D007A;

// HRESULTs the layer tests for.
inline constexpr std::uint32_t kHResultNoSuchObject = 0x80072030;  // ERROR_DS_NO_SUCH_OBJECT
inline constexpr std::uint32_t kHResultNoSuchDomain = 0x8007054B;  // ERROR_NO_SUCH_DOMAIN
inline constexpr std::uint32_t kHResultLogonFailure = 0x8007052E;  // ERROR_LOGON_FAILURE

// The HRESULT of an LDAP result code (RFC 4511 codes and libldap's negative
// client codes), as Windows maps them: 0 for success, 0x8007xxxx of the
// directory-service Windows error otherwise.
std::uint32_t LdapResultToHResult(int ldapResult);

// True for the HRESULTs of refused or missing authentication.
bool IsAuthenticationFailure(std::uint32_t hresult);

// The last failure the directory client met on this thread: the LDAP result,
// its text and the server's diagnostic message. The client records each
// failure before it reports it.
struct LdapLastError {
  int result = 0;
  std::wstring text;
};
void SetLastLdapError(int result, std::wstring text);
const LdapLastError& GetLastLdapError();
// Records a failure of the client's own (no server said anything): the
// result's text, then the detail when there is one. Returns the result.
int RecordClientLdapError(int result, const std::string& detail = {});

// Puts under the error (as its cause) the details error 0x15D007A, with the
// numbers "Code" (the failed HRESULT) and "ExtendedCode" (the HRESULT of the
// thread's last LDAP failure, 0 when none), and under that the HRESULT
// itself. Returns the error.
Common::Error AddLdapErrorDetails(Common::Error error, std::uint32_t hresult, std::uint32_t& extendedCode);

// AddLdapErrorDetails, then, when the HRESULT or else the extended code is an
// authentication failure, 0x15D0003 "Credentials are required to continue the
// operation." with that chain as its cause.
Common::Error AttachLdapError(Common::Error error, std::uint32_t hresult);

}  // namespace DedIzeriz
