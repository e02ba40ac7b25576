#pragma once
// The settings pages' tests drive a page as a person would: the page hosted
// in a window that passes its edit controls' notifications to the page as the
// wizard does, text typed into an edit box key by key, and the installer logic
// over the sample installation files on a fresh machine.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/experts/component_expert.h"
#include "installer/framework/logic/installer_logic.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_system_connect.h"
#include "support/log_capture.h"
#include "support/peers.h"
#include "support/sample_machine.h"
#include "support/sample_set.h"
#include "ui/widgets/checkable_widget.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/page/wizard_page.h"
#include "ui/wizard/pages/page_automation.h"

namespace SettingsPageTest {

// Edit notification codes, as the wizard window reads them.
inline constexpr std::uint32_t kEditSetFocusCode = 0x0100;
inline constexpr std::uint32_t kEditKillFocusCode = 0x0200;
inline constexpr std::uint32_t kEditChangeCode = 0x0300;

class SettingsPageHost : public PagesTest::PageHost {
 public:
  // The pages' checks report through the launcher's relay window, which the
  // program's window system provides once connected.
  SettingsPageHost() { Platform::ConnectWindowSystem(); }

  // The page whose edit events this window passes on (the wizard's current
  // page).
  void SetHandler(OrvaInstaller::ControlEventsHandler* handler) { handler_ = handler; }

  // The edit box of that control id anywhere in the tree, or null.
  WTLWidgets::HintEditBoxWidget* Edit(std::uint32_t controlId) { return FindEdit(this, controlId); }

  // Replaces the box's text the way a person does: clicks into it, clears it,
  // types each character and leaves it.
  void Type(std::uint32_t controlId, const std::wstring& text) {
    WTLWidgets::HintEditBoxWidget* box = Edit(controlId);
    ASSERT_NE(box, nullptr) << controlId;
    ASSERT_TRUE(box->IsVisibleInTree()) << controlId;
    const Platform::HWND control = box->GetControlWindow();
    Platform::SetFocus(control);
    Platform::SetWindowTextW(control, L"");
    for (wchar_t c : text) Platform::SendMessageW(control, Platform::Win32::WM_CHAR, c, 0);
    Platform::SetFocus(GetHostWindow());
    Pump();
  }
  // Handles this thread's messages, waiting for each, until `done` holds: the
  // outcome of a worker arrives as a message.
  static void WaitUntil(const std::function<bool()>& done) {
    Pump();
    while (!done()) {
      Platform::MSG m;
      if (!Platform::GetMessageW(&m)) return;
      Platform::DispatchMessageW(m);
    }
    Pump();
  }
  // The text a box holds for the page (never its hint).
  std::wstring Text(std::uint32_t controlId) {
    WTLWidgets::HintEditBoxWidget* box = Edit(controlId);
    return box ? box->GetEditText() : L"<no box>";
  }
  // The text the control shows: the value (masked for a password) or the hint.
  std::wstring Shown(std::uint32_t controlId) {
    WTLWidgets::HintEditBoxWidget* box = Edit(controlId);
    return box ? Platform::GetWindowTextW(box->GetControlWindow()) : L"<no box>";
  }
  bool EditShown(std::uint32_t controlId) {
    WTLWidgets::HintEditBoxWidget* box = Edit(controlId);
    return box && box->IsVisibleInTree();
  }
  bool EditEnabled(std::uint32_t controlId) {
    WTLWidgets::HintEditBoxWidget* box = Edit(controlId);
    return box && box->IsEnabled();
  }
  // The visible button of that command, enabled or not; fails the test when
  // there is none.
  PagesTest::Widget Button(std::uint32_t commandId) {
    for (const PagesTest::Widget& widget : Visible()) {
      if (widget.kind == "button" && widget.id == commandId) return widget;
    }
    ADD_FAILURE() << "no visible button " << commandId;
    return {};
  }
  void ClickButton(std::uint32_t commandId) { Click(Button(commandId)); }
  // A click on the start of a visible label's or link's text, where a person aims at a
  // left-aligned caption wider than its words.
  void ClickText(const std::wstring& text) {
    PagesTest::Widget label = Find(Shows("link", text) ? "link" : "label", text);
    label.width = 8;
    Click(label);
  }
  // The first visible widget of any kind with that id; fails when none.
  PagesTest::Widget WithId(std::uint32_t id) {
    for (const PagesTest::Widget& widget : Visible()) {
      if (widget.id == id) return widget;
    }
    ADD_FAILURE() << "no visible widget " << id;
    return {};
  }
  bool ShowsId(std::uint32_t id) {
    for (const PagesTest::Widget& widget : Visible()) {
      if (widget.id == id) return true;
    }
    return false;
  }
  // Whether the check box or radio button of that command is ticked.
  bool Checked(std::uint32_t commandId) {
    WTLWidgets::CheckableWidget* box = FindCheckable(this, commandId);
    EXPECT_NE(box, nullptr) << commandId;
    return box && box->IsChecked();
  }
  WTLWidgets::CheckableWidget* Checkable(std::uint32_t commandId) { return FindCheckable(this, commandId); }
  // Visible labels and texts in red (the error line), in tree order.
  bool ShowsText(const std::wstring& text) { return Shows("label", text) || Shows("text", text); }

