#include "ui/wizard/registration/device_flow_connection_failed_dialog.h"

#include <algorithm>
#include <vector>

#include "cloud/registration_check/check_cloud_registration_operation.h"
#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "logging/record/log.h"
#include "platform/window/controls.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/widgets/text_measure.h"
#include "ui/wizard/dialogs/dialog_commands.h"
#include "ui/wizard/dialogs/dialog_frame.h"

namespace OrvaInstaller {

using namespace Platform::Win32;
using WTLWidgets::Object;

namespace {

constexpr float kFailedTitleMeasurePoints = 19;
constexpr float kFailedTitlePoints = 18;
constexpr float kFailedButtonPoints = 11;
constexpr std::uintptr_t kFailedProgressTimer = 1001;

struct FailedButton {
  Common::MessageKey caption;
  std::uint32_t commandId;
};

constexpr FailedButton kFailedButtons[] = {
    {Common::Msg::DialogRetry, kConnectionFailedRetryCommand},
    {Common::Msg::ConnectionFailedAdvanced, kConnectionFailedAdvancedCommand},
    {Common::Msg::DialogCancel, kConnectionFailedCancelCommand},
};

}  // namespace

DeviceFlowConnectionFailedDialog::DeviceFlowConnectionFailedDialog(Object* parent, InstallerLogicPtr logic,
                                                                   std::shared_ptr<CloudVeskManagements> managements,
                                                                   std::shared_ptr<CmdLogic> options,
                                                                   CaBundleSource caBundle)
    : BaseDialog(parent),
      logic_(std::move(logic)),
      managements_(std::move(managements)),
      options_(std::move(options)),
      caBundle_(std::move(caBundle)) {
  debugName_ = L"::DeviceFlowConnectionFailedDialog";
  using Common::GetLocalizedString;
  const DesignSizes& sizes = GetDesignSizes();
  const FontFamilies& families = GetFontFamilies();
  const std::int32_t padding = 2 * sizes.DialogPadding;
  const std::wstring title = GetLocalizedString(Common::Msg::ConnectionFailedTitle);
  SetBackgroundColour(BackgroundColour);
  width_ = std::max(sizes.DialogMinWidth,
                    WTLWidgets::MeasureTextWidth(
                        {families.LightFontFamily, kFailedTitleMeasurePoints, Platform::FontStyleRegular}, title) +
                        padding);
  SetWidth(width_);
  SetFixedWidth(width_);
  const std::int32_t textWidth = width_ - padding;

  Object* band = AddDialogTitleBand(*this, title, kFailedTitlePoints, width_);

  auto* content = new WTLWidgets::ObjectVerticalPacker(this);
  content->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, 0);
  content->Show();

  // The check's text names addresses from the settings: shown, never followed.
  const std::shared_ptr<CloudVeskManagement> management = managements_ ? managements_->Current(*logic_) : nullptr;
  const std::wstring shown =
      WTLWidgets::EscapeLinkMarkup(management ? management->GetValidationError().GetText() : std::wstring());
  Object* text = WidgetFactory::CreateStaticText(content, textWidth, 1);
  const std::int32_t messageHeight = WTLWidgets::MeasureTextHeight(text->GetFont(), shown, textWidth);
  text->SetHeight(messageHeight);
  text->SetFixedHeight(messageHeight);
  text->SetBackgroundColour(BackgroundColour);
  text->SetText(shown);
  text->Show();
  content->AddSpacer(0, sizes.Spacing, 0);

  proxy_ = std::make_unique<ProxyPanel>(content, textWidth);

  const std::int32_t share = (textWidth - 2 * sizes.DialogButtonGap) / 3;
  auto* bar = new WTLWidgets::ObjectHorizontalPacker(content);
  bar->SetLayoutFlags(WTLWidgets::kStretchHorizontal);
  bar->Show();
  connecting_ = new ConnectingRow(bar, kFailedProgressTimer, textWidth / 2);
  for (const FailedButton& entry : kFailedButtons) {
    if (!buttons_.empty()) bar->AddSpacer(sizes.DialogButtonGap, 0, 0);
    buttons_[entry.commandId] =
        WidgetFactory::CreateAlternateButton(bar, GetLocalizedString(entry.caption), entry.commandId, share, share,
                                             sizes.DialogButtonHeight, kFailedButtonPoints, families.FontFamily);
  }

  collapsedHeight_ = band->GetContentHeight() + sizes.DialogButtonHeight + proxy_->GetLinkHeight() + 3 * sizes.Spacing +
                     sizes.SeparatorThickness + sizes.DialogPadding + messageHeight;
}

// The launcher goes first: it waits for a running check, and no outcome may
// reach a dialog being destroyed.
DeviceFlowConnectionFailedDialog::~DeviceFlowConnectionFailedDialog() { launcher_.reset(); }

