/*
 * Turns a failed check into a question for the user and the pressed button into a yes or no for
 * another try. Both Retry methods log the error first; where there is a choice, they compare the
 * command that RequestDialog returns with kRetryCommand, so any other answer, including the 0 of a
 * released host, means no further try.
 */
#include "ui/wizard/retry/connection_retry_policies.h"

#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "installer/domain/files/installation_files_errors.h"
#include "logging/record/log.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/relay/dialog_request.h"

namespace OrvaInstaller {
namespace {

// The configuration of the installation files could not be read.
constexpr std::uint32_t kConfigurationUnreadableCode = 0x01760021;
constexpr std::uint32_t kCanceledByUserCode = 0x00627539;

const wchar_t* RetryPolicyText(Common::MessageKey key) { return Common::GetLocalizedString(key); }

// Follows the causes to the end: for an error caused by B, which was caused by C, the result is C.
// An error without a cause comes back itself.
Common::Error DeepestCauseOf(const Common::Error& error) {
  Common::Error deepest = error;
  for (Common::Error cause = deepest.GetCause(); !cause.IsEmpty(); cause = deepest.GetCause()) deepest = cause;
  return deepest;
}

// Refuses an empty function when the policy is made, rather than later on the worker in the middle
// of a failed check.
std::function<Platform::HWND()> Checked(std::function<Platform::HWND()> hostWindow) {
  if (!hostWindow) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  return hostWindow;
}

}  // namespace

NoInternetConnectionDialog::NoInternetConnectionDialog(std::function<Platform::HWND()> hostWindow)
    : hostWindow_(Checked(std::move(hostWindow))) {}

bool NoInternetConnectionDialog::Retry(const std::string&, const Common::Error& error) {
  Logging::LogMessage(nullptr, error.GetFullTextUtf8().c_str());
  const std::uint32_t code = error.GetCode();
  if (code == EnterpriseInstaller::kFilesNotOnServer) return false;
  // The answer is ignored, since this message offers no second try; the call still waits until the
  // dialog is closed.
  if (code == EnterpriseInstaller::kFilesCorruptedConfiguration || code == kConfigurationUnreadableCode) {
    RequestDialog(hostWindow_(), kInteractionDialogRequest, [&error] {
      return MakeMessageDialog(error.GetText(), std::wstring(RetryPolicyText(Common::Msg::RetryDownloadLatestInstaller)) + L"\n" +
                                                    RetryPolicyText(Common::Msg::RetrySomeComponentsUnavailable));
    });
    return false;
  }
  // The cause's text is escaped so that link markup in it shows as plain characters; the localized
  // line is added as it is.
  const std::wstring text = WTLWidgets::EscapeLinkMarkup(DeepestCauseOf(error).GetText()) + L"\n" +
                            RetryPolicyText(Common::Msg::RetrySomeComponentsUnavailable);
  return RequestDialog(hostWindow_(), kInteractionDialogRequest, [&text] {
           return MakeTwoButtonRetryDialog(RetryPolicyText(Common::Msg::InstallationFilesNotAvailable), text);
         }) == static_cast<std::intptr_t>(kRetryCommand);
}

NoWmiServiceDialog::NoWmiServiceDialog(std::function<Platform::HWND()> hostWindow)
    : hostWindow_(Checked(std::move(hostWindow))) {}

bool NoWmiServiceDialog::Retry(const std::string&, const Common::Error& error) {
  Logging::LogMessage(nullptr, error.GetFullTextUtf8().c_str());
  const std::intptr_t pressed = RequestDialog(hostWindow_(), kInteractionDialogRequest, [&error] {
    return MakeThreeButtonRetryDialog(RetryPolicyText(Common::Msg::RetryWmiIssue), WTLWidgets::EscapeLinkMarkup(error.GetText()));
  });
  // Must be told apart before the comparison below, which would turn CANCEL into a plain false,
  // the same as IGNORE.
  if (pressed == static_cast<std::intptr_t>(kCancelCommand)) {
    throw Common::Error(COMMON_ERROR_LOCATION, kCanceledByUserCode, RetryPolicyText(Common::Msg::OperationCanceled));
  }
  return pressed == static_cast<std::intptr_t>(kRetryCommand);
}

}  // namespace OrvaInstaller
