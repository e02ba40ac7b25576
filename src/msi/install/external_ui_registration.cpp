#include "msi/install/external_ui.h"

#include "core/threading/mutex.h"
#include "platform/msi/msi_install.h"

// Kept apart from the callback so that code using only the callback and the
// decoders does not pull in the installer engine.
namespace qmsi {
namespace {

// Every message type, fatal exit to show dialog.
constexpr std::uint32_t kMessageFilter = (Platform::Win32::INSTALLLOGMODE_SHOWDIALOG << 1) - 1;

Common::Mutex& HandlerLock() {
  static Common::Mutex lock;
  return lock;
}

InstallHandler* currentHandler = nullptr;

}  // namespace

InstallHandler* SetInstallHandler(InstallHandler* handler) {
  Common::MutexLock lock(HandlerLock());
  InstallHandler* previous = currentHandler;
  currentHandler = handler;
  if (handler != nullptr) {
    Platform::MsiSetExternalUI(&ExternalUIHandler, kMessageFilter, handler);
  } else {
    Platform::MsiSetExternalUI(nullptr, 0, nullptr);
  }
  return previous;
}

}  // namespace qmsi
