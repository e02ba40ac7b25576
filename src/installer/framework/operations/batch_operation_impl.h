#pragma once

// Runs the helper's operations in order on a worker thread of its own. The
// constructor returns once the worker runs (or has already ended); the
// destructor cancels and waits for the worker. Exactly one of OnFinished,
// OnCancelled, OnFailed ends each batch, on the worker thread.
//
// Suspension is cooperative, since the system never freezes a thread from
// outside: a suspended batch lets its running operation go on but starts no
// further one until it is resumed as often as it was suspended, or
// cancelled (a cancel wakes a suspended batch, which then ends cancelled).

#include <cstdint>
#include <memory>

#include "core/threading/event.h"
#include "core/threading/mutex.h"
#include "core/threading/thread.h"
#include "installer/framework/operations/batch_operation.h"

namespace EnterpriseInstaller {

class BatchOperationImpl : public BatchOperation {
 public:
  // The helper is not owned and must outlive the batch.
  explicit BatchOperationImpl(BatchOperationHelper* target);
  ~BatchOperationImpl() override;

  // Stops the batch before its next operation and asks the running one to stop.
  void Cancel() override;
  // Counted like SuspendThread; Resume without a suspension does nothing.
  void Suspend() override;
  void Resume() override;

  static std::uint32_t WorkingThread(void* batch);

 private:
  std::uint32_t Work();
  void CancelCurrent();
  // The cancel test before each operation; waits while suspended.
  bool CancelledBeforeNext();

  Common::Mutex lock_;
  OperationPtr current_;
  BatchOperationHelper* target_;
  Common::Event started_;
  Common::Event cancel_;
  Common::Event resumed_;  // manual reset; clear while suspended
  int suspendCount_ = 0;   // guarded by lock_
  Platform::HANDLE workerHandle_ = nullptr;
  Common::Thread* thread_ = nullptr;
  std::unique_ptr<Common::ScopedThread> threadOwner_;
};

}  // namespace EnterpriseInstaller
