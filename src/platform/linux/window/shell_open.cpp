#include "platform/window/shell_open.h"

#include <mutex>

namespace Platform {

namespace {

std::mutex& OpenerMutex() {
  static std::mutex mutex;
  return mutex;
}

ShellOpener*& InstalledOpener() {
  static ShellOpener* opener = nullptr;
  return opener;
}

// What ShellExecuteW answers on success: any value above 32.
constexpr std::intptr_t kOpened = 42;

}  // namespace

ShellOpener* SetShellOpener(ShellOpener* opener) noexcept {
  std::lock_guard lock(OpenerMutex());
  ShellOpener* previous = InstalledOpener();
  InstalledOpener() = opener;
  return previous;
}

std::intptr_t ShellExecuteW(HWND owner, const std::wstring& verb, const std::wstring& file,
                            const std::wstring& parameters, const std::wstring& directory, int show) {
  ShellOpenRequest request{owner, verb, file, parameters, directory, show};
  // Held while opening, so removing the opener waits for a call in flight.
  std::lock_guard lock(OpenerMutex());
  ShellOpener* opener = InstalledOpener();
  return opener && opener->Open(request) ? kOpened : Win32::SE_ERR_NOASSOC;
}

}  // namespace Platform
