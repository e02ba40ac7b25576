#pragma once
// A settings page in a window that stands in for the wizard: the page is
// shown as the wizard shows its pages (it hears of the showing first),
// its edit boxes' notifications reach it as the wizard passes them, the
// dialogs its desktop services ask the window for run over it, and the
// commands that reach the wizard are recorded. The actions are a person's:
// text typed into a box, a button or text clicked; the waits run this
// thread's messages, through which the pages' computations report.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/window/controls.h"
#include "platform/window/headless.h"
#include "platform/window/window.h"
#include "platform/window/window_system_connect.h"
#include "support/message_pump.h"
#include "support/wizard/injected_input.h"
#include "support/wizard/visible_widgets.h"
#include "ui/widgets/checkable_widget.h"
#include "ui/widgets/edit/edit_box_widget.h"
#include "ui/widgets/page/wizard_page.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/relay/dialog_request.h"
#include "ui/wizard/support/page_host.h"

namespace SettingsTest {

class SettingsPageHost : public PagesTest::PageHost {
 public:
  // The pages' checks report through the launcher's relay window, which the
  // program's window system provides once connected.
  SettingsPageHost() { Platform::ConnectWindowSystem(); }

  // Shows the page in the page area's size as the wizard shows it: the
  // page hears of the showing while it is still hidden. From now on its
  // boxes' notifications go to it.
  void ShowAsWizard(OrvaInstaller::WizardPage* page) {
    page->Hide();
    page_ = page;
    page->PrepareToShow();
    page->Show();
    Present(512, 512);
  }
  // Commands reach the wizard; the controls' notifications do not.
  bool OnCommand(std::uint32_t id, bool flag) override { return (id >> 16) != 0 || PageHost::OnCommand(id, flag); }

  // Replaces the text of the box with the control id the way a person does:
  // clicks into it, clears it, types each character and leaves it. Fails the
  // test when there is no such box shown.
  void Type(std::uint32_t controlId, const std::wstring& text) {
    WTLWidgets::EditBoxWidget* box = PagesTest::FindEdit(this, controlId);
    ASSERT_NE(box, nullptr) << "no edit box " << controlId;
    PagesTest::TypeInto(*box, text, GetHostWindow());
  }
  // Puts the text into the box with the control id as a stored value is put
  // there, for texts a person could not type (into a disabled box, letters
  // into a box of digits); the page hears of the change as from the wizard.
  void Replace(std::uint32_t controlId, const std::wstring& text) {
    WTLWidgets::EditBoxWidget* box = PagesTest::FindEdit(this, controlId);
    ASSERT_NE(box, nullptr) << "no edit box " << controlId;
    box->SetEditText(text);
    Pump();
  }
  // Gives the box the keyboard's focus, as a click into it does.
  void Focus(WTLWidgets::EditBoxWidget& box) { Platform::SetFocus(box.GetControlWindow()); }
  // Each character a key of its own, typed as keyboard input: it reaches the
  // window that has the focus.
  void TypeKeys(const std::wstring& text) {
    for (wchar_t c : text) ASSERT_TRUE(Platform::InjectKey(GetHostWindow(), Platform::Win32::WM_CHAR, c));
    Pump();
  }
  // The key pressed `times` times, as keyboard input to the focus window.
  void PressKey(std::uint32_t virtualKey, std::size_t times = 1) {
    for (std::size_t i = 0; i < times; ++i) ASSERT_TRUE(Platform::InjectKeyPress(GetHostWindow(), virtualKey));
    Pump();
  }
  // The text the box holds for the page (never its hint).
  std::wstring Text(std::uint32_t controlId) {
    WTLWidgets::EditBoxWidget* box = PagesTest::FindEdit(this, controlId);
    return box ? box->GetEditText() : L"<no box>";
  }
  // The text the control shows: the value (masked for a password) or the hint.
  std::wstring Shown(std::uint32_t controlId) {
    WTLWidgets::EditBoxWidget* box = PagesTest::FindEdit(this, controlId);
    return box ? Platform::GetWindowTextW(box->GetControlWindow()) : L"<no box>";
  }
  bool EditShown(std::uint32_t controlId) {
    WTLWidgets::EditBoxWidget* box = PagesTest::FindEdit(this, controlId);
    return box && box->IsVisibleInTree();
  }
  bool EditEnabled(std::uint32_t controlId) {
    WTLWidgets::EditBoxWidget* box = PagesTest::FindEdit(this, controlId);
    return box && box->IsEnabled();
  }

