#include "discovery/exchange/ldap_factory.h"

#include "core/error/error.h"
#include "core/security/accounts.h"

namespace DedIzeriz {
namespace {

// Every request fails as an unreachable domain controller, with the reason
// (no domain, or no directory service on this machine) as the cause.
class UnreachableLdapFactory : public LdapFactory {
 public:
  explicit UnreachableLdapFactory(std::wstring domain) : domain_(std::move(domain)) {}
  std::shared_ptr<MsExchangeBackup::ServerInfo> FindLocalServer(std::int32_t) override { Fail(); }
  std::optional<std::wstring> GetStringParameter(const std::wstring&, const std::wstring&) override { Fail(); }

 private:
  [[noreturn]] void Fail() const {
    std::wstring controller;
    Common::Error cause = Windows::GetDCName(controller);
    if (cause.IsEmpty())
      cause = Common::Error(COMMON_ERROR_LOCATION, kDomainControllerUnavailable,
                            L"The directory service of the domain controller is not available.");
    const std::wstring text = L"Failed to connect to a domain controller of the domain '" + domain_ + L"'.";
    Common::Error error(COMMON_ERROR_LOCATION, kDomainControllerUnavailable, text.c_str());
    error.SetCause(cause);
    throw error;
  }

  std::wstring domain_;
};

}  // namespace

std::shared_ptr<LdapFactory> CreateLdapFactory(const std::wstring& domain) {
  return std::make_shared<UnreachableLdapFactory>(domain);
}

}  // namespace DedIzeriz
