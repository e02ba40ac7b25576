#pragma once
// Drives a whole wizard whose window the test's thread runs, as a person
// would: clicks by command id, by text or on a widget, types into an edit box
// by its control id, and waits (running the thread's messages) until a page
// shows. Keys reach the focus window as posted input; the modal loop's own
// key handling (Enter on the default button) is not run by this pump.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/message_pump.h"
#include "support/wizard/injected_input.h"
#include "support/wizard/visible_widgets.h"
#include "ui/widgets/page/wizard_page.h"

namespace PagesTest {

class WizardDriver {
 public:
  // The wizard's root object and its top-level window.
  WizardDriver(WTLWidgets::Object& root, Platform::HWND window) : root_(root), window_(window) {}

  std::vector<Widget> Visible() { return VisibleWidgets(&root_); }
  bool Shows(const std::string& kind, const std::wstring& text) { return ShowsWidget(&root_, kind, text); }
  // The visible texts and commands, one per line, for failure messages.
  std::string Describe() { return DescribeVisible(&root_); }
  // Whether a visible widget with the command id is enabled.
  bool IsEnabled(std::uint32_t id) {
    Widget widget{};
    return FindWidget(
               &root_, [id](const Widget& each) { return each.id == id; }, widget) &&
           widget.enabled;
  }
  // A press on the visible button or link with the id; fails the test when
  // there is none or it is disabled.
  void ClickCommand(std::uint32_t id) {
    Widget widget{};
    ASSERT_TRUE(FindWidget(
        &root_, [id](const Widget& each) { return each.id == id; }, widget))
        << "no visible widget with command " << id << " in\n"
        << Describe();
    ASSERT_TRUE(widget.enabled) << "command " << id << " is disabled";
    Click(window_, widget);
  }
  // A click on the start of the visible label's or link's text (the name of
  // a radio button or check box); fails the test when there is none.
  void ClickText(const std::wstring& text) {
    Widget widget{};
    if (!FindWidget(
            &root_,
            [&](const Widget& each) { return (each.kind == "label" || each.kind == "link") && each.text == text; },
            widget)) {
      ADD_FAILURE() << "no such visible text in\n" << Describe();
      return;
    }
    ClickTextStart(window_, widget);
  }
  // A press on the visible widget, for widgets that share a command (the
  // links of the settings summary); fails the test when it is hidden or
  // disabled.
  void ClickObject(WTLWidgets::Object* object) {
    ASSERT_TRUE(object->IsVisibleInTree() && object->IsEnabled()) << "not clickable in\n" << Describe();
    Click(window_, WidgetOf(object));
  }
  // Replaces the visible box's text the way a person does; the wizard passes
  // the box's notifications to its page. Fails the test when there is no
  // visible box.
  void Type(std::uint32_t controlId, const std::wstring& text) {
    WTLWidgets::EditBoxWidget* box = FindEdit(&root_, controlId);
    ASSERT_TRUE(box && box->IsVisibleInTree()) << "no visible edit box " << controlId << " in\n" << Describe();
    TypeInto(*box, text, window_);
  }
  // Runs the wizard's messages until the condition holds; false at the bound.
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(60)) {
    return TestSupport::PumpMessagesUntil(condition, bound);
  }
  bool WaitForPage(const OrvaInstaller::WizardPage* page) {
    return WaitUntil([page] { return page && page->IsVisible(); });
  }

 private:
  WTLWidgets::Object& root_;
  Platform::HWND window_;
};

}  // namespace PagesTest
