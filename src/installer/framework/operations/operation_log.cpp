/*
 * Logs the stages of an operation run and gives its exceptions one common type. The log functions
 * and ExecuteGuarded do not call each other: the guard throws without logging, so its caller picks
 * the line that fits the outcome.
 */
#include "installer/framework/operations/operation_log.h"

#include <exception>

#include "core/strings/format.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

// Keeps the foreign text as a cause under the internal error, so the first node has the
// installer's own code and the full chain still tells what happened.
Common::Error ForeignFailure(Common::ErrorLocation location, const char* what) {
  Common::Error error = MakeInternalError(location);
  error.SetCause(Common::Error::FromAnsiText(location, kInternalErrorCode, what));
  return error;
}

}  // namespace

void LogOperationStarted(Operation& operation) {
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format("Operation '{0}' has started.", operation.GetName()));
}

void LogOperationCompleted(Operation& operation) {
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format("Operation '{0}' has been successfully completed.", operation.GetName()));
}

void LogOperationCancelled(Operation& operation) {
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("Operation '{0}' cancelled.", operation.GetName()));
}

void LogOperationFailedWithError(Operation& operation, const Common::Error& error) {
  const std::string line = Common::Format(std::string("Operation '{0}' failed with error:\n{1}."), operation.GetName(),
                                          Common::Error::GetFullTextUtf8(error));
  Logging::LogString(Logging::INFORMATION, nullptr, line);
}

void LogOperationFailed(Operation& operation) {
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("Operation '{0}' failed.", operation.GetName()));
}

void ExecuteGuarded(Operation& operation, OperationHandler& handler) {
  try {
    operation.Execute(handler);
  } catch (const Common::Error&) {
    // Passed on as it came, so codes such as a cancellation stay readable to callers.
    throw;
  } catch (const std::exception& exception) {
    throw ForeignFailure(COMMON_ERROR_LOCATION, exception.what());
  } catch (...) {
    // A thrown value outside std::exception, an int for example, has no text to read, so a fixed
    // one is used.
    throw ForeignFailure(COMMON_ERROR_LOCATION, "unknown exception");
  }
}

}  // namespace EnterpriseInstaller
