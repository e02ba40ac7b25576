#pragma once
// A window hosting one page at the page area's size, looked at and clicked as
// a person would: its visible widgets, found by kind and text, and clicks
// injected into it. The commands that no widget consumed are recorded.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/window.h"
#include "support/message_pump.h"
#include "support/wizard/injected_input.h"
#include "support/wizard/visible_widgets.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/host_root.h"
#include "ui/widgets/page/wizard_page.h"

namespace PagesTest {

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
  static void Pump() { TestSupport::PumpQueuedMessages(); }
  std::vector<Widget> Visible() { return VisibleWidgets(this); }
  // The first visible widget of the kind with the text; fails the test when
  // there is none.
  Widget Find(const std::string& kind, const std::wstring& text) {
    Widget found{};
    if (!FindWidget(
            this, [&](const Widget& widget) { return widget.kind == kind && widget.text == text; }, found)) {
      ADD_FAILURE() << "no visible " << kind << " with that text in\n" << DescribeVisible(this);
    }
    return found;
  }
  bool Shows(const std::string& kind, const std::wstring& text) { return ShowsWidget(this, kind, text); }
  void Click(const Widget& widget) { PagesTest::Click(GetHostWindow(), widget); }

  std::vector<std::uint32_t> commands;
};

}  // namespace PagesTest
