/*
 * Checks how LDAP result codes become HRESULTs and how these are put into error chains.
 * SetLastLdapError records the latest failure, and AttachLdapError or AddLdapErrorDetails later
 * combines it with the HRESULT of the failed call. The recorded state outlives a call, so each
 * part of the chain test sets it anew before building an error.
 */
#include "discovery/ldap/ldap_errors.h"

#include <gtest/gtest.h>
#include <ldap.h>

#include "discovery/ldap/directory_fixture.h"

namespace {

using namespace DedIzeriz;

TEST(LdapErrors, ResultCodesBecomeTheHResultsWindowsReports) {
  const struct {
    int result;
    std::uint32_t hresult;
  } cases[] = {
      {LDAP_SUCCESS, 0},
      {LDAP_NO_SUCH_OBJECT, kHResultNoSuchObject},
      {LDAP_INVALID_CREDENTIALS, kHResultLogonFailure},
      {LDAP_INSUFFICIENT_ACCESS, 0x80070005},
      {LDAP_AUTH_METHOD_NOT_SUPPORTED, 0x80072027},
      {LDAP_STRONG_AUTH_REQUIRED, 0x80072028},
      {LDAP_INAPPROPRIATE_AUTH, 0x80072029},
      {LDAP_AUTH_UNKNOWN, 0x8007202A},
      {LDAP_SIZELIMIT_EXCEEDED, 0x80072023},
      {LDAP_SERVER_DOWN, 0x8007203A},
      {LDAP_FILTER_ERROR, 0x8007203E},
      {LDAP_TIMEOUT, 0x800705B4},
      {LDAP_OTHER, 0x80072095},
  };
  for (const auto& c : cases) EXPECT_EQ(c.hresult, LdapResultToHResult(c.result)) << c.result;
}

TEST(LdapErrors, AuthenticationFailures) {
  for (std::uint32_t hresult :
       {0x80070005u, 0x80072027u, 0x80072028u, 0x80072029u, 0x8007202Au, 0x8007052Eu, 0x800704DCu})
    EXPECT_TRUE(IsAuthenticationFailure(hresult)) << std::hex << hresult;
  // Success, a missing object, an unreachable server and a general failure must not count, or
  // callers would be asked for credentials that can't help.
  for (std::uint32_t hresult : {0u, 0x80072030u, 0x8007203Au, 0x80004005u})
    EXPECT_FALSE(IsAuthenticationFailure(hresult));
}

TEST(LdapErrors, DetailsCarryTheLastFailureAndAuthenticationAsksForCredentials) {
  // The recorded result and the HRESULT passed below differ on purpose. 0x80072030 is no
  // authentication failure, so the request for credentials on top of the chain can only come from
  // the recorded 0x80070005.
  SetLastLdapError(LDAP_INSUFFICIENT_ACCESS, L"Insufficient access (LDAP result 50)");
  const Common::Error denied =
      AttachLdapError(Common::Error(COMMON_ERROR_LOCATION, kLdapBindingFailed, L"bind"), 0x80072030);
  EXPECT_EQ((std::vector<std::uint32_t>{kLdapCredentialsRequired, kLdapBindingFailed, kLdapErrorDetails, 0x80070005}),
            ChainCodes(denied));
  // Two steps down from the credentials error: the first cause is the binding error, the second
  // the details.
  const Common::Error details = denied.GetCause().GetCause();
  EXPECT_EQ(0x80072030u, details.GetNode()->type->GetNumberParam(details.GetNode(), "Code"));
  EXPECT_EQ(0x80070005u, details.GetNode()->type->GetNumberParam(details.GetNode(), "ExtendedCode"));
  // The text shows both codes as signed decimals: 0x80072030 is -2147016656 and 0x80070005 is
  // -2147024891.
  EXPECT_EQ(
      L"The following error has occurred in the Active Directory Service Interfaces API: 'Insufficient access "
      L"(LDAP result 50)'. HRESULT: -2147016656; Extended error code: -2147024891; Provider: 'LDAP Provider'.",
      details.GetText());

  SetLastLdapError(LDAP_NO_SUCH_OBJECT, L"No such object");
  const Common::Error missing =
      AttachLdapError(Common::Error(COMMON_ERROR_LOCATION, kLdapObjectNotFound, L"gone"), 0x80072030);
  // The recorded failure has nothing to do with authentication, so the original error stays on
  // top.
  EXPECT_EQ((std::vector<std::uint32_t>{kLdapObjectNotFound, kLdapErrorDetails, 0x80072030}), ChainCodes(missing));

  // Without a recorded failure the HRESULT itself stands under the details.
  SetLastLdapError(LDAP_SUCCESS, L"");
  // Starts at 1 so that the 0 expected below proves the function wrote it.
  std::uint32_t extended = 1;
  const Common::Error plain =
      AddLdapErrorDetails(Common::Error(COMMON_ERROR_LOCATION, kLdapPropertyFailed, L"property"), 0x80004005, extended);
  EXPECT_EQ(0u, extended);
  EXPECT_EQ((std::vector<std::uint32_t>{kLdapPropertyFailed, kLdapErrorDetails, 0x80004005}), ChainCodes(plain));
}

}  // namespace
