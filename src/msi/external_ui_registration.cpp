#include "msi/external_ui.h"

#include "core/mutex.h"
#include "platform/msi_install.h"

// Kept apart from the callback so that code using only the callback and the
// decoders does not pull in the installer engine.
namespace qmsi {
namespace {

constexpr std::uint32_t kMessageFilter = 0x7FFF;  // message types 0 to 14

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
