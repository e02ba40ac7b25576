/*
 * Hands requests to open a file or link to one installed opener and turns its answer into a
 * ShellExecuteW result. One mutex guards the borrowed pointer.
 */
#include "platform/window/shell_open.h"

#include <mutex>

#include "installed_opener.h"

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

// Returns the previous opener so that a caller can put it back later; null removes the current
// one.
ShellOpener* SetShellOpener(ShellOpener* opener) noexcept {
  std::lock_guard lock(OpenerMutex());
  ShellOpener* previous = InstalledOpener();
  InstalledOpener() = opener;
  return previous;
}

// The lock stays held while Open runs, so the opener cannot be swapped out midway. Open must not
// call back into these functions, as the mutex is not recursive.
OpenOutcome HandToInstalledOpener(const ShellOpenRequest& request) {
  std::lock_guard lock(OpenerMutex());
  ShellOpener* opener = InstalledOpener();
  if (opener == nullptr) return OpenOutcome::kNoOpener;
  return opener->Open(request) ? OpenOutcome::kOpened : OpenOutcome::kRefused;
}

bool HasInstalledOpener() {
  std::lock_guard lock(OpenerMutex());
  return InstalledOpener() != nullptr;
}

std::intptr_t ShellExecuteW(HWND owner, const std::wstring& verb, const std::wstring& file,
                            const std::wstring& parameters, const std::wstring& directory, int show) {
  const ShellOpenRequest request{owner, verb, file, parameters, directory, show};
  return HandToInstalledOpener(request) == OpenOutcome::kOpened ? kOpened : Win32::SE_ERR_NOASSOC;
}

}  // namespace Platform
