/*
 * Answers each question at once with a constant and ignores the arguments, so an unattended run
 * does not wait here for a user and no state is kept.
 */
#include "msi/install/null_messages_callback.h"

#include "platform/msi/msi_install.h"

namespace EnterpriseInstaller::Msi {

MessageAnswer NullMessagesCallback::OnOutOfDiskSpace(const std::wstring&) { return MessageAnswer::None; }

// This operation returns a Win32 dialog result instead of a MessageAnswer, so the acknowledgement
// has to be IDOK; None would not fit the type.
int NullMessagesCallback::OnWarning(const std::wstring&, std::uint32_t) { return Platform::Win32::IDOK; }

MessageAnswer NullMessagesCallback::OnFilesInUse(const std::wstring&) { return MessageAnswer::None; }

MessageAnswer NullMessagesCallback::OnError(const std::wstring&, std::uint32_t) { return MessageAnswer::None; }

void NullMessagesCallback::OnCommonError(const Common::Error&) {}

MessageAnswer NullMessagesCallback::OnRequireServices(const std::wstring&) { return MessageAnswer::None; }

void NullMessagesCallback::OnFatalError(const Common::Error&) {}

MessageAnswer NullMessagesCallback::NeedInteraction(const std::wstring&, const std::wstring&, std::uint32_t) {
  return MessageAnswer::None;
}

void NullCancelHandler::SetCancelEnabled(bool) {}

}  // namespace EnterpriseInstaller::Msi
