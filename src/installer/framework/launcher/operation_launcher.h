#pragma once

// The GUI's runner of one step. The UI code makes a launcher on its own
// thread (which must pump messages), adds the step's operations, and starts
// it: a BatchOperationImpl runs them in order on a worker thread, and the
// outcome comes back to the launcher's thread through a hidden relay window
// of the class "QueueHelper", where exactly one of the callback's
// OnCompleted, OnCancelled or OnError is called per started batch:
//
//   WM_USER+1  the batch finished: OnCompleted; a Common::Error that it
//              throws goes to OnError
//   WM_USER+2  the batch was cancelled (its own code 0x624E25): OnCancelled
//   WM_USER+3  an operation failed: wParam the byte size and lParam the
//              serialised error, rebuilt (every node, text and parameter)
//              and handed to OnError (an empty error when it could not be
//              serialised: lParam 0). The launcher owns the buffer until the
//              message is handled, so one dropped with the window is freed
//              with the launcher; a WM_USER+3 whose buffer this launcher did
//              not post is ignored
//
// The first failure ends the batch. Cancel, Suspend and Resume act on the
// running batch and do nothing before Start. Stop destroys the relay window
// and cancels the batch without waiting for its worker: no callback comes
// afterwards. Destroying the launcher does the same, then waits for the
// worker.
//
// The window comes from the program's window system (platform/system/
// window_link.h); without one the constructor raises 0x624E20, since no
// outcome could ever arrive.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/error/error.h"
#include "installer/framework/operations/batch_operation.h"
#include "installer/framework/operations/batch_operation_impl.h"
#include "installer/framework/operations/operation_callback.h"
#include "platform/system/window_link.h"

namespace OrvaInstaller {

class OperationLauncher : public EnterpriseInstaller::BatchOperationHelper,
                          public EnterpriseInstaller::BatchOperation {
 public:
  static constexpr std::uint32_t kCompletedMessage = 0x0401;  // WM_USER+1
  static constexpr std::uint32_t kCancelledMessage = 0x0402;  // WM_USER+2
  static constexpr std::uint32_t kFailedMessage = 0x0403;     // WM_USER+3

  // The callback is not owned and must outlive the launcher.
  explicit OperationLauncher(OperationCallback* callback);
  ~OperationLauncher() override;

  // Before Start only: the worker reads the list while it runs.
  void Add(EnterpriseInstaller::OperationPtr operation);
  // Starts a new batch over the list; one started before is cancelled and
  // waited for.
  void Start();

  void Cancel() override;
  // For an owner that must not wait for the worker now: the batch goes on
  // to its end unheard, and the destructor waits for it.
  void Stop();
  // Errors of the batch's Suspend and Resume reach the caller.
  void Suspend() override;
  void Resume() override;

  // The batch's side, called on the worker thread.
  void SetStatusText(const wchar_t*) override {}
  void* GetUserData() override { return nullptr; }
  void* GetOwner() override { return nullptr; }
  bool IsSynchronous() override { return false; }
  EnterpriseInstaller::ProgressWindow* GetProgressWindow() override { return nullptr; }
  EnterpriseInstaller::OperationList& GetOperations() override { return operations_; }
  void OnOperationStateChanged(EnterpriseInstaller::OperationPtr, EnterpriseInstaller::OperationState) override {}
  // Keeps a copy of the error and answers false: the batch stops.
  bool SetError(EnterpriseInstaller::OperationPtr operation, const Common::Error& error) override;
  void OnFailed() override;
  void OnCancelled() override;
  void OnFinished() override;

  // The relay window, for tests that watch it.
  Platform::HWND GetRelayWindow() const noexcept { return relayWindow_; }
  // The serialised errors made for failure messages and not yet freed, over
  // every launcher of the process: for tests of who frees them.
  static std::size_t LiveFailureBuffersForTesting() noexcept;

 private:
  struct FreeFailureBuffer {
    void operator()(std::uint8_t* buffer) const noexcept;
  };
  using FailureBuffer = std::unique_ptr<std::uint8_t[], FreeFailureBuffer>;

  Platform::LRESULT Relay(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam);
  // The posted buffer, no longer held; null when it is not one of ours.
  FailureBuffer TakePosted(const std::uint8_t* buffer);

  EnterpriseInstaller::OperationList operations_;
  // The serialised errors of failure messages posted and not yet handled.
  std::mutex postedLock_;
  std::vector<FailureBuffer> posted_;
  Common::Error error_;
  std::unique_ptr<EnterpriseInstaller::BatchOperationImpl> batch_;
  OperationCallback* callback_;
  Platform::HWND relayWindow_ = nullptr;
};

}  // namespace OrvaInstaller
