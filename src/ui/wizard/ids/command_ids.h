#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/window/window_types.h"
#include "ui/widgets/chrome/title_corner.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/forms/settings_panel.h"
#include "ui/widgets/host_root.h"

// The wizard's command and control ids, one name per meaning, grouped by the
// window that dispatches on them. A press goes up the widget tree: a page's
// button reaches the page, then the wizard, so every page's commands share
// the wizard window's numbers and must differ from the wizard's own. Control
// ids (edit boxes) only have to differ within their window: their
// notifications go to the page shown or to the dialog. Two windows may give
// one number different meanings (the completed page's kRestartBoxCommand and
// the dialogs' kRestartCommand).
//
// The widgets name their own ids, used here by those names: kCloseCommand
// and kMinimiseCommand (window buttons), kLanguageLinkCommand and
// kHelpLinkCommand (title corner), SettingsPanel::kLinkCommand (a summary
// block's link), kDeferredUpdateMessage (host root) and
// kLanguageChangedMessage (dialog base).
//
// The wizard window's own messages stand here too: the widgets' two and the
// wizard's must all differ.
namespace OrvaInstaller {

namespace CommandIdChecks {

// True when no two ids of `ids` are equal and none is one of `taken`.
template <std::size_t N, std::size_t M = 0>
constexpr bool AllDistinct(const std::array<std::uint32_t, N>& ids, const std::array<std::uint32_t, M>& taken = {}) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (ids[i] == ids[j]) return false;
    }
    for (const std::uint32_t other : taken) {
      if (ids[i] == other) return false;
    }
  }
  return true;
}

}  // namespace CommandIdChecks

// ---- The wizard window's messages (WM_USER+N), besides the widgets' two

// The next steps of the concrete flow (OnStepMessage2, 3 and 4).
inline constexpr std::uint32_t kStepMessage2 = Platform::Win32::WM_USER + 2;
inline constexpr std::uint32_t kStepMessage3 = Platform::Win32::WM_USER + 3;
inline constexpr std::uint32_t kStepMessage4 = Platform::Win32::WM_USER + 4;
// The installation flow's preparation steps besides the step messages.
inline constexpr std::uint32_t kAfterInternetMessage = Platform::Win32::WM_USER + 8;
inline constexpr std::uint32_t kAfterWmiMessage = Platform::Win32::WM_USER + 9;
inline constexpr std::uint32_t kAfterMstPreparationMessage = Platform::Win32::WM_USER + 10;
// A thread that needs the user asks for a dialog (relay/dialog_request.h).
inline constexpr std::uint32_t kInteractionDialogRequest = Platform::Win32::WM_USER + 11;
inline constexpr std::uint32_t kRetryConnectionDialogRequest = Platform::Win32::WM_USER + 12;
// SetCancelEnabled from the MSI run's thread; wParam the flag.
inline constexpr std::uint32_t kCancelEnabledMessage = Platform::Win32::WM_USER + 13;
// The progress page has new reports of other threads to show.
inline constexpr std::uint32_t kProgressReportedMessage = Platform::Win32::WM_USER + 14;
// The last dialog over the wizard has closed: the work held meanwhile runs.
inline constexpr std::uint32_t kHeldWorkMessage = Platform::Win32::WM_USER + 15;

// Every message of its own the wizard window handles, the dialog base's too.
inline constexpr std::array kWizardMessages{WTLWidgets::kDeferredUpdateMessage,
                                            kStepMessage2,
                                            kStepMessage3,
                                            kStepMessage4,
                                            kLanguageChangedMessage,
                                            kAfterInternetMessage,
                                            kAfterWmiMessage,
                                            kAfterMstPreparationMessage,
                                            kInteractionDialogRequest,
                                            kRetryConnectionDialogRequest,
                                            kCancelEnabledMessage,
                                            kProgressReportedMessage,
                                            kHeldWorkMessage};
static_assert(CommandIdChecks::AllDistinct(kWizardMessages));

// ---- Every window: the wizard and its dialogs

// A press on no button moves the window: it sends itself kMoveByCaption
// (WM_SYSCOMMAND). A dialog closed without a button also ends with 0.
inline constexpr std::uint32_t kDragCommand = 0;
inline constexpr Platform::WPARAM kMoveByCaption = Platform::Win32::SC_MOVE | Platform::Win32::HTCAPTION;
// Opens the log folder; the window stays open.
inline constexpr std::uint32_t kOpenLogCommand = 11;

