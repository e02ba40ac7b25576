#pragma once

// Operations run with a handler of no services, over the tests' one fake
// installer logic.

#include <cstdint>
#include <memory>

#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_handler.h"
#include "support/error_code.h"
#include "support/fake_installer_logic.h"

namespace OperationsTest {

using TestSupport::FakeInstallerLogic;

inline void ExecuteOperation(EnterpriseInstaller::Operation& operation) {
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
}

using TestSupport::CodeOf;

// The code of the error the operation raises; 0 when it passes.
inline std::uint32_t ExecuteForCode(EnterpriseInstaller::Operation& operation) {
  return CodeOf([&operation] { ExecuteOperation(operation); });
}

}  // namespace OperationsTest
