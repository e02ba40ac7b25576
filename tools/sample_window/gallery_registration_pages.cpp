// The device-flow registration page and its information dialog, as the user
// meets them.

#include "gallery_wizard_pages.h"
#include "platform/threading/clock.h"
#include "platform/window/message_loop.h"
#include "platform/window/window_system_connect.h"
#include "ui/wizard/device_flow/device_flow_page.h"
#include "ui/wizard/device_flow/registration_info_dialog.h"

namespace SampleWindow {

namespace {

using namespace OrvaInstaller;

// The picture needs no server: a code request fails at once and is given up.
class NoDialogs : public DeviceFlowDialogs {
 public:
  bool AskRetry(const std::wstring&, const std::wstring&) override { return false; }
  void ShowMessage(const std::wstring&, const std::wstring&) override {}
  void ShowRegistrationInfo(const RegistrationRestApi::DeviceAuthorizationData&, std::int64_t) override {}
};

// The code is asked for on a worker, whose end comes through the window
// system; the picture is of the page once the request has been given up.
void WaitForTheCodeRequest(WizardPage* page) {
  Platform::MSG message;
  while (static_cast<PageDeviceFlowRegistration*>(page)->IsRequestingCode() && Platform::GetMessageW(&message)) {
    if (message.message != Platform::Win32::WM_TIMER) Platform::DispatchMessageW(message);
  }
}

WizardPage* DeviceFlowPage(WTLWidgets::Object* parent, bool registrationOnly) {
  Platform::ConnectWindowSystem();
  static NoDialogs dialogs;
  DeviceFlowPageInputs inputs;
  inputs.dcAddress = [] { return std::string(); };
  inputs.targetDir = [] { return std::wstring(L"C:\\Program Files\\Tarnwell"); };
  inputs.tls = [] { return Vesk::TlsOptions{}; };
  inputs.dialogs = &dialogs;
  auto* page = new PageDeviceFlowRegistration(parent, std::move(inputs));
  if (registrationOnly) page->PrepareForRegistrationOnly();
  return page;
}

class RegistrationInfoWindow : public GalleryWindow {
 public:
  RegistrationInfoWindow() {
    RegistrationRestApi::DeviceAuthorizationData data;
    data.userCode = "WDJB-MJHT";
    data.verificationUri = "https://cloud.example/bc/device";
    data.expiresIn = 900;
    dialog_ = std::make_shared<RegistrationInfoDialog>(nullptr, data, Platform::GetSystemTimeNs() / 1000000000);
  }
  Platform::HWND Create() override {
    const std::int32_t width = dialog_->GetCurrentWidth();
    dialog_->SetOwnerRect({0, 0, width, dialog_->GetLayoutHeight(width)});
    return dialog_->Create(nullptr);
  }
  std::intptr_t Run() override { return Platform::RunModalLoop(dialog_->GetHostWindow()); }

 private:
  std::shared_ptr<RegistrationInfoDialog> dialog_;
};

}  // namespace

std::vector<GalleryWindowPage> RegistrationPageWindows() {
  return {
      {"page-device-flow",
       [] {
         return PageAreaWindow([](auto* parent) { return DeviceFlowPage(parent, false); }, &WaitForTheCodeRequest);
       }},
      {"page-device-flow-register-only",
       [] {
         return PageAreaWindow([](auto* parent) { return DeviceFlowPage(parent, true); }, &WaitForTheCodeRequest);
       }},
      {"dialog-registration-info", [] { return std::unique_ptr<GalleryWindow>(new RegistrationInfoWindow()); }},
  };
}

}  // namespace SampleWindow
