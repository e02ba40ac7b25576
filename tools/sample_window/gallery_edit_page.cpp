/*
 * Builds a column of edit boxes, one for each state, with a rich edit at the bottom, all in one
 * vertical packer under the given parent. Box makes and shows a plain box and adds the gap below
 * it, and the caller then sets text and state through the returned pointer. The hint box and the
 * rich edit have classes of their own, so they are made directly and shown by hand.
 */
#include "gallery_edit_page.h"

#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/edit/rich_edit_widget.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/packers.h"

namespace {
using namespace WTLWidgets;

// Design sizes, scaled to the screen's DPI as the wizard's are (read when
// the page is built, after the program chose the DPI).
std::int32_t BoxWidth() { return ScaleX(GetScreenDpi(), 240); }
std::int32_t BoxHeight() { return ScaleY(GetScreenDpi(), 30); }
std::int32_t Gap() { return ScaleY(GetScreenDpi(), 6); }

EditBoxWidget* Box(PageObjectPacker& parent, std::uint32_t id, bool password) {
  auto* box = new EditBoxWidget(&parent, id, BoxWidth(), BoxHeight(), L"Segoe UI", 9, password);
  box->Show();
  parent.AddSpacer(0, Gap(), 0);
  return box;
}

}  // namespace

void AddEditGallery(Object& parent) {
  auto* page = new ObjectVerticalPacker(&parent);
  page->Show();
  Box(*page, 901, false)->SetEditText(L"Normal text");
  // This box gets no text, because text would take the place of the hint.
  auto* hint = new HintEditBoxWidget(L"Hint: proxy address", page, 902, BoxWidth(), BoxHeight(), L"Segoe UI", 9, false);
  hint->Show();
  hint->RefreshDisplay();
  page->AddSpacer(0, Gap(), 0);
  Box(*page, 903, true)->SetEditText(L"secret");
  EditBoxWidget* error = Box(*page, 904, false);
  error->SetEditText(L"Error state");
  error->SetErrorState(true);
  EditBoxWidget* readOnly = Box(*page, 905, false);
  readOnly->SetEditText(L"Read-only");
  readOnly->SetReadOnly();
  EditBoxWidget* disabled = Box(*page, 906, false);
  disabled->SetEditText(L"Disabled");
  disabled->SetEnabled(false);
  EditBoxWidget* focused = Box(*page, 907, false);
  focused->SetEditText(L"Focused");
  focused->SetFocused(true);
  auto* rich = new RichEditWidget(page, 0, BoxWidth(), ScaleY(GetScreenDpi(), 120));
  rich->SetRichText(
      L"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}{\\colortbl ;\\red255\\green0\\blue0;}"
      L"\\f0\\fs28\\sa200\\sl276\\slmult1\\qc\\b1 Help\\b0\\par\\pard\\f0\\fs20 Options: \\i1 quiet\\i0 , \\ul1 log\\ul0 , "
      L"\\strike1 old\\strike0 , \\cf1 red\\cf0 , caf\\'e9 \\uc1\\u1046*.\\par See https://example.com/help for more."
      L"\\par line\\par line\\par line\\par line\\par line\\par line\\par line\\par end}");
  rich->Show();
}
