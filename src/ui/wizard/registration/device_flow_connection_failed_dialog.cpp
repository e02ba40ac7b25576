/*
 * Runs the retry loop of the connection-failed dialog. RETRY stores the proxy settings, switches
 * the button bar to its busy state and starts a registration check; the outcome comes back through
 * CheckEnded, which either closes the dialog or restores the buttons. The visibility of the
 * connecting row is the busy flag itself, so no separate state has to be kept in step with it.
 * Errors in reading or storing the proxy are logged and do not end the dialog.
 */
#include "ui/wizard/registration/device_flow_connection_failed_dialog.h"

#include "cloud/registration_check/check_cloud_registration_operation.h"
#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "logging/record/log.h"
#include "platform/window/message_loop.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

using namespace Platform::Win32;
using WTLWidgets::Object;

namespace {

constexpr std::uintptr_t kFailedProgressTimer = 1001;

struct FailedButton {
  Common::MessageKey caption;
  std::uint32_t commandId;
};

// The order here is the order in which the buttons are added to the bar. The share computed in the
// constructor assumes three entries.
constexpr FailedButton kFailedButtons[] = {
    {Common::Msg::DialogRetry, kRetryCommand},
    {Common::Msg::ConnectionFailedAdvanced, kContinueCommand},
    {Common::Msg::DialogCancel, kCancelCommand},
};

// The error the preparation's registration check kept.
std::wstring KeptCheckErrorText(const InstallerLogicPtr& logic, const std::shared_ptr<CloudVeskManagements>& managements) {
  // Without managements, or without a current one, the dialog opens with an empty error text.
  const std::shared_ptr<CloudVeskManagement> management = managements ? managements->Current(*logic) : nullptr;
  return management ? management->GetValidationError().GetText() : std::wstring();
}

}  // namespace

// The base class is initialised before the members, so KeptCheckErrorText reads the parameters
// while they are still intact; the moves into the members come afterwards.
DeviceFlowConnectionFailedDialog::DeviceFlowConnectionFailedDialog(Object* parent, InstallerLogicPtr logic,
                                                                   std::shared_ptr<CloudVeskManagements> managements,
                                                                   std::shared_ptr<CmdLogic> options,
                                                                   CaBundleSource caBundle)
    : ConnectionProblemDialog(parent, Common::GetLocalizedString(Common::Msg::ConnectionFailedTitle),
                              KeptCheckErrorText(logic, managements)),
      logic_(std::move(logic)),
      managements_(std::move(managements)),
      options_(std::move(options)),
      caBundle_(std::move(caBundle)),
      check_(*this, [this](CheckOutcome outcome, const Common::Error&) { CheckEnded(outcome); }) {
  debugName_ = L"::DeviceFlowConnectionFailedDialog";
  const DesignSizes& sizes = GetDesignSizes();
  // Three equal buttons with two gaps between them: a text width of 420 and a gap of 12 give (420
  // - 24) / 3 = 132. Integer division drops up to two units.
  const std::int32_t share = (GetTextWidth() - 2 * sizes.DialogButtonGap) / 3;
  connecting_ = new ConnectingRow(GetButtonBar(), kFailedProgressTimer, GetTextWidth() / 2);
  for (const FailedButton& entry : kFailedButtons) {
    // The map is empty only in the first round, so a gap goes before the second and third button
    // but not before the first.
    if (!buttons_.empty()) GetButtonBar()->AddSpacer(sizes.DialogButtonGap, 0, 0);
    buttons_[entry.commandId] = AddBarButton(Common::GetLocalizedString(entry.caption), entry.commandId, share);
  }
}

Object* DeviceFlowConnectionFailedDialog::GetButton(std::uint32_t commandId) const {
  const auto found = buttons_.find(commandId);
  return found == buttons_.end() ? nullptr : found->second;
}

// The buttons come in the map's order, by ascending command id, which need not be their order in
// the bar.
std::vector<Object*> DeviceFlowConnectionFailedDialog::GetBarButtons() const {
  std::vector<Object*> buttons;
  for (const auto& [id, button] : buttons_) buttons.push_back(button);
  return buttons;
}

void DeviceFlowConnectionFailedDialog::FillProxyPanel() {
  try {
    const Network::HttpProxy proxy = logic_->GetHttpProxySettings()->GetProxySettings();
    if (!proxy.host.empty()) Proxy().Fill(proxy);
  } catch (const Common::Error& error) {
    // Unreadable settings leave the boxes as far as they were filled.
    Logging::LogError(nullptr, error);
  }
}

void DeviceFlowConnectionFailedDialog::StoreProxy() {
  try {
    // An unticked box stores a default-constructed proxy, which replaces the one stored before,
    // whatever the edits still hold.
    const Network::HttpProxy proxy =
        Proxy().GetUseProxyBox()->IsChecked() ? Proxy().ReadEdits() : Network::HttpProxy{};
    logic_->GetHttpProxySettings()->SetProxySettings(proxy);
  } catch (const Common::Error& error) {
    // The error names no value that was typed; the check runs with what is stored.
    Logging::LogError(nullptr, error);
  }
}

bool DeviceFlowConnectionFailedDialog::OnCommand(std::uint32_t id, bool) {
  // The base class gets the first look at a command; only what it leaves unhandled reaches the
  // switch.
  if (HandleFrameCommand(id)) return true;
  switch (id) {
    case kCancelCommand:
    case kContinueCommand:
      EndDialog(id);
      break;
    case kRetryCommand:
      // The buttons are hidden while a check runs; Enter still reaches here.
      if (IsBusy() || RefusesTypedPort()) break;
      // The proxy is stored before the check starts, and the busy state is set before it too, so
      // CheckEnded has a busy state to undo.
      StoreProxy();
      SetBusy();
      check_.Start(std::make_shared<CheckCloudRegistrationOperation>(logic_, managements_, options_, true, caBundle_));
      break;
    default:
      break;
  }
  return true;
}

void DeviceFlowConnectionFailedDialog::SetBusy() {
  GetButton(kRetryCommand)->SetEnabled(false);
  for (const auto& [id, button] : buttons_) button->Hide();
  // From here on IsBusy is true, which keeps a second RETRY from starting another check.
  connecting_->Show();
  Relayout();
}

void DeviceFlowConnectionFailedDialog::SetIdle() {
  connecting_->Hide();
  for (const auto& [id, button] : buttons_) button->Show();
  GetButton(kRetryCommand)->SetEnabled(true);
  Relayout();
}

// The handler gets no error, as the lambda in the constructor drops it, so a failed retry cannot
// change the text shown.
void DeviceFlowConnectionFailedDialog::CheckEnded(CheckOutcome outcome) {
  if (outcome == CheckOutcome::kPassed) {
    EndDialog(kContinueCommand);
  } else {
    SetIdle();
  }
}

Platform::LRESULT DeviceFlowConnectionFailedDialog::HandleMessage(std::uint32_t message, Platform::WPARAM wParam,
                                                                  Platform::LPARAM lParam) {
  // Timer messages with another id are swallowed here as well; they do not reach the base class.
  if (message == WM_TIMER) {
    if (wParam == kFailedProgressTimer) OnTimer(wParam);
    return 0;
  }
  return ConnectionProblemDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace OrvaInstaller
