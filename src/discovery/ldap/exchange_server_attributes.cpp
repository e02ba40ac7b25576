/*
 * Reads a server's names and version out of its directory entry. The two name functions differ
 * only in the prefix they pass to GetEntryNetworkAddressAttr, which raises an error when no value
 * matches. The version functions cut the text out of "serialNumber" and let GetVersionCode turn it
 * into a code.
 */
#include "discovery/ldap/exchange_server_attributes.h"

#include <vector>

#include "discovery/common/error_makers.h"
#include "discovery/common/text_helpers.h"
#include "discovery/exchange/exchange_server_configuration.h"

namespace MsExchangeBackup {

std::wstring GetEntryNetworkAddressAttr(DedIzeriz::LdapEntry& entry, const std::wstring& prefix) {
  static const std::wstring kAttribute = L"networkAddress";
  std::vector<std::wstring> addresses;
  entry.GetStringListParameter(kAttribute, addresses);
  // An entry with no addresses at all ends in the same error as one where none has the prefix.
  for (const std::wstring& address : addresses) {
    // Cutting by the prefix's length works however the stored prefix is cased: "NETBIOS:MAIL1"
    // with "netbios:" gives "MAIL1".
    if (DedIzeriz::StartsWithIgnoreCase(address, prefix)) return address.substr(prefix.size());
  }
  throw DedIzeriz::MakeFormattedError(COMMON_ERROR_LOCATION, kLdapParameterNotFound,
                                      L"The required parameter '{0}' is not found in LDAP entry '{1}'.", kAttribute,
                                      entry.GetDn());
}

std::wstring GetServerNetworkAddress(DedIzeriz::LdapEntry& entry) {
  return GetEntryNetworkAddressAttr(entry, L"ncacn_ip_tcp:");
}

std::wstring GetServerNetbiosName(DedIzeriz::LdapEntry& entry) {
  return GetEntryNetworkAddressAttr(entry, L"netbios:");
}

std::wstring GetSerialNumberVersionText(const std::wstring& serialNumber) {
  const std::size_t blank = serialNumber.find(L' ');
  // Only the first blank splits, so "a b c" gives "b c". A blank at the very end gives an empty
  // string.
  return blank == std::wstring::npos ? std::wstring() : serialNumber.substr(blank + 1);
}

std::int32_t GetVersionCodeFromSerialNumber(const std::wstring& serialNumber) {
  return GetVersionCode(GetSerialNumberVersionText(serialNumber));
}

std::int32_t GetServerVersion(DedIzeriz::LdapEntry& entry, std::wstring& versionText) {
  std::wstring serialNumber;
  // Returns before versionText is assigned, so a caller that reuses the string still finds its
  // earlier content.
  if (!entry.GetStringParameter(L"serialNumber", serialNumber)) return 0;
  versionText = GetSerialNumberVersionText(serialNumber);
  return GetVersionCode(versionText);
}

std::int32_t GetServerVersion(DedIzeriz::LdapEntry& entry) {
  std::wstring versionText;
  return GetServerVersion(entry, versionText);
}

}  // namespace MsExchangeBackup
