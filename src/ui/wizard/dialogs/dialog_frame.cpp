/*
 * Gives the dialogs a common title band and a common way to place their windows. Placement runs as
 * a chain: FitAndCentreOnOwner works out the height, CentreOnOwner turns the owner's rectangle
 * into a corner, and PlaceInWorkArea clamps that corner and moves the window. The dialog's tree
 * must be complete before it is fitted, since the height is measured from it.
 */
#include "ui/wizard/dialogs/dialog_frame.h"

#include <algorithm>

#include "platform/window/window.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/widget_factory.h"

namespace OrvaInstaller {

WTLWidgets::Object* AddDialogTitleBand(BaseDialog& dialog, const std::wstring& title, float points,
                                       std::int32_t width) {
  const DesignSizes& sizes = GetDesignSizes();
  WTLWidgets::Object* band = WidgetFactory::CreateFiller(&dialog, width, sizes.DialogTitleHeight, White);
  band->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, 0);
  band->SetText(title);
  band->SetTextColour(TextColour);
  band->SetFontFamily(GetFontFamilies().LightFontFamily);
  band->SetFontSize(points);
  band->SetTextAlignment(Platform::TextAlign::Near);
  band->SetHeight(sizes.DialogTitleHeight);
  band->SetFixedHeight(sizes.DialogTitleHeight);
  band->Show();
  WidgetFactory::CreateFiller(&dialog, 0, sizes.SeparatorThickness, LineColour)->Show();
  dialog.AddSpacer(0, sizes.Spacing, 0);
  return band;
}

void PlaceInWorkArea(BaseDialog& dialog, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  const Platform::RECT area = Platform::GetWorkArea();
  // Far edges first, so a window larger than the area keeps its near edges.
  x = std::max(std::min(x, area.right - width), area.left);
  // With a work area from 0 to 1080, a height of 1200 and y = 50, min gives -120 and max brings it
  // back to 0: the title stays visible and the bottom runs over.
  y = std::max(std::min(y, area.bottom - height), area.top);
  Platform::SetWindowPos(dialog.GetHostWindow(), x, y, width, height, 0);
}

void CentreOnOwner(BaseDialog& dialog, std::int32_t width, std::int32_t height) {
  // Half of (left + right - width) is the left edge that centres the window: an owner from 100 to
  // 900 and a width of 400 give 300, leaving 200 on either side.
  const Platform::RECT& owner = dialog.GetOwnerRect();
  PlaceInWorkArea(dialog, (owner.left + owner.right - width) / 2, (owner.top + owner.bottom - height) / 2, width,
                  height);
}

std::int32_t FitAndCentreOnOwner(BaseDialog& dialog, std::int32_t width) {
  const std::int32_t height = dialog.GetLayoutHeight(width);
  // The height is fixed on the dialog as well as on the window, so the layout and the window
  // agree.
  dialog.SetHeight(height);
  dialog.SetFixedHeight(height);
  CentreOnOwner(dialog, width, height);
  return height;
}

}  // namespace OrvaInstaller
