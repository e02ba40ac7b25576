/*
 * Implements ShellDispatch by passing each launch to the installed opener as a request marked for
 * the desktop user, and offers it if such an opener exists.
 */
#include "platform/window/desktop_shell.h"

#include "installed_opener.h"

namespace Platform {

namespace {

class DesktopShellDispatch : public ShellDispatch {
 public:
  HRESULT ShellExecute(const std::wstring& file, const std::wstring& parameters, const std::wstring& directory,
                       const std::wstring& operation, int show) override {
    ShellOpenRequest request{nullptr, operation, file, parameters, directory, show};
    request.asDesktopUser = true;
    return HandToInstalledOpener(request) == OpenOutcome::kOpened ? Hr::S_OK : Hr::E_NO_ASSOCIATION;
  }
};

}  // namespace

HRESULT FindDesktopShellDispatch(std::shared_ptr<ShellDispatch>& dispatch) {
  // Cleared first, so after S_FALSE the caller holds no earlier dispatch.
  dispatch.reset();
  if (!HasInstalledOpener()) return Hr::S_FALSE;
  dispatch = std::make_shared<DesktopShellDispatch>();
  return Hr::S_OK;
}

}  // namespace Platform
