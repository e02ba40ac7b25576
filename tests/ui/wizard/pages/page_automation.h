#pragma once
// The pages' tests look at a page as a person would: the visible widgets
// with their kind, text, command id, state and rectangle, and clicks
// injected into the host window.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/buttons/button.h"
#include "ui/widgets/forms/color_button.h"
#include "ui/widgets/host_root.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text/object_cstatic_ex.h"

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

}  // namespace PagesTest
