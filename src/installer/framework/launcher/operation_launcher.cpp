#include "installer/framework/launcher/operation_launcher.h"

#include <algorithm>
#include <atomic>

#include "core/installer/internal_error.h"
#include "core/windows_layer/windows_layer.h"
#include "platform/system/window_owner.h"

namespace OrvaInstaller {
namespace {

constexpr wchar_t kRelayClassName[] = L"QueueHelper";
constexpr std::uint32_t kRelayClassStyle = 0x0820;  // CS_OWNDC | CS_SAVEBITS
constexpr std::uint32_t kRelayWindowStyle = 0x80000000;  // WS_POPUP

std::atomic<std::size_t> liveFailureBuffers{0};

// Registering again is harmless: a class that exists is simply used. The
// window is never shown, so it has no icon, cursor or background.
void RegisterRelayClass(Windows::WNDPROC procedure) {
  Windows::WNDCLASSEXW relayClass;
  relayClass.style = kRelayClassStyle;
  relayClass.lpfnWndProc = procedure;
  relayClass.lpszClassName = kRelayClassName;
  Windows::GetLayerNT()->RegisterClassExW(&relayClass);
}

}  // namespace

OperationLauncher::OperationLauncher(OperationCallback* callback) : callback_(callback) {
  RegisterRelayClass(&Platform::LinkedOwnedWindow::Procedure<OperationLauncher, &OperationLauncher::Relay>);
  relayWindow_ =
      Platform::WindowLink::CreateWindowExW(0, kRelayClassName, L"", kRelayWindowStyle, 0, 0, 0, 0, nullptr, 0);
  if (relayWindow_ == nullptr) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  Platform::LinkedOwnedWindow::Attach(relayWindow_, this);
}

// After Stop the window is gone already; destroying it again does nothing.
OperationLauncher::~OperationLauncher() {
  Platform::WindowLink::DestroyWindow(relayWindow_);
  batch_.reset();
}

void OperationLauncher::Add(EnterpriseInstaller::OperationPtr operation) { operations_.push_back(std::move(operation)); }

void OperationLauncher::Start() {
  auto started = std::make_unique<EnterpriseInstaller::BatchOperationImpl>(this);
  batch_.swap(started);
}

void OperationLauncher::Cancel() {
  if (batch_) batch_->Cancel();
}

// The worker's posts to the window destroyed here fail and are dropped.
void OperationLauncher::Stop() {
  Platform::WindowLink::DestroyWindow(relayWindow_);
  Cancel();
}

void OperationLauncher::Suspend() {
  if (batch_) batch_->Suspend();
}

void OperationLauncher::Resume() {
  if (batch_) batch_->Resume();
}

bool OperationLauncher::SetError(EnterpriseInstaller::OperationPtr, const Common::Error& error) {
  error_ = error;
  return false;
}

// The launcher keeps the buffer until the relay takes it: the window system
// drops a message posted to a window destroyed before it was handled, and
// frees nothing it carries.
void OperationLauncher::OnFailed() {
  std::uint32_t size = 0;
  FailureBuffer buffer(Common::Error::Serialize(error_, size));
  // Out of memory: the failure still arrives, with an empty error.
  if (!buffer) {
    Windows::GetLayerNT()->PostMessageW(relayWindow_, kFailedMessage, 0, 0);
    return;
  }
  ++liveFailureBuffers;
  std::uint8_t* const posted = buffer.get();
  {
    const std::lock_guard<std::mutex> hold(postedLock_);
    posted_.push_back(std::move(buffer));
  }
  if (!Windows::GetLayerNT()->PostMessageW(relayWindow_, kFailedMessage, size,
                                           reinterpret_cast<Platform::LPARAM>(posted))) {
    TakePosted(posted);
  }
}

OperationLauncher::FailureBuffer OperationLauncher::TakePosted(const std::uint8_t* buffer) {
  const std::lock_guard<std::mutex> hold(postedLock_);
  const auto found = std::find_if(posted_.begin(), posted_.end(),
                                  [buffer](const FailureBuffer& held) { return held.get() == buffer; });
  if (found == posted_.end()) return nullptr;
  FailureBuffer taken = std::move(*found);
  posted_.erase(found);
  return taken;
}

void OperationLauncher::OnCancelled() { Windows::GetLayerNT()->PostMessageW(relayWindow_, kCancelledMessage, 0, 0); }

void OperationLauncher::OnFinished() { Windows::GetLayerNT()->PostMessageW(relayWindow_, kCompletedMessage, 0, 0); }

void OperationLauncher::FreeFailureBuffer::operator()(std::uint8_t* buffer) const noexcept {
  delete[] buffer;
  --liveFailureBuffers;
}

std::size_t OperationLauncher::LiveFailureBuffersForTesting() noexcept { return liveFailureBuffers; }

// A callback may destroy the launcher: nothing of it is used after one.
Platform::LRESULT OperationLauncher::Relay(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  switch (message) {
    case kCompletedMessage:
      try {
        callback_->OnCompleted();
      } catch (const Common::Error& error) {
        callback_->OnError(error);
      }
      return 0;
    case kCancelledMessage:
      callback_->OnCancelled();
      return 0;
    case kFailedMessage: {
      // Only a buffer this launcher posted is read.
      const FailureBuffer buffer = TakePosted(reinterpret_cast<const std::uint8_t*>(lParam));
      if (!buffer && lParam != 0) return 0;
      const Common::Error error = Common::Error::Deserialize(buffer.get(), static_cast<std::uint32_t>(wParam));
      callback_->OnError(error);
      return 0;
    }
    default:
      return Windows::GetLayerNT()->DefWindowProcW(relayWindow_, message, wParam, lParam);
  }
}

}  // namespace OrvaInstaller
