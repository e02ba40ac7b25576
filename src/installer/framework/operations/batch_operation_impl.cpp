/*
 * Drives a batch from two sides: the owner's calls set events and a suspension count, and the
 * worker looks at the events between operations. Work publishes each operation in current_, tests
 * for cancellation, runs it and reports its state. Errors pass two catch levels: the inner one
 * reports the operation, the outer one ends the batch. lock_ guards current_ and the count.
 */
#include "installer/framework/operations/batch_operation_impl.h"

#include "core/error/safe_assert.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/operations/operation_log.h"
#include "core/installer/internal_error.h"
#include "platform/threading/event.h"
#include "platform/threading/thread.h"

namespace EnterpriseInstaller {
namespace {

// DuplicateHandle answers null on failure, so null is the only "none".
bool IsNoHandle(Platform::HANDLE handle) { return handle == nullptr; }

void SendProgress(ProgressWindow* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (window != nullptr) window->SendMessageW(message, wParam, lParam);
}

// MAKELPARAM(0, count): the count is taken as a 16-bit value.
std::intptr_t RangeOf(std::size_t count) {
  // Three operations give 0x00030000: minimum 0 in the low word, maximum 3 in the high word.
  return static_cast<std::intptr_t>(static_cast<std::uint32_t>(count & 0xFFFF) << 16);
}

}  // namespace

BatchOperationImpl::BatchOperationImpl(BatchOperationHelper* target)
    : target_(target), started_(false, false), cancel_(false, false), resumed_(true, true) {
  SAFE_ASSERT(target != nullptr);
  thread_ = new Common::Thread(&BatchOperationImpl::WorkingThread, this);
  threadOwner_ = std::make_unique<Common::ScopedThread>(thread_, true);
  // The thread handle is waited for as well, because a worker that cannot duplicate its handle
  // ends without setting started_.
  const Platform::HANDLE handles[] = {started_.GetHandle(), thread_->GetHandle()};
  Common::WaitForAnyEvent(handles, 2);
}

BatchOperationImpl::~BatchOperationImpl() {
  cancel_.Set();
  CancelCurrent();
  // Waits for the worker, so cancel_ must be set first or a suspended worker would not wake. The
  // handle and current_ are released afterwards because the worker uses both.
  threadOwner_.reset();
  if (!IsNoHandle(workerHandle_)) Platform::CloseHandle(workerHandle_);
  current_.reset();
}

void BatchOperationImpl::CancelCurrent() {
  Common::MutexLock hold(lock_);
  if (current_) current_->Cancel();
}

void BatchOperationImpl::Cancel() {
  cancel_.Set();
  CancelCurrent();
}

void BatchOperationImpl::Suspend() {
  Common::MutexLock hold(lock_);
  if (++suspendCount_ == 1) resumed_.Reset();
}

void BatchOperationImpl::Resume() {
  Common::MutexLock hold(lock_);
  // Without this a stray Resume would take the count to -1, and the next Suspend would bring it to
  // 0 and suspend nothing.
  if (suspendCount_ == 0) return;
  if (--suspendCount_ == 0) resumed_.Set();
}

bool BatchOperationImpl::CancelledBeforeNext() {
  // Tested alone first: resumed_ is also set while the batch is not suspended, so the wait on both
  // could answer 0 and miss the cancel.
  if (cancel_.Wait(0)) return true;
  const Platform::HANDLE handles[] = {resumed_.GetHandle(), cancel_.GetHandle()};
  return Common::WaitForAnyEvent(handles, 2) == 1;
}

std::uint32_t BatchOperationImpl::WorkingThread(void* batch) {
  SAFE_ASSERT(batch != nullptr);
  return static_cast<BatchOperationImpl*>(batch)->Work();
}

std::uint32_t BatchOperationImpl::Work() {
  try {
    workerHandle_ = Platform::DuplicateHandle(Platform::GetCurrentThread());
    if (IsNoHandle(workerHandle_)) throw MakeInternalError(COMMON_ERROR_LOCATION);
    started_.Set();

    OperationList& operations = target_->GetOperations();
    ProgressWindow* window = target_->GetProgressWindow();
    SendProgress(window, ProgressWindow::kSetRange, 0, RangeOf(operations.size()));
    SendProgress(window, ProgressWindow::kSetPosition, 0, 0);
    std::uintptr_t done = 0;

    for (const OperationPtr& operation : operations) {
      {
        // Set before the cancel test, so that a Cancel arriving just after the test still finds
        // this operation in current_.
        Common::MutexLock hold(lock_);
        current_ = operation;
      }
      try {
        if (CancelledBeforeNext()) throw MakeBatchCancelledError(COMMON_ERROR_LOCATION);
        target_->OnOperationStateChanged(operation, OperationState::Started);
        LogOperationStarted(*operation);
        ExecuteGuarded(*operation, *target_);
        LogOperationCompleted(*operation);
        target_->OnOperationStateChanged(operation, OperationState::Completed);
      } catch (const Common::Error& error) {
        if (error.GetCode() == kBatchCancelledCode) {
          LogOperationCancelled(*operation);
          target_->OnOperationStateChanged(operation, OperationState::Cancelled);
          throw;
        }
        LogOperationFailedWithError(*operation, error);
        target_->OnOperationStateChanged(operation, OperationState::Failed);
        // A failure the helper accepts still counts as done: if the second of three operations
        // fails, the bar moves to 2 and then on to 3.
        if (!target_->SetError(operation, error)) throw;
      }
      SendProgress(window, ProgressWindow::kSetPosition, ++done, 0);
    }
    target_->OnFinished();
    return 0;
  } catch (const Common::Error& error) {
    if (error.GetCode() == kBatchCancelledCode) {
      target_->OnCancelled();
      return 0;
    }
    target_->OnFailed();
    return 1;
  }
}

}  // namespace EnterpriseInstaller
