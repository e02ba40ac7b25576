#pragma once
// The pages' tests look at a page as a person would: the visible widgets
// with their kind, text, command id, state and rectangle, and clicks
// injected into the host window. WizardDriver does the same for a whole
// wizard run on the test's thread: it clicks by command id, types into an
// edit box by its control id, waits (pumping the wizard's messages) until a
// page shows, and answers the next dialog from a thread of its own, since a
// dialog runs a modal loop of the wizard's thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/edit/edit_box_widget.h"
#include "ui/widgets/buttons/button.h"
#include "ui/widgets/forms/color_button.h"
#include "ui/widgets/host_root.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text/object_cstatic_ex.h"
#include "ui/widgets/page/wizard_page.h"
#include "support/message_pump.h"

namespace PagesTest {

struct Widget {
  std::string kind;  // "button", "link", "label", "text" or "object"
  std::wstring text;
  std::uint32_t id;
  bool enabled;
  std::int32_t x, y, width, height;
};

inline std::string KindOf(WTLWidgets::Object* object) {
  if (dynamic_cast<WTLWidgets::ColorButton*>(object)) return "button";
  if (dynamic_cast<WTLWidgets::Button*>(object)) return "link";
  if (dynamic_cast<WTLWidgets::Label*>(object)) return "label";
  if (dynamic_cast<WTLWidgets::ObjectCStaticEx*>(object)) return "text";
  return "object";
}

// Every visible widget under the object, depth first; a button's own pieces
// are not listed.
inline void CollectVisible(WTLWidgets::Object* object, std::vector<Widget>& out) {
  for (WTLWidgets::Object* child : object->GetChildren()) {
    if (!child->IsVisible()) continue;
    const std::string kind = KindOf(child);
    out.push_back({kind, child->GetText(), child->GetId(), child->IsEnabled(), child->GetX(), child->GetY(),
                   child->GetCurrentWidth(), child->GetLayoutHeight(child->GetCurrentWidth())});
    if (kind != "button" && kind != "link") CollectVisible(child, out);
  }
}

// A window hosting one page at the page area's size; records the commands
// that no widget consumed.
class PageHost : public WTLWidgets::HostRoot {
 public:
  PageHost() : HostRoot(nullptr, OrvaInstaller::White) { Show(); }
  bool OnCommand(std::uint32_t id, bool) override {
    commands.push_back(id);
    return true;
  }
  // Lays the page out and shows the window.
  void Present(std::int32_t width, std::int32_t height) {
    Place(0, 0, width, height);
    Platform::ShowWindow(GetHostWindow(), Platform::Win32::SW_SHOW);
    Pump();
  }
  static void Pump() {
    Platform::MSG m;
    while (Platform::PeekMessageW(&m, Platform::Win32::PM_REMOVE)) Platform::DispatchMessageW(m);
  }
  std::vector<Widget> Visible() {
    std::vector<Widget> widgets;
    CollectVisible(this, widgets);
    return widgets;
  }
  // The first visible widget of the kind with the text; fails the test when
  // there is none.
  Widget Find(const std::string& kind, const std::wstring& text) {
    for (const Widget& widget : Visible()) {
      if (widget.kind == kind && widget.text == text) return widget;
    }
    ADD_FAILURE() << "no visible " << kind << " with that text";
    return {};
  }
  bool Shows(const std::string& kind, const std::wstring& text) {
    for (const Widget& widget : Visible()) {
      if (widget.kind == kind && widget.text == text) return true;
    }
    return false;
  }
  void Click(const Widget& widget) {
    const std::int32_t x = widget.x + widget.width / 2, y = widget.y + widget.height / 2;
    ASSERT_TRUE(Platform::InjectMouse(GetHostWindow(), Platform::Win32::WM_LBUTTONDOWN, x, y));
    ASSERT_TRUE(Platform::InjectMouse(GetHostWindow(), Platform::Win32::WM_LBUTTONUP, x, y));
    Pump();
  }
  std::vector<std::uint32_t> commands;
};

// The first visible widget with the command id, searched under the object
// (the window buttons are plain objects); false when there is none.
inline bool FindById(WTLWidgets::Object* object, std::uint32_t id, Widget& found) {
  std::vector<Widget> widgets;
  CollectVisible(object, widgets);
  for (const Widget& widget : widgets) {
    if (widget.id == id) {
      found = widget;
      return true;
    }
  }
  return false;
}

// The visible edit box with the control id under the object (pages that are
// hidden may hold boxes of the same id); null when there is none.
inline WTLWidgets::EditBoxWidget* FindVisibleEdit(WTLWidgets::Object* object, std::uint32_t controlId) {
  for (WTLWidgets::Object* child : object->GetChildren()) {
    if (auto* box = dynamic_cast<WTLWidgets::EditBoxWidget*>(child)) {
      if (box->IsVisibleInTree() && box->GetControlWindow() &&
          Platform::GetWindowLongPtrW(box->GetControlWindow(), Platform::Win32::GWLP_ID) ==
              static_cast<std::intptr_t>(controlId)) {
        return box;
      }
    }
    if (WTLWidgets::EditBoxWidget* found = FindVisibleEdit(child, controlId)) return found;
  }
  return nullptr;
}

// Drives a wizard window whose messages the test's thread pumps. Keys reach
// the focus window as posted input; the modal loop's own key handling (Enter
// on the default button) is not run by this pump.
class WizardDriver {
 public:
  // The wizard's root object and its top-level window.
  WizardDriver(WTLWidgets::Object& root, Platform::HWND window) : root_(root), window_(window) {}

