#pragma once
#include <cstdint>
#include <string>

#include "discovery/ldap/ldap_entry.h"

// What an Exchange server object publishes about its server: the addresses
// in "networkAddress" (each behind its protocol prefix) and the product
// version in "serialNumber".
namespace MsExchangeBackup {

inline constexpr std::uint32_t kLdapParameterNotFound = 0x5B0099;

// The rest of the first "networkAddress" value that starts with the prefix
// (compared ignoring case). Raises 0x5B0099 when there is none; directory
// failures pass through.
std::wstring GetEntryNetworkAddressAttr(DedIzeriz::LdapEntry& entry, const std::wstring& prefix);
// The server's DNS name ("ncacn_ip_tcp:") and NetBIOS name ("netbios:").
std::wstring GetServerNetworkAddress(DedIzeriz::LdapEntry& entry);
std::wstring GetServerNetbiosName(DedIzeriz::LdapEntry& entry);

// The text after the first blank of a "serialNumber" value; empty without one.
std::wstring GetSerialNumberVersionText(const std::wstring& serialNumber);
// The version code (see GetVersionCode) of the serial number's version text.
std::int32_t GetVersionCodeFromSerialNumber(const std::wstring& serialNumber);

// The version code of "serialNumber": 0 when it is absent or not recognised.
// The first form also gives the version text (untouched when absent).
std::int32_t GetServerVersion(DedIzeriz::LdapEntry& entry, std::wstring& versionText);
std::int32_t GetServerVersion(DedIzeriz::LdapEntry& entry);

}  // namespace MsExchangeBackup
