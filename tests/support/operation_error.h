#pragma once
// Runs one operation the way an operation test needs it: with a handler of
// no window, no batch and no callback, its raised error caught.

#include "core/error/error.h"
#include "installer/framework/operations/operation_handler.h"

namespace TestSupport {

// The error `operation` raised; an empty one when it passed.
inline Common::Error ExecuteForError(EnterpriseInstaller::Operation& operation) {
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  try {
    operation.Execute(handler);
  } catch (const Common::Error& error) {
    return error;
  }
  return Common::Error();
}

}  // namespace TestSupport
