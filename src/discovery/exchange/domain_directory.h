#pragma once
#include <cstdint>
#include <memory>

#include "discovery/ldap/ldap_errors.h"
#include "discovery/ldap/ldap_factory.h"

// The directory of this machine's domain, as the Exchange discovery reads it
// with the caller's own identity.
namespace DedIzeriz {

// In the chain of every failure to reach a domain controller.
inline constexpr std::uint32_t kDomainControllerUnavailable = kLdapErrorDetails;

// The domain's directory on its domain controller. A machine in no domain has
// no directory to ask: every request then fails as the binding to an unknown
// domain (0x15D0069 over the details 0x15D007A), without contacting anyone.
std::shared_ptr<LdapFactory> CreateDomainDirectory();

}  // namespace DedIzeriz
