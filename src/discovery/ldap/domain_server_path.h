#pragma once
#include <cstdint>
#include <string>

#include "platform/security/accounts.h"

// Where the directory of a domain is read: "ldap://" and a host, then "/".
namespace DedIzeriz::Detail {

// What finding the domain's controller asks of the system.
class DomainControllerLocator {
 public:
  virtual ~DomainControllerLocator() = default;
  // The local computer is itself a domain controller.
  virtual bool IsLocalDomainController() = 0;
  // DsGetDcNameW for the domain: 0 with the controller's name, else the
  // Windows error.
  virtual std::uint32_t GetDcName(const std::wstring& domain, std::uint32_t flags, std::wstring& controller) = 0;
  // The role API's basic record of this computer: 0 or the Windows error.
  virtual std::uint32_t GetPrimaryDomainInformation(Platform::DsRolePrimaryDomainInfoBasic& info) = 0;
};

DomainControllerLocator& SystemDomainControllerLocator();

// The domain's own name on a domain controller; otherwise its controller
// (located afresh when forced), and when the locator does not know the name
// (a computer whose DNS suffix is not its domain's), the controller of the
// computer's primary domain. Any other failure keeps the domain's name.
std::wstring BuildServerPath(const std::wstring& domain, bool forceRediscovery, DomainControllerLocator& locator);

}  // namespace DedIzeriz::Detail
