#include "installer/framework/operations/operation_log.h"

#include <exception>

#include "core/strings/format.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

void Log(const char* pattern, Operation& operation) {
  Logging::LogMessage(nullptr, Common::Format(std::string(pattern), operation.GetName()).c_str());
}

Common::Error ForeignFailure(Common::ErrorLocation location, const char* what) {
  Common::Error error = MakeInternalError(location);
  error.SetCause(Common::Error::FromAnsiText(location, kInternalErrorCode, what));
  return error;
}

}  // namespace

void LogOperationStarted(Operation& operation) { Log("Operation '{0}' has started.", operation); }

void LogOperationCompleted(Operation& operation) {
  Log("Operation '{0}' has been successfully completed.", operation);
}

void LogOperationCancelled(Operation& operation) { Log("Operation '{0}' cancelled.", operation); }

void LogOperationFailedWithError(Operation& operation, const Common::Error& error) {
  const std::string line = Common::Format(std::string("Operation '{0}' failed with error:\n{1}."), operation.GetName(),
                                          Common::Error::GetFullTextUtf8(error));
  Logging::LogMessage(nullptr, line.c_str());
}

void LogOperationFailed(Operation& operation) { Log("Operation '{0}' failed.", operation); }

void ExecuteGuarded(Operation& operation, OperationHandler& handler) {
  try {
    operation.Execute(handler);
  } catch (const Common::Error&) {
    throw;
  } catch (const std::exception& exception) {
    throw ForeignFailure(COMMON_ERROR_LOCATION, exception.what());
  } catch (...) {
    throw ForeignFailure(COMMON_ERROR_LOCATION, "unknown exception");
  }
}

}  // namespace EnterpriseInstaller
