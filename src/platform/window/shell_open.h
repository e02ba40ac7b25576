#pragma once
#include <cstdint>
#include <string>

#include "platform/window/window_types.h"

// ShellExecuteW: a document, folder or address handed to the desktop to open.
// The desktop's opener is installed by the program that has one (tests install
// a recorder); without one nothing is opened and the call fails with
// SE_ERR_NOASSOC, so a link can never start an unknown program. What the
// opener starts for ShellExecuteW runs as the caller, elevated when the caller
// is; the desktop shell's own requests (desktop_shell.h) run as the desktop
// user, unelevated.
namespace Platform {

namespace Win32 {
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;
}  // namespace Win32

struct ShellOpenRequest {
  HWND owner = nullptr;
  std::wstring verb;
  std::wstring file;
  std::wstring parameters;
  std::wstring directory;
  int show = 0;
  // Started by the desktop shell: as the desktop user, never elevated.
  bool asDesktopUser = false;
};

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // True when the request was handed on.
  virtual bool Open(const ShellOpenRequest& request) = 0;
};

// Installs the opener (null removes it) and returns the previous one. The
// opener must outlive its installation; calls may come from any thread.
ShellOpener* SetShellOpener(ShellOpener* opener) noexcept;

// Above 32 when the opener took the request, else SE_ERR_NOASSOC.
std::intptr_t ShellExecuteW(HWND owner, const std::wstring& verb, const std::wstring& file,
                            const std::wstring& parameters, const std::wstring& directory, int show);

}  // namespace Platform
