#include "installer/framework/operations/operation_handler.h"

namespace EnterpriseInstaller {

// No status window exists before the window system, so a text has nowhere to go.
void OperationHandlerImpl::SetStatusText(const wchar_t*) {}

}  // namespace EnterpriseInstaller
