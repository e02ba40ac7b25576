#pragma once

#include <functional>
#include <memory>

namespace EnhancedSecurity {

// Whether the tenant of the registered agent requires enhanced security, as
// the local management service says; failures raise Common::Error.
class EnhancedSecurityApi {
 public:
  virtual ~EnhancedSecurityApi() = default;
  virtual bool IsEnhancedSecurityEnabled() = 0;
};

using EnhancedSecurityApiFactory = std::function<std::unique_ptr<EnhancedSecurityApi>()>;

}  // namespace EnhancedSecurity
