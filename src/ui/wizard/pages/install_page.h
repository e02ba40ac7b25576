#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "ui/widgets/buttons/button.h"
#include "ui/widgets/forms/color_button.h"
#include "ui/widgets/page/wizard_page.h"
#include "ui/wizard/ids/command_ids.h"

// The first page after the preparation: one big button for the main action
// (kInstallCommand, pressed by Enter) and links for the other roads. One
// instance per situation of the product on the machine:
//
//   kNew        "Install", the product text; Customize (kCustomizeCommand),
//               Create .mst (kGenerateMstCommand)
//   kUpgrade    "Update"; Modify (kModifyCommand), Create .mst
//   kInstalled  "Repair"; Modify, Create .mst, Register
//               (kRegisterMachineCommand)
//
// The page handles no command: the wizard does. "Register the machine" is
// shown only while the registration is by device flow, asked on every Show.
// Closing the window here ends the wizard without the exit question. UI
// thread only.
namespace OrvaInstaller {

enum class InstallPageMode { kNew = 0, kUpgrade = 1, kInstalled = 2 };

struct InstallPageLook {
  std::wstring caption;
  // Empty: none.
  std::wstring productText;
  std::uint32_t iconId = 0;
  InstallPageMode mode = InstallPageMode::kNew;
};

// Whether the registration of the current service set is by device flow.
using DeviceFlowQuery = std::function<bool()>;

class PageInstall : public WizardPage {
 public:
  PageInstall(WTLWidgets::Object* parent, const InstallPageLook& look, DeviceFlowQuery deviceFlow);

  void Show() override;
  bool AsksBeforeClose() const override { return false; }

  WTLWidgets::ColorButton* GetMainButton() const { return mainButton_; }
  // Null on the pages without it.
  WTLWidgets::Button* GetRegisterLink() const { return registerLink_; }

 private:
  WTLWidgets::Button* AddLink(const std::wstring& text, std::uint32_t commandId);

  DeviceFlowQuery deviceFlow_;
  WTLWidgets::ColorButton* mainButton_ = nullptr;
  WTLWidgets::Button* registerLink_ = nullptr;
};

}  // namespace OrvaInstaller
