#pragma once
#include <cstdint>
#include <map>

#include "platform/window/gdi.h"
#include "platform/system/window_link.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"

// The edit boxes of a page, panel or dialog by control id, and the passing
// on of the edit notifications the wizard (or dialog) receives for them: the
// box registered under the id redraws its hint or its text; an id without a
// box is ignored. A control id is 16 bits, as the notifications carry it.
// The boxes are not owned. UI thread only.
namespace WTLWidgets {

using EditBoxes = std::map<std::uint16_t, HintEditBoxWidget*>;

// The box of that control id (its low 16 bits), or null.
HintEditBoxWidget* FindEditBox(const EditBoxes& boxes, std::uint32_t id);

// Every box shows its text, or its hint while empty (once the window exists).
void RefreshEditBoxes(const EditBoxes& boxes);

void PassEditSetFocus(const EditBoxes& boxes, std::uint32_t id);
void PassEditKillFocus(const EditBoxes& boxes, std::uint32_t id);
// Sets the text colour of that box (the hint's while it is empty).
void PassEditCtlColor(const EditBoxes& boxes, std::uint32_t id, Platform::HDC context);
// The same for the box whose control window is `control`, as a dialog's
// colour message names it.
void PassEditCtlColorOfWindow(const EditBoxes& boxes, Platform::HWND control, Platform::HDC context);

}  // namespace WTLWidgets