// ---- The wizard window: the frame's commands, besides the widgets' close,
// minimise, language and help ids

// The progress page's cancel link: asks before closing, as close does.
inline constexpr std::uint32_t kCancelLinkCommand = 14;
inline constexpr std::uint32_t kBackCommand = 129;
// Closes the language page (the language link opens it).
inline constexpr std::uint32_t kLanguagePageDoneCommand = 140;

// ---- The wizard window: the installation flow's commands, sent by pages

// The Install, Update and Repair pages: the main button, then the links.
inline constexpr std::uint32_t kInstallCommand = 4;
inline constexpr std::uint32_t kCustomizeCommand = 3;
inline constexpr std::uint32_t kModifyCommand = 8;
inline constexpr std::uint32_t kGenerateMstCommand = 7;
inline constexpr std::uint32_t kRegisterMachineCommand = 169;
// A settings page stored its values: back to the summary, or the
// installation when that page was the only one shown. The logon-account
// pages' Done is this command itself, stopped by the page while its check
// fails.
inline constexpr std::uint32_t kSettingsAcceptedCommand = 9;
// On from a page outside the settings walk: the issues page's START
// INSTALLATION, the trust page's Retry, the transform folder page once its
// Generate has stored the folder.
inline constexpr std::uint32_t kNextCommand = 19;
// The component page's Done: the disk-space check, whose page ends with one
// of the two outcomes.
inline constexpr std::uint32_t kComponentsDoneCommand = 138;
inline constexpr std::uint32_t kDiskSpaceShortCommand = 136;
inline constexpr std::uint32_t kDiskSpaceSufficientCommand = 137;
// The summary's default button: install, or in MST mode go on to the
// transform folder.
inline constexpr std::uint32_t kInstallFromSummaryCommand = 148;
// The device-flow page's outcome: registered; skipped or failed.
inline constexpr std::uint32_t kDeviceFlowRegisteredCommand = 167;
inline constexpr std::uint32_t kDeviceFlowGivenUpCommand = 168;
// The uninstall-password page: the password passed its check.
inline constexpr std::uint32_t kAntiTamperAcceptedCommand = 184;
// The enhanced-security page: Done once the password was set, and Skip.
inline constexpr std::uint32_t kEnhancedSecurityDoneCommand = 185;
inline constexpr std::uint32_t kEnhancedSecuritySkipCommand = 186;

// Every command the wizard window handles itself (the frame, the flow and
// its roads).
inline constexpr std::array kWizardCommands{
    kDragCommand,           kCloseCommand,           kMinimiseCommand,         kOpenLogCommand,
    kCancelLinkCommand,     kBackCommand,            kLanguageLinkCommand,     kLanguagePageDoneCommand,
    kHelpLinkCommand,       kInstallCommand,         kCustomizeCommand,        kModifyCommand,
    kGenerateMstCommand,    kRegisterMachineCommand, kSettingsAcceptedCommand, kNextCommand,
    kComponentsDoneCommand, kDiskSpaceShortCommand,  kDiskSpaceSufficientCommand,
    kInstallFromSummaryCommand, kDeviceFlowRegisteredCommand, kDeviceFlowGivenUpCommand,
    kAntiTamperAcceptedCommand, kEnhancedSecurityDoneCommand, kEnhancedSecuritySkipCommand};
static_assert(CommandIdChecks::AllDistinct(kWizardCommands));

// ---- The pages: each page's own ids, apart from the wizard's

// A settings page's own Done (Next on the uninstall-password page, Generate
// on the transform folder page): the page checks or stores its values, then
// sends its outcome to the wizard.
inline constexpr std::uint32_t kSettingsDoneCommand = 15;
static_assert(CommandIdChecks::AllDistinct(std::array{kSettingsDoneCommand}, kWizardCommands));
// The user-name and password boxes of the pages that ask for credentials.
inline constexpr std::uint32_t kUserNameControl = 502;
inline constexpr std::uint32_t kPasswordControl = 503;

// The language page: a language's row.
inline constexpr std::uint32_t kLanguageRowCommand = 141;
static_assert(CommandIdChecks::AllDistinct(std::array{kLanguageRowCommand}, kWizardCommands));

