#include "discovery/exchange/domain_directory.h"

#include "discovery/common/error_makers.h"
#include "discovery/common/machine_names.h"

namespace DedIzeriz {
namespace {

// Nothing is located outside a domain; a default server of the host's own
// LDAP configuration must not stand in for the domain controller.
class NoDomainDirectory : public LdapFactory {
 public:
  std::wstring GetContextDn(std::int32_t contextType) override {
    if (contextType < DefaultNamingContext || contextType > SchemaNamingContext)
      throw Common::Error(COMMON_ERROR_LOCATION, kInvalidLdapContext, L"An invalid LDAP context.");
    throw NoSuchDomain(L"RootDSE");
  }
  std::unique_ptr<LdapEntry> GetEntry(const std::wstring& dn) override { throw NoSuchDomain(dn); }
  void SearchEntries(const std::wstring& baseDn, const std::wstring&, std::int32_t,
                     std::vector<std::wstring>& dns) override {
    dns.clear();
    throw NoSuchDomain(baseDn);
  }

 private:
  static Common::Error NoSuchDomain(const std::wstring& dn) {
    // No directory was asked, so no earlier failure of this thread may pass as the extended error.
    SetLastLdapError(0, L"");
    return AttachLdapError(MakeFormattedError(COMMON_ERROR_LOCATION, kLdapDomainNotFound,
                                              L"An LDAP binding error. Cannot find domain '{0}'.", dn),
                           kHResultNoSuchDomain);
  }
};

}  // namespace

std::shared_ptr<LdapFactory> CreateDomainDirectory() {
  if (GetCurrentDomainName().empty()) return std::make_shared<NoDomainDirectory>();
  return CreateLdapFactory(L"");
}

}  // namespace DedIzeriz
