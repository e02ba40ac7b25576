#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/wmi.h"  // HRESULT

// The desktop shell's automation, in our own shape (no COM): the shell
// windows collection's FindWindowSW (CSIDL_DESKTOP, SWC_DESKTOP,
// SWFO_NEEDDISPATCH) followed down the desktop's shell view to the shell's
// application object, IShellDispatch2. The shell runs as the desktop user
// without elevation, so what its ShellExecute starts belongs to that user
// whatever the caller's token holds: the request reaches the desktop's opener
// (shell_open.h) marked as the desktop user's.
//
// The emulated machine's desktop shell runs while a desktop opener is
// installed; without one FindWindowSW finds no window, as on a machine where
// no shell runs (Server Core, a service's session).
namespace Platform {

namespace Hr {
inline constexpr HRESULT E_NOINTERFACE = 0x80004002;
// HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION).
inline constexpr HRESULT E_NO_ASSOCIATION = 0x80070483;
}  // namespace Hr

class ShellDispatch {
 public:
  virtual ~ShellDispatch() = default;
  // IShellDispatch2::ShellExecute; an empty operation is the default verb.
  // S_OK when the desktop's opener took the request, E_NO_ASSOCIATION when it
  // refused it or the shell has gone since it was found.
  virtual HRESULT ShellExecute(const std::wstring& file, const std::wstring& parameters,
                               const std::wstring& directory, const std::wstring& operation, int show) = 0;
};

// S_OK with the desktop shell's application object; S_FALSE with null when
// no desktop shell runs.
HRESULT FindDesktopShellDispatch(std::shared_ptr<ShellDispatch>& dispatch);

}  // namespace Platform