Object* DeviceFlowConnectionFailedDialog::GetButton(std::uint32_t commandId) const {
  const auto found = buttons_.find(commandId);
  return found == buttons_.end() ? nullptr : found->second;
}

std::intptr_t DeviceFlowConnectionFailedDialog::OnInitDialog() {
  BaseDialog::OnInitDialog();
  height_ = collapsedHeight_;
  CentreOnOwner(*this, width_, height_);
  SetHeight(height_);
  SetFixedHeight(height_);
  proxy_->OnDialogCreated();
  FillFromStoredProxy();
  Arrange();
  return 0;
}

void DeviceFlowConnectionFailedDialog::FillFromStoredProxy() {
  try {
    const Network::HttpProxy proxy = logic_->GetHttpProxySettings()->GetProxySettings();
    if (!proxy.host.empty()) proxy_->Fill(proxy);
  } catch (const Common::Error& error) {
    // Unreadable settings leave the boxes as far as they were filled.
    Logging::LogError(nullptr, error);
  }
}

void DeviceFlowConnectionFailedDialog::StoreProxy() {
  try {
    const Network::HttpProxy proxy =
        proxy_->GetUseProxyBox()->IsChecked() ? proxy_->ReadEdits() : Network::HttpProxy{};
    logic_->GetHttpProxySettings()->SetProxySettings(proxy);
  } catch (const Common::Error& error) {
    // The error names no value that was typed; the check runs with what is stored.
    Logging::LogError(nullptr, error);
  }
}

bool DeviceFlowConnectionFailedDialog::OnCommand(std::uint32_t id, bool) {
  switch (id) {
    case kDragCommand:
      Platform::SendMessageW(GetHostWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
      break;
    case kConnectionFailedCancelCommand:
    case kConnectionFailedAdvancedCommand:
      EndDialog(id);
      break;
    case kConnectionFailedProxyLinkCommand:
      ToggleProxySettings();
      break;
    case kConnectionFailedRetryCommand:
      // The buttons are hidden while a check runs; Enter still reaches here.
      if (IsBusy()) break;
      StoreProxy();
      SetBusy();
      launcher_.reset();
      launcher_ = std::make_unique<OperationLauncher>(this);
      launcher_->Add(std::make_shared<CheckCloudRegistrationOperation>(logic_, managements_, options_, true, caBundle_));
      launcher_->Start();
      break;
    default:
      break;
  }
  return true;
}

void DeviceFlowConnectionFailedDialog::SetBusy() {
  GetButton(kConnectionFailedRetryCommand)->SetEnabled(false);
  for (const auto& [id, button] : buttons_) button->Hide();
  connecting_->Show();
  Relayout();
}

void DeviceFlowConnectionFailedDialog::SetIdle() {
  connecting_->Hide();
  for (const auto& [id, button] : buttons_) button->Show();
  GetButton(kConnectionFailedRetryCommand)->SetEnabled(true);
  Relayout();
}

void DeviceFlowConnectionFailedDialog::OnError(const Common::Error&) { SetIdle(); }

void DeviceFlowConnectionFailedDialog::OnCancelled() { SetIdle(); }

void DeviceFlowConnectionFailedDialog::OnCompleted() { EndDialog(kConnectionFailedAdvancedCommand); }

void DeviceFlowConnectionFailedDialog::ToggleProxySettings() { ResizeBy(proxy_->Toggle()); }

void DeviceFlowConnectionFailedDialog::ResizeBy(std::int32_t delta) {
  height_ += delta;
  SetHeight(height_);
  SetFixedHeight(height_);
  MoveKeepingCentre(GetHostWindow(), width_, height_, delta);
  Relayout();
}

void DeviceFlowConnectionFailedDialog::OnLeftButtonDown(std::int32_t x, std::int32_t y) {
  std::vector<Object*> pressable = {proxy_->GetLink(), proxy_->GetUseProxyBox()};
  for (const auto& [id, button] : buttons_) pressable.push_back(button);
  for (Object* widget : pressable) {
    if (widget->IsVisibleInTree() && WTLWidgets::HitTest(*widget, x, y)) {
      BaseDialog::OnLeftButtonDown(x, y);
      return;
    }
  }
  // The edits are windows of their own; everything else moves the window.
  Platform::SetFocus(GetTabStopWindow());
  OnCommand(kDragCommand, false);
  Redraw();
}

Platform::LRESULT DeviceFlowConnectionFailedDialog::HandleMessage(std::uint32_t message, Platform::WPARAM wParam,
                                                                  Platform::LPARAM lParam) {
  if (message == WM_TIMER) {
    if (wParam == kFailedProgressTimer) OnTimer(wParam);
    return 0;
  }
  if (proxy_->HandleEditMessage(message, wParam, lParam)) return 0;
  return BaseDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace OrvaInstaller