  std::vector<Widget> Visible() {
    std::vector<Widget> widgets;
    CollectVisible(&root_, widgets);
    return widgets;
  }
  bool Shows(const std::string& kind, const std::wstring& text) {
    for (const Widget& widget : Visible()) {
      if (widget.kind == kind && widget.text == text) return true;
    }
    return false;
  }
  // The visible texts and commands, one per line, for failure messages.
  std::string Describe() {
    std::string text;
    for (const Widget& widget : Visible()) {
      if (widget.kind == "object" && widget.id == 0) continue;
      std::string utf8;
      for (wchar_t c : widget.text) utf8 += c < 0x80 ? static_cast<char>(c) : '?';
      text += widget.kind + " '" + utf8 + "' " + std::to_string(widget.id) + (widget.enabled ? "" : " disabled") + "\n";
    }
    return text;
  }
  // A press on the visible button or link with the id; fails the test when
  // there is none or it is disabled.
  void ClickCommand(std::uint32_t id) {
    Widget widget{};
    ASSERT_TRUE(FindById(&root_, id, widget)) << "no visible widget with command " << id << " in\n"
                                              << Describe();
    ASSERT_TRUE(widget.enabled) << "command " << id << " is disabled";
    Press(widget);
  }
  // A click on the start of the visible label's or link's text, where a
  // person aims at a caption wider than its words (the name of a radio
  // button or check box); fails the test when there is none.
  void ClickText(const std::wstring& text) {
    for (const Widget& widget : Visible()) {
      if ((widget.kind == "label" || widget.kind == "link") && widget.text == text) {
        Press({widget.kind, widget.text, widget.id, widget.enabled, widget.x, widget.y, 8, widget.height});
        return;
      }
    }
    ADD_FAILURE() << "no such visible text in\n" << Describe();
  }
  // A press on the visible widget, for widgets that share a command (the
  // links of the settings summary); fails the test when it is hidden or
  // disabled.
  void ClickObject(WTLWidgets::Object* object) {
    ASSERT_TRUE(object->IsVisibleInTree() && object->IsEnabled()) << "not clickable in\n" << Describe();
    Press({KindOf(object), object->GetText(), object->GetId(), true, object->GetX(), object->GetY(),
           object->GetCurrentWidth(), object->GetLayoutHeight(object->GetCurrentWidth())});
  }
  // Replaces the visible box's text the way a person does: clicks into it,
  // clears it, types each character and leaves it; the wizard passes the
  // box's notifications to its page. Fails the test when there is no box.
  void Type(std::uint32_t controlId, const std::wstring& text) {
    WTLWidgets::EditBoxWidget* box = FindVisibleEdit(&root_, controlId);
    ASSERT_NE(box, nullptr) << "no visible edit box " << controlId << " in\n" << Describe();
    const Platform::HWND control = box->GetControlWindow();
    Platform::SetFocus(control);
    Platform::SetWindowTextW(control, L"");
    for (wchar_t c : text) Platform::SendMessageW(control, Platform::Win32::WM_CHAR, c, 0);
    Platform::SetFocus(window_);
    TestSupport::PumpQueuedMessages();
  }
  // Pumps the wizard's messages until the condition holds; false at the bound.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds bound = std::chrono::seconds(60)) {
    return TestSupport::PumpMessagesUntil(condition, bound);
  }
  bool WaitForPage(const OrvaInstaller::WizardPage* page) {
    return WaitUntil([page] { return page && page->IsVisible(); });
  }

 private:
  void Press(const Widget& widget) {
    const std::int32_t x = widget.x + widget.width / 2, y = widget.y + widget.height / 2;
    ASSERT_TRUE(Platform::InjectMouse(window_, Platform::Win32::WM_LBUTTONDOWN, x, y));
    ASSERT_TRUE(Platform::InjectMouse(window_, Platform::Win32::WM_LBUTTONUP, x, y));
    TestSupport::PumpQueuedMessages();
  }

  WTLWidgets::Object& root_;
  Platform::HWND window_;
};

// Presses, from a thread of its own, the n-th button of the next dialog the
// watcher sees; join it once the dialog has been answered.
template <typename Watcher>
std::thread AnswerNextDialog(Watcher& watcher, int button) {
  return std::thread([&watcher, button] {
    const Platform::HWND dialog = watcher.Next();
    if (dialog == nullptr) return;
    for (int i = 0; i <= button; ++i) Platform::InjectKeyPress(dialog, Platform::Win32::VK_TAB);
    Platform::InjectKeyPress(dialog, Platform::Win32::VK_RETURN);
  });
}

}  // namespace PagesTest