// The component page: the details link of the components that cannot be
// installed; the rows take kFirstComponentRowCommand and up, in the order
// they are added.
inline constexpr std::uint32_t kComponentDetailsCommand = 147;
inline constexpr std::uint32_t kFirstComponentRowCommand = 23;
static_assert(CommandIdChecks::AllDistinct(std::array{kComponentDetailsCommand, kFirstComponentRowCommand},
                                           kWizardCommands));

// The summary: its blocks' links.
static_assert(CommandIdChecks::AllDistinct(std::array{SettingsPanel::kLinkCommand}, kWizardCommands));

// The installation folder and transform folder pages: the folder row's
// Browse and edit box, and the installation folder page's own Back, which
// may restore the folder and recompute before the wizard's Back.
inline constexpr std::uint32_t kBrowseFolderCommand = 123;
inline constexpr std::uint32_t kInstallationPathBackCommand = 161;
inline constexpr std::uint32_t kFolderEditControl = 507;
static_assert(CommandIdChecks::AllDistinct(
    std::array{kSettingsDoneCommand, kBrowseFolderCommand, kInstallationPathBackCommand}, kWizardCommands));

// The proxy fields of the HTTP proxy page and of the connection dialogs'
// proxy panel: the "Show proxy settings" link (dialogs only), the "Use an
// HTTP proxy server" box and the four boxes.
inline constexpr std::uint32_t kProxyLinkCommand = 143;
inline constexpr std::uint32_t kUseProxyCommand = 144;
inline constexpr std::uint32_t kProxyHostControl = 509;
inline constexpr std::uint32_t kProxyPortControl = 510;
inline constexpr std::uint32_t kProxyLoginControl = 516;
inline constexpr std::uint32_t kProxyPasswordControl = 517;
static_assert(CommandIdChecks::AllDistinct(
    std::array{kProxyHostControl, kProxyPortControl, kProxyLoginControl, kProxyPasswordControl}));

// The HTTP proxy page: the box "also for the internal communication".
inline constexpr std::uint32_t kProxyForInternalCommunicationCommand = 183;
static_assert(CommandIdChecks::AllDistinct(
    std::array{kSettingsDoneCommand, kUseProxyCommand, kProxyForInternalCommunicationCommand}, kWizardCommands));

// The registration settings page: the four ways, and the boxes besides the
// credentials' user name and password.
inline constexpr std::uint32_t kRegistrationConsoleCommand = 174;
inline constexpr std::uint32_t kRegistrationCredentialsCommand = 175;
inline constexpr std::uint32_t kRegistrationTokenCommand = 176;
inline constexpr std::uint32_t kRegistrationSkipCommand = 162;
inline constexpr std::uint32_t kRegistrationConsoleAddressControl = 518;
inline constexpr std::uint32_t kRegistrationAddressControl = 519;
inline constexpr std::uint32_t kRegistrationTokenAddressControl = 520;
inline constexpr std::uint32_t kRegistrationTokenControl = 515;
static_assert(CommandIdChecks::AllDistinct(std::array{kSettingsDoneCommand, kRegistrationConsoleCommand,
                                                      kRegistrationCredentialsCommand, kRegistrationTokenCommand,
                                                      kRegistrationSkipCommand},
                                           kWizardCommands));
static_assert(CommandIdChecks::AllDistinct(std::array{kRegistrationConsoleAddressControl, kRegistrationAddressControl,
                                                      kUserNameControl, kPasswordControl,
                                                      kRegistrationTokenAddressControl, kRegistrationTokenControl}));

// The ESX host page: the host box besides the user name and password, and
// the link that trusts the certificate the host showed.
inline constexpr std::uint32_t kEsxHostControl = 501;
inline constexpr std::uint32_t kTrustEsxCertificateCommand = 187;
static_assert(CommandIdChecks::AllDistinct(std::array{kEsxHostControl, kUserNameControl, kPasswordControl}));
static_assert(CommandIdChecks::AllDistinct(std::array{kSettingsDoneCommand, kTrustEsxCertificateCommand},
                                           kWizardCommands));

