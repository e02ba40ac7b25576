/*
 * Walks the list in the order of Add, reports each outcome to the callback and the log, and leaves
 * the loop by rethrowing the first error. The list is not emptied, so a second Run starts again
 * from the first operation.
 */
#include "installer/framework/operations/console_operation_sequence.h"

#include "core/error/safe_assert.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/operations/operation_handler.h"
#include "installer/framework/operations/operation_log.h"

namespace OrvaInstaller {

using namespace EnterpriseInstaller;

ConsoleOperationSequence::ConsoleOperationSequence(OperationCallback* callback) : callback_(callback) {
  SAFE_ASSERT(callback != nullptr);
}

void ConsoleOperationSequence::Add(OperationPtr operation) { operations_.push_back(std::move(operation)); }

void ConsoleOperationSequence::Run() {
  OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  for (const OperationPtr& operation : operations_) {
    LogOperationStarted(*operation);
    try {
      ExecuteGuarded(*operation, handler);
      // Inside the try, so a Common::Error thrown by the callback is itself reported and ends the
      // run.
      callback_->OnCompleted();
      LogOperationCompleted(*operation);
    } catch (const Common::Error& error) {
      if (IsCancellation(error)) {
        callback_->OnCancelled();
        LogOperationCancelled(*operation);
      } else {
        callback_->OnError(error);
        LogOperationFailed(*operation);
      }
      throw;
    }
  }
}

}  // namespace OrvaInstaller