  // The visible button of that command, enabled or not; fails the test when
  // there is none.
  PagesTest::Widget Button(std::uint32_t commandId) {
    return Expect(
        [commandId](const PagesTest::Widget& widget) { return widget.kind == "button" && widget.id == commandId; },
        "no visible button " + std::to_string(commandId));
  }
  void ClickButton(std::uint32_t commandId) { Click(Button(commandId)); }
  // Clicks the visible button with the caption; fails the test when there is
  // none or it is disabled.
  void Press(const std::wstring& caption) {
    const PagesTest::Widget button = Find("button", caption);
    ASSERT_TRUE(button.enabled) << "the button is disabled";
    Click(button);
  }
  bool IsEnabled(const std::wstring& caption) { return Find("button", caption).enabled; }
  // A click on the start of a visible label's or link's text, where a person
  // aims at a left-aligned caption wider than its words.
  void ClickText(const std::wstring& text) {
    PagesTest::ClickTextStart(GetHostWindow(), Find(Shows("link", text) ? "link" : "label", text));
  }
  // Clicks the widget wherever it is in the page.
  void ClickObject(WTLWidgets::Object* object) { Click(PagesTest::WidgetOf(object)); }
  // The first visible widget of any kind with that id; fails when none.
  PagesTest::Widget WithId(std::uint32_t id) {
    return Expect([id](const PagesTest::Widget& widget) { return widget.id == id; },
                  "no visible widget " + std::to_string(id));
  }
  bool ShowsId(std::uint32_t id) {
    PagesTest::Widget found{};
    return PagesTest::FindWidget(
        this, [id](const PagesTest::Widget& widget) { return widget.id == id; }, found);
  }
  // Whether the check box or radio button of that command is ticked.
  bool Checked(std::uint32_t commandId) {
    WTLWidgets::CheckableWidget* box = Checkable(commandId);
    EXPECT_NE(box, nullptr) << commandId;
    return box && box->IsChecked();
  }
  WTLWidgets::CheckableWidget* Checkable(std::uint32_t commandId) { return FindCheckable(this, commandId); }
  // A visible label or text (the error line among them) says it.
  bool ShowsText(const std::wstring& text) { return Shows("label", text) || Shows("text", text); }

  // Runs the loop until the condition holds (a computation's outcome came);
  // false when it still fails after a minute.
  bool RunUntil(const std::function<bool()>& condition) {
    return TestSupport::PumpMessagesUntil(condition, std::chrono::minutes(1));
  }
  // Runs the loop until a command reached the wizard (at once when one has).
  bool RunUntilCommand() {
    return RunUntil([&] { return !commands.empty(); });
  }

 protected:
  // The wizard passes its boxes' notifications to the page it shows.
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override {
    if (message == OrvaInstaller::kInteractionDialogRequest) {
      return OrvaInstaller::AnswerDialogRequest(
          wParam, [this](OrvaInstaller::BaseDialog& dialog) { return dialog.DoModal(GetHostWindow()); });
    }
    if (message == Platform::Win32::WM_COMMAND) {
      const auto code = static_cast<std::uint32_t>(wParam >> 16 & 0xFFFF);
      const auto id = static_cast<std::uint32_t>(wParam & 0xFFFF);
      if (code == Platform::Win32::EN_CHANGE || code == Platform::Win32::EN_SETFOCUS ||
          code == Platform::Win32::EN_KILLFOCUS) {
        if (page_ && code == Platform::Win32::EN_CHANGE) page_->OnEditChange(id);
        if (page_ && code == Platform::Win32::EN_SETFOCUS) page_->OnEditSetFocus(id);
        if (page_ && code == Platform::Win32::EN_KILLFOCUS) page_->OnEditKillFocus(id);
        return 0;
      }
    }
    return PageHost::HandleMessage(message, wParam, lParam);
  }

 private:
  PagesTest::Widget Expect(const std::function<bool(const PagesTest::Widget&)>& fits, const std::string& failure) {
    PagesTest::Widget found{};
    if (!PagesTest::FindWidget(this, fits, found)) ADD_FAILURE() << failure;
    return found;
  }
  static WTLWidgets::CheckableWidget* FindCheckable(WTLWidgets::Object* object, std::uint32_t commandId) {
    for (WTLWidgets::Object* child : object->GetChildren()) {
      auto* box = dynamic_cast<WTLWidgets::CheckableWidget*>(child);
      if (box && box->GetId() == commandId) return box;
      if (WTLWidgets::CheckableWidget* found = FindCheckable(child, commandId)) return found;
    }
    return nullptr;
  }

  OrvaInstaller::WizardPage* page_ = nullptr;
};

}  // namespace SettingsTest
