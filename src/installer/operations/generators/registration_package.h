#pragma once

// The package that performs the registration: it holds a selected unit with
// the property "registration".

#include <string>

#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {

bool IsRegistrationPackage(SpecificationPtr specification, const std::wstring& package);

}  // namespace EnterpriseInstaller
