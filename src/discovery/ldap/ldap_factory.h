#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "discovery/ldap/ldap_entry.h"

// The directory of one domain (or one server) for one set of credentials.
namespace DedIzeriz {

enum LdapContextType : std::int32_t {
  DefaultNamingContext = 0,
  RootDomainNamingContext = 1,
  ConfigurationNamingContext = 2,
  SchemaNamingContext = 3,
};

// Who binds. An empty user binds as the calling identity (SASL EXTERNAL,
// which the server grants over its local socket); otherwise the user is a
// bind DN with its password. Password binds travel only over the local
// socket, TLS (ldaps://, or StartTLS, which is then required) or loopback.
struct LdapCredentials {
  std::wstring user;
  std::wstring password;
};

class LdapFactory {
 public:
  virtual ~LdapFactory() = default;
  // The naming context's DN from the root DSE; empty when the server does not
  // publish it. Raises 0x15D0066 for a type outside LdapContextType.
  virtual std::wstring GetContextDn(std::int32_t contextType) = 0;
  // Never raises because of the directory: a failed first read of the new
  // entry makes the factory locate its server again for later entries.
  virtual std::unique_ptr<LdapEntry> GetEntry(const std::wstring& dn) = 0;
  // The DNs of the subtree's objects that match the filter, in the server's
  // order, at most sizeLimit of them (0: all, fetched in pages). The list is
  // cleared first. Raises 0x15D0073 (or the binding error) on failure.
  virtual void SearchEntries(const std::wstring& baseDn, const std::wstring& filter, std::int32_t sizeLimit,
                             std::vector<std::wstring>& dns) = 0;
};

// The directory of the domain (empty: this computer's DNS domain) on its
// domain controller ("ldap://<controller>/"; the domain's name itself on a
// domain controller or when no controller is found). A domain the locator
// does not know is read on the controller of the computer's primary domain.
std::unique_ptr<LdapFactory> CreateLdapFactory(const std::wstring& domain, const LdapCredentials& credentials = {});

// The directory of one server, given as an LDAP URI ("ldap://127.0.0.1:3890",
// "ldaps://dc.example.test", "ldapi://%2Frun%2Fslapd%2Fldapi").
std::unique_ptr<LdapFactory> CreateLdapFactoryForServer(const std::wstring& uri,
                                                        const LdapCredentials& credentials = {});

}  // namespace DedIzeriz
