#pragma once
// The widgets of a tree as a person sees them: each visible one with its kind,
// text, command id, state and rectangle (in its host window's client
// coordinates), depth first, a button's own pieces left out; and the finders
// a test asks by kind, text or id. The program must link the wizard.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "ui/widgets/buttons/button.h"
#include "ui/widgets/edit/edit_box_widget.h"
#include "ui/widgets/forms/color_button.h"
#include "ui/widgets/label.h"
#include "ui/widgets/object.h"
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

// The object as the list shows it, visible or not (one of several widgets
// that share a command is clicked by its object).
inline Widget WidgetOf(WTLWidgets::Object* object) {
  return {
      KindOf(object), object->GetText(), object->GetId(),           object->IsEnabled(),
      object->GetX(), object->GetY(),    object->GetCurrentWidth(), object->GetLayoutHeight(object->GetCurrentWidth())};
}

// Every visible widget under the object, depth first.
inline void CollectVisible(WTLWidgets::Object* object, std::vector<Widget>& out) {
  for (WTLWidgets::Object* child : object->GetChildren()) {
    if (!child->IsVisible()) continue;
    out.push_back(WidgetOf(child));
    if (out.back().kind != "button" && out.back().kind != "link") CollectVisible(child, out);
  }
}

inline std::vector<Widget> VisibleWidgets(WTLWidgets::Object* root) {
  std::vector<Widget> widgets;
  CollectVisible(root, widgets);
  return widgets;
}

// The first visible widget under the root that fits; false when none does.
inline bool FindWidget(WTLWidgets::Object* root, const std::function<bool(const Widget&)>& fits, Widget& found) {
  for (const Widget& widget : VisibleWidgets(root)) {
    if (fits(widget)) {
      found = widget;
      return true;
    }
  }
  return false;
}

inline bool ShowsWidget(WTLWidgets::Object* root, const std::string& kind, const std::wstring& text) {
  Widget found{};
  return FindWidget(
      root, [&](const Widget& widget) { return widget.kind == kind && widget.text == text; }, found);
}

// The visible texts and commands under the root, one per line, for failure
// messages.
inline std::string DescribeVisible(WTLWidgets::Object* root) {
  std::string text;
  for (const Widget& widget : VisibleWidgets(root)) {
    if (widget.kind == "object" && widget.id == 0) continue;
    std::string ascii;
    for (wchar_t c : widget.text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
    text += widget.kind + " '" + ascii + "' " + std::to_string(widget.id) + (widget.enabled ? "" : " disabled") + "\n";
  }
  return text;
}

// The edit box with the control id under the object: the visible one (hidden
// pages may hold boxes of the same id), else a hidden one; null when there is
// none.
inline WTLWidgets::EditBoxWidget* FindEdit(WTLWidgets::Object* root, std::uint32_t controlId) {
  WTLWidgets::EditBoxWidget* hidden = nullptr;
  std::function<WTLWidgets::EditBoxWidget*(WTLWidgets::Object*)> visit = [&](WTLWidgets::Object* object) {
    for (WTLWidgets::Object* child : object->GetChildren()) {
      auto* box = dynamic_cast<WTLWidgets::EditBoxWidget*>(child);
      if (box && box->GetControlWindow() &&
          Platform::GetWindowLongPtrW(box->GetControlWindow(), Platform::Win32::GWLP_ID) ==
              static_cast<std::intptr_t>(controlId)) {
        if (box->IsVisibleInTree()) return box;
        if (!hidden) hidden = box;
      }
      if (WTLWidgets::EditBoxWidget* found = visit(child)) return found;
    }
    return static_cast<WTLWidgets::EditBoxWidget*>(nullptr);
  };
  WTLWidgets::EditBoxWidget* visible = visit(root);
  return visible ? visible : hidden;
}

}  // namespace PagesTest
