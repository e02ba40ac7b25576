/*
 * Forwards a host window's edit notifications to the matching edit box, found by control id or by
 * window handle. An id with no box is ignored.
 */
#include "ui/widgets/edit/edit_box_events.h"

namespace WTLWidgets {

HintEditBoxWidget* FindEditBox(const EditBoxes& boxes, std::uint32_t id) {
  // Keys are 16 bits wide, so higher bits are dropped: 0x10005 finds box 5.
  const auto found = boxes.find(static_cast<std::uint16_t>(id));
  return found == boxes.end() ? nullptr : found->second;
}

void RefreshEditBoxes(const EditBoxes& boxes) {
  for (const auto& [id, box] : boxes) box->RefreshDisplay();
}

void PassEditSetFocus(const EditBoxes& boxes, std::uint32_t id) {
  if (HintEditBoxWidget* box = FindEditBox(boxes, id)) box->OnSetFocus();
}

void PassEditKillFocus(const EditBoxes& boxes, std::uint32_t id) {
  if (HintEditBoxWidget* box = FindEditBox(boxes, id)) box->OnKillFocus();
}

void PassEditCtlColor(const EditBoxes& boxes, std::uint32_t id, Platform::HDC context) {
  if (HintEditBoxWidget* box = FindEditBox(boxes, id)) box->ApplyTextColour(context);
}

// For callers that have the control's handle but no id; it compares each box's current window.
void PassEditCtlColorOfWindow(const EditBoxes& boxes, Platform::HWND control, Platform::HDC context) {
  for (const auto& [id, box] : boxes) {
    if (box->GetControlWindow() == control) box->ApplyTextColour(context);
  }
}

}  // namespace WTLWidgets
