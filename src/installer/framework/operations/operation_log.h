#pragma once

// The log lines of an operation run, on the default channel at INFORMATION,
// and the guard that turns a foreign exception into an installer error.

#include <string>

#include "core/error/error.h"
#include "installer/framework/operations/operation.h"

namespace EnterpriseInstaller {

void LogOperationStarted(Operation& operation);
void LogOperationCompleted(Operation& operation);
void LogOperationCancelled(Operation& operation);
// "Operation '{0}' failed with error:\n{1}." with the whole chain.
void LogOperationFailedWithError(Operation& operation, const Common::Error& error);
// "Operation '{0}' failed."
void LogOperationFailed(Operation& operation);

// Runs Execute; any exception but Common::Error comes out as 0x624E20
// ("An internal error.") with the exception's text as its cause.
void ExecuteGuarded(Operation& operation, OperationHandler& handler);

}  // namespace EnterpriseInstaller
