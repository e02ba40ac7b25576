#pragma once

// The registration settings ask the agent-core client's enhanced-security
// service whether the tenant requires enhanced security.

#include <functional>
#include <memory>

#include "agent/enhanced/enhanced_security.h"

namespace EnhancedSecurity {

using EnhancedSecurityApiFactory = std::function<std::unique_ptr<EnhancedSecurityApi>()>;

}  // namespace EnhancedSecurity
