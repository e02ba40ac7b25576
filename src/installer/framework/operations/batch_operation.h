#pragma once

// How a batch of operations reports to its owner, and the handle through
// which the owner cancels, suspends and resumes it.

#include <cstdint>

#include "core/error/error.h"
#include "installer/framework/operations/operation.h"

namespace EnterpriseInstaller {

enum class OperationState : int {
  Completed = 0,
  Failed = 1,
  Cancelled = 2,
  Started = 3,
};

// The progress-bar control a batch advances: it is sent PBM_SETRANGE with
// the operation count and PBM_SETPOS with the number of operations done.
class ProgressWindow {
 public:
  static constexpr std::uint32_t kSetRange = 1025;     // PBM_SETRANGE
  static constexpr std::uint32_t kSetPosition = 1026;  // PBM_SETPOS

  ProgressWindow() = default;
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
  virtual ~ProgressWindow() = default;

  virtual std::intptr_t SendMessageW(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

class BatchOperationHelper : public OperationHandler {
 public:
  // Null when no progress bar is advanced.
  virtual ProgressWindow* GetProgressWindow() = 0;
  // Read in place while the batch runs: the owner must not change it then.
  virtual OperationList& GetOperations() = 0;
  virtual void OnOperationStateChanged(OperationPtr operation, OperationState state) = 0;
  // True: the batch goes on with the next operation; false: it stops failed.
  virtual bool SetError(OperationPtr operation, const Common::Error& error) = 0;
  virtual void OnFailed() = 0;
  virtual void OnCancelled() = 0;
  virtual void OnFinished() = 0;
};

class Cancellable {
 public:
  virtual void Cancel() = 0;

 protected:
  ~Cancellable() = default;
};

class BatchOperation : public Cancellable {
 public:
  BatchOperation() = default;
  BatchOperation(const BatchOperation&) = delete;
  BatchOperation& operator=(const BatchOperation&) = delete;

  virtual ~BatchOperation() = default;
  void Cancel() override = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};

}  // namespace EnterpriseInstaller
