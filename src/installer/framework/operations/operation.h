#pragma once

// An installer step: a name for the log, the work, and a way to ask running
// work to stop. Steps are held by shared pointer in every list that runs them.

#include <list>
#include <memory>
#include <string>

#include "installer/framework/operations/operation_handler.h"

namespace EnterpriseInstaller {

class Operation {
 public:
  Operation() = default;
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  // The class name without its namespace; used only in log lines.
  virtual std::string GetName() = 0;
  // Does the work; a failure is thrown as Common::Error, a return is success.
  virtual void Execute(OperationHandler& handler) = 0;
  // Asks a running Execute to stop soon. Called from another thread, also
  // when nothing runs; never throws and never waits.
  virtual void Cancel() = 0;
  virtual ~Operation() = default;
};

using OperationPtr = std::shared_ptr<Operation>;
using OperationList = std::list<OperationPtr>;

}  // namespace EnterpriseInstaller