// The logon-account pages: the three kinds of account and the account
// chooser's Browse (its boxes are the user name and password).
inline constexpr std::uint32_t kNewAccountOptionCommand = 17;
inline constexpr std::uint32_t kCustomAccountOptionCommand = 18;
inline constexpr std::uint32_t kServiceAccountOptionCommand = 150;
inline constexpr std::uint32_t kBrowseAccountCommand = 16;
static_assert(CommandIdChecks::AllDistinct(std::array{kNewAccountOptionCommand, kCustomAccountOptionCommand,
                                                      kServiceAccountOptionCommand, kBrowseAccountCommand},
                                           kWizardCommands));
static_assert(CommandIdChecks::AllDistinct(std::array{kUserNameControl, kPasswordControl}));

// The trust verification page: the box that switches the check off.
inline constexpr std::uint32_t kDisableTrustCheckCommand = 164;
static_assert(CommandIdChecks::AllDistinct(std::array{kDisableTrustCheckCommand}, kWizardCommands));

// The device-flow page: "Register the machine" and "Show registration info".
inline constexpr std::uint32_t kOpenVerificationCommand = 165;
inline constexpr std::uint32_t kShowRegistrationInfoCommand = 166;
static_assert(CommandIdChecks::AllDistinct(std::array{kOpenVerificationCommand, kShowRegistrationInfoCommand},
                                           kWizardCommands));

// The help page: its text.
inline constexpr std::uint32_t kHelpTextControl = 1000;

// The completed page: the web console box and the restart box.
inline constexpr std::uint32_t kOpenConsoleCommand = 135;
inline constexpr std::uint32_t kRestartBoxCommand = 149;
static_assert(CommandIdChecks::AllDistinct(std::array{kOpenConsoleCommand, kRestartBoxCommand}, kWizardCommands));

// ---- The modal dialogs: the button a dialog ends with

inline constexpr std::uint32_t kCancelCommand = 12;  // CANCEL or NO
// OK, YES, or RESTART in the explorer.exe question.
inline constexpr std::uint32_t kConfirmCommand = 13;
inline constexpr std::uint32_t kRetryCommand = 20;
// CONTINUE; in the connection-failed dialog ADVANCED SETTINGS, or RETRY once
// the check passed: the wizard goes on.
inline constexpr std::uint32_t kContinueCommand = 21;
inline constexpr std::uint32_t kRestartCommand = 149;
inline constexpr std::uint32_t kQuitCommand = 170;
inline constexpr std::uint32_t kIgnoreCommand = 178;

// The interaction dialog: every button ends it with its id.
static_assert(CommandIdChecks::AllDistinct(std::array{kDragCommand, kOpenLogCommand, kCancelCommand, kConfirmCommand,
                                                      kRetryCommand, kContinueCommand, kRestartCommand, kQuitCommand,
                                                      kIgnoreCommand}));

// The message-box dialog, an interaction dialog: a button ends it with this
// plus its message-box result, past the ids the dialog handles itself.
inline constexpr std::uint32_t kFirstMessageBoxResultCommand = 1000;
static_assert(std::max(kDragCommand, kOpenLogCommand) < kFirstMessageBoxResultCommand);

// The list dialogs (folder chooser, account picker): the rows take
// kFirstListRowCommand and up in list order; the folder chooser's line link
// is Up.
inline constexpr std::uint32_t kFirstListRowCommand = 1000;
inline constexpr std::uint32_t kFolderChooserUpCommand = 30;
static_assert(std::max({kDragCommand, kConfirmCommand, kCancelCommand, kFolderChooserUpCommand}) <
              kFirstListRowCommand);
static_assert(CommandIdChecks::AllDistinct(
    std::array{kDragCommand, kConfirmCommand, kCancelCommand, kFolderChooserUpCommand}));

// The connection dialogs (retry connection, connection failed), with the
// proxy fields.
static_assert(CommandIdChecks::AllDistinct(std::array{kDragCommand, kProxyLinkCommand, kUseProxyCommand, kRetryCommand,
                                                      kContinueCommand, kCancelCommand}));

// The registration info dialog: CLOSE is the window buttons' close id; the
// address and code boxes are read-only.
inline constexpr std::uint32_t kRegistrationInfoAddressControl = 1;
inline constexpr std::uint32_t kRegistrationInfoCodeControl = 2;
static_assert(CommandIdChecks::AllDistinct(std::array{kDragCommand, kCloseCommand}));
static_assert(
    CommandIdChecks::AllDistinct(std::array{kRegistrationInfoAddressControl, kRegistrationInfoCodeControl}));

}  // namespace OrvaInstaller