 protected:
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override {
    if (message == Platform::Win32::WM_COMMAND && lParam != 0 && handler_) {
      const auto code = static_cast<std::uint32_t>(wParam >> 16 & 0xFFFF);
      const auto id = static_cast<std::uint32_t>(wParam & 0xFFFF);
      if (code == kEditChangeCode) handler_->OnEditChange(id);
      if (code == kEditSetFocusCode) handler_->OnEditSetFocus(id);
      if (code == kEditKillFocusCode) handler_->OnEditKillFocus(id);
      if (code == kEditChangeCode || code == kEditSetFocusCode || code == kEditKillFocusCode) return 0;
    }
    return PageHost::HandleMessage(message, wParam, lParam);
  }

 private:
  static WTLWidgets::HintEditBoxWidget* FindEdit(WTLWidgets::Object* object, std::uint32_t controlId) {
    for (WTLWidgets::Object* child : object->GetChildren()) {
      if (auto* box = dynamic_cast<WTLWidgets::HintEditBoxWidget*>(child)) {
        if (box->GetControlWindow() &&
            Platform::GetWindowLongPtrW(box->GetControlWindow(), Platform::Win32::GWLP_ID) ==
                static_cast<std::intptr_t>(controlId)) {
          return box;
        }
      }
      if (WTLWidgets::HintEditBoxWidget* found = FindEdit(child, controlId)) return found;
    }
    return nullptr;
  }

  static WTLWidgets::CheckableWidget* FindCheckable(WTLWidgets::Object* object, std::uint32_t commandId) {
    for (WTLWidgets::Object* child : object->GetChildren()) {
      auto* box = dynamic_cast<WTLWidgets::CheckableWidget*>(child);
      if (box && box->GetId() == commandId) return box;
      if (WTLWidgets::CheckableWidget* found = FindCheckable(child, commandId)) return found;
    }
    return nullptr;
  }

  OrvaInstaller::ControlEventsHandler* handler_ = nullptr;
};

// The installer logic over the sample installation files on a fresh machine;
// a test starts with ORVA_REQUIRE_PEER(SampleLogic::Problem()).
class SampleLogic {
 public:
  static TestSupport::PeerProblem Problem() { return TestSupport::SampleSetProblem(); }

  // The local set reads `specification` when given, else the sample set's
  // own; the services are set up only on request, since they need the units
  // of the sample set.
  void Initialize(EnterpriseInstaller::SpecificationPtr specification = nullptr) {
    logic->Initialize(std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder),
                      std::move(specification));
  }
  void SetUp() {
    Initialize();
    logic->SetUpLocalServices();
  }

  TestSupport::SampleMachine machine;
  std::shared_ptr<OrvaInstaller::InstallerLogic> logic = std::make_shared<OrvaInstaller::InstallerLogic>();
};

// The password the logon page tests give their local accounts.
inline constexpr wchar_t kServicePassword[] = L"Sv3-pass!";

// The component's feature reads as installed and upgraded by this run.
class InstalledComponentExpert : public EnterpriseInstaller::ComponentExpert {
 public:
  std::uint32_t GetInstalledState(const EnterpriseInstaller::SpecificationUnitPtr&) override {
    return EnterpriseInstaller::kFeaturePresent;
  }
  std::uint32_t GetAction(const EnterpriseInstaller::SpecificationUnitPtr&) override {
    return EnterpriseInstaller::kActionUpgrade;
  }
  std::uint32_t GetResultingState(const EnterpriseInstaller::SpecificationUnitPtr&) override {
    return EnterpriseInstaller::kFeaturePresent;
  }
};

// The installer logic whose component expert a test may replace.
class LogicWithExpert : public OrvaInstaller::InstallerLogic {
 public:
  std::shared_ptr<EnterpriseInstaller::ComponentExpert> GetComponentExpert() const override {
    return expert ? expert : OrvaInstaller::InstallerLogic::GetComponentExpert();
  }
  std::shared_ptr<EnterpriseInstaller::ComponentExpert> expert;
};

}  // namespace SettingsPageTest
