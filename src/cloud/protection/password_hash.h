#pragma once

#include <string>

namespace AntiTamperProtection {

// The bcrypt ("$2a$", cost 12) hash of the password with the installer's
// fixed salt, so the same password always gives the same text. Raises
// 0x2E30004 when it cannot be computed.
std::string CalculateHash(const std::string& password);

}  // namespace AntiTamperProtection
