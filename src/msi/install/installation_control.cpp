/*
 * Ties the process-wide installer callback to the lifetime of a control. Prepare builds a handler,
 * enters it in a shared registry, makes it current and remembers the one it displaced; the
 * destructor puts that one back. The registry holds weak references, which let a control find out
 * whether a displaced handler that belonged to another control still exists. Prepare has to come
 * before Install, or the run reports nothing to the given callbacks.
 */
#include "msi/install/installation_control.h"

#include <map>
#include <utility>

#include "core/threading/mutex.h"
#include "msi/install/raw_installation_handler.h"
#include "msi/progress/total_progress.h"
#include "platform/msi/msi_install.h"

namespace EnterpriseInstaller::Msi {
namespace {

namespace Win32 = Platform::Win32;

// Every kind of message up to the verbose lines, except files in use.
constexpr std::uint32_t kLogMode = ((Win32::INSTALLLOGMODE_VERBOSE << 1) - 1) & ~Win32::INSTALLLOGMODE_FILESINUSE;

// The handlers of living controls, so that a control never puts back the
// handler of a control destroyed before it.
class ControlHandlers {
 public:
  static ControlHandlers& Instance() {
    static ControlHandlers instance;
    return instance;
  }

  void Add(const std::shared_ptr<qmsi::InstallHandler>& handler) {
    Common::MutexLock lock(lock_);
    // Stored as a weak reference, so the registry does not prolong a handler's life.
    handlers_[handler.get()] = handler;
  }

  void Remove(const qmsi::InstallHandler* handler) {
    Common::MutexLock lock(lock_);
    handlers_.erase(handler);
  }

  // The control's handler behind the pointer; false when it is none of them.
  bool Find(const qmsi::InstallHandler* handler, std::weak_ptr<qmsi::InstallHandler>& owned) {
    Common::MutexLock lock(lock_);
    const auto found = handlers_.find(handler);
    if (found == handlers_.end()) return false;
    owned = found->second;
    return true;
  }

 private:
  Common::Mutex lock_;
  std::map<const qmsi::InstallHandler*, std::weak_ptr<qmsi::InstallHandler>> handlers_;
};

}  // namespace

InstallationControlImpl::~InstallationControlImpl() {
  // Without a Prepare nothing was registered, so there is nothing to undo.
  if (handler_ == nullptr) return;
  qmsi::InstallHandler* restore = previousHandler_;
  // The flag is needed because an empty weak pointer also counts as expired; a handler from
  // outside the registry is put back unchecked.
  if (previousIsOwned_ && previousOwned_.expired()) restore = nullptr;
  // Must happen while handler_ is still held, so that the installer is not left with a pointer to
  // a destroyed handler.
  qmsi::SetInstallHandler(restore);
  ControlHandlers::Instance().Remove(handler_.get());
}

void InstallationControlImpl::Prepare(ProgressCallback& progress, std::shared_ptr<MessagesCallback> messages,
                                      std::shared_ptr<CancelHandler> cancel, Common::Event* cancelEvent) {
  auto total = std::make_shared<TotalProgress>(progress);
  auto handler =
      std::make_shared<RawInstallationHandler>(std::move(total), std::move(messages), std::move(cancel), cancelEvent);
  // Entered before it becomes current, so that a control displacing it can recognise it.
  ControlHandlers::Instance().Add(handler);
  qmsi::InstallHandler* previous = qmsi::SetInstallHandler(handler.get());
  if (handler_ == nullptr) {
    previousHandler_ = previous;
    previousIsOwned_ = ControlHandlers::Instance().Find(previous, previousOwned_);
  } else {
    ControlHandlers::Instance().Remove(handler_.get());
  }
  // The old handler is released only here, after the new one has taken its place in the callback.
  handler_ = std::move(handler);
  Platform::MsiSetInternalUI(Win32::INSTALLUILEVEL_NONE);
}

std::uint32_t InstallationControlImpl::EnableLog(const std::wstring& path) {
  return Platform::MsiEnableLog(kLogMode, path.c_str(), 0);
}

std::uint32_t InstallationControlImpl::Install(const std::wstring& packagePath, const std::wstring& commandLine) {
  return Platform::MsiInstallProduct(packagePath, commandLine);
}

}  // namespace EnterpriseInstaller::Msi
