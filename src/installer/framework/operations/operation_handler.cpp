/*
 * Writes a status text only after testing the handle, so a null or closed window is skipped.
 */
#include "installer/framework/operations/operation_handler.h"

#include "platform/system/window_link.h"

namespace EnterpriseInstaller {

void OperationHandlerImpl::SetStatusText(const wchar_t* text) {
  const auto window = static_cast<Platform::HWND>(statusWindow_);
  if (!Platform::WindowLink::IsWindow(window)) return;
  // A null text clears the window.
  Platform::WindowLink::SetWindowTextW(window, text == nullptr ? L"" : text);
}

}  // namespace EnterpriseInstaller
