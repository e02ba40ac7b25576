/*
 * Builds the LDAP path under which a domain's directory is read, choosing the host by asking the
 * system for a domain controller. BuildServerPath puts its questions to a DomainControllerLocator,
 * so the choice does not depend on the real Windows calls that SystemLocator makes. No failure is
 * reported: the domain's own name is the host whenever no better one is found.
 */
#include "discovery/ldap/domain_server_path.h"

#include "core/security/accounts.h"

namespace DedIzeriz::Detail {
namespace {

// The locator is told that the domain is given as a DNS name and that the controller's name must
// come back as one, since it becomes the host of the path.
constexpr std::uint32_t kLocatorFlags = Platform::Win32::DS_DIRECTORY_SERVICE_REQUIRED |
                                        Platform::Win32::DS_IS_DNS_NAME | Platform::Win32::DS_RETURN_DNS_NAME;

class SystemLocator : public DomainControllerLocator {
 public:
  bool IsLocalDomainController() override { return Windows::IsDomainController(); }

  std::uint32_t GetDcName(const std::wstring& domain, std::uint32_t flags, std::wstring& controller) override {
    Platform::DomainControllerInfo info;
    const std::uint32_t status = Platform::DsGetDcNameW(nullptr, domain.c_str(), nullptr, flags, info);
    if (status == 0) controller = info.domainControllerName;
    return status;
  }

  std::uint32_t GetPrimaryDomainInformation(Platform::DsRolePrimaryDomainInfoBasic& info) override {
    return Platform::DsRoleGetPrimaryDomainInformation(nullptr, info);
  }
};

// The controller's name without the leading "\\" (or "/") the locator puts before it.
std::wstring HostOf(const std::wstring& controller) {
  // For "\\dc1" the result is "dc1"; a name of nothing but slashes gives an empty string.
  const std::size_t start = controller.find_first_not_of(L"\\/");
  return start == std::wstring::npos ? std::wstring() : controller.substr(start);
}

// The controller of the computer's primary domain, by its DNS name; false
// when the computer has none or its controller cannot be found.
bool FindDcOfPrimaryDomain(DomainControllerLocator& locator, std::uint32_t flags, std::wstring& controller) {
  Platform::DsRolePrimaryDomainInfoBasic info;
  // An empty DNS name stops here, so the locator is not asked about a domain without a name.
  if (locator.GetPrimaryDomainInformation(info) != 0 || info.domainNameDns.empty()) return false;
  return locator.GetDcName(info.domainNameDns, flags, controller) == 0;
}

}  // namespace

DomainControllerLocator& SystemDomainControllerLocator() {
  // Built on the first call and kept until the program ends, so callers may hold the reference. It
  // has no state of its own to share.
  static SystemLocator locator;
  return locator;
}

std::wstring BuildServerPath(const std::wstring& domain, bool forceRediscovery, DomainControllerLocator& locator) {
  std::wstring host = domain;
  if (!locator.IsLocalDomainController()) {
    const std::uint32_t flags = kLocatorFlags | (forceRediscovery ? Platform::Win32::DS_FORCE_REDISCOVERY : 0);
    std::wstring controller;
    const std::uint32_t status = locator.GetDcName(domain, flags, controller);
    // Only an unknown domain leads to the primary domain's controller, looked up with the same
    // flags, a forced rediscovery included. With other errors, found is false and host stays the
    // domain.
    const bool found = status == 0 || (status == Platform::Win32::ERROR_NO_SUCH_DOMAIN &&
                                       FindDcOfPrimaryDomain(locator, flags, controller));
    // A name that is empty once its slashes are gone must not replace the domain, or the path
    // would have no host.
    if (found && !HostOf(controller).empty()) host = HostOf(controller);
  }
  return L"ldap://" + host + L"/";
}

}  // namespace DedIzeriz::Detail
