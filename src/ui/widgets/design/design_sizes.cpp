/*
 * Turns the design sizes into device pixels with one scaling call for each field. MakeDesignSizes
 * works purely from the DPI pair it is given, while GetDesignSizes caches a single result for the
 * screen. Layout code should read the cached sizes so that its parts agree with one another.
 */
#include "ui/widgets/design/design_sizes.h"

namespace OrvaInstaller {

DesignSizes MakeDesignSizes(const WTLWidgets::DpiPair& dpi) {
  using WTLWidgets::ScaleX;
  using WTLWidgets::ScaleY;
  DesignSizes s;
  s.WizardWidth = ScaleX(dpi, 768);
  s.WizardHeight = ScaleY(dpi, 512);
  s.TitleAreaWidth = ScaleX(dpi, 256);
  // The title area and the page share the wizard's width: 256 + 512 = 768 design units.
  s.PageWidth = ScaleX(dpi, 512);
  s.InstallButtonMinWidth = ScaleX(dpi, 256);
  s.InstallButtonHeight = ScaleY(dpi, 64);
  s.LargeButtonHeight = ScaleY(dpi, 48);
  s.ButtonHeight = ScaleY(dpi, 32);
  s.ButtonTextPadding = ScaleY(dpi, 8);
  s.WindowButtonWidth = ScaleX(dpi, 32);
  s.WindowButtonHeight = ScaleY(dpi, 32);
  // From here on the horizontal scale is used throughout, for heights and top spacings too. With
  // 144 DPI across and 96 down, a height of 32 becomes 48 here, where the vertical scale would
  // keep 32.
  s.CaptionGap = ScaleX(dpi, 6);
  s.SmallSpacing = ScaleX(dpi, 8);
  s.ErrorTextTopMargin = ScaleX(dpi, 13);
  s.Spacing = ScaleX(dpi, 16);
  s.IssueIconPadding = ScaleX(dpi, 21);
  s.PageMargin = ScaleX(dpi, 24);
  s.CompletedPageTopSpacing = ScaleX(dpi, 32);
  s.DeviceFlowPageTopSpacing = ScaleX(dpi, 48);
  s.WideMargin = ScaleX(dpi, 64);
  s.InfiniteProgressTopSpacing = ScaleX(dpi, 208);
  s.ProgressPageTopSpacing = ScaleX(dpi, 224);
  s.ProgressBarHeight = ScaleX(dpi, 4);
  s.ProgressBarWidth = ScaleX(dpi, 336);
  s.ProgressStatusHeight = ScaleX(dpi, 136);
  s.ShadowWidth = ScaleX(dpi, 5);
  s.DialogMinWidth = ScaleX(dpi, 384);
  s.DialogTitleHeight = ScaleX(dpi, 56);
  s.DialogPadding = ScaleX(dpi, 24);
  s.DialogButtonGap = ScaleX(dpi, 16);
  s.DialogButtonHeight = ScaleX(dpi, 48);
  s.RegistrationInfoButtonMinWidth = ScaleX(dpi, 160);
  s.CompletedButtonMinWidth = ScaleX(dpi, 160);
  s.SeparatorThickness = ScaleX(dpi, 2);
  s.ThinSeparatorThickness = ScaleX(dpi, 1);
  s.ButtonBarHeight = ScaleX(dpi, 64);
  s.BrowseButtonWidth = ScaleX(dpi, 144);
  s.IconButtonHeight = ScaleX(dpi, 32);
  s.EditBoxWidth = ScaleX(dpi, 272);
  s.RegistrationEditBoxWidth = ScaleX(dpi, 272);
  s.NarrowEditBoxWidth = ScaleX(dpi, 208);
  s.EditBoxHeight = ScaleX(dpi, 32);
  s.CheckBoxSize = ScaleX(dpi, 16);
  s.SettingsTextWidth = ScaleX(dpi, 384);
  s.SettingsLinkWidth = ScaleX(dpi, 80);
  s.ScrollThumbMinLength = ScaleX(dpi, 16);
  s.ScrollBarWidth = ScaleX(dpi, 4);
  s.ScrollBarMargin = ScaleX(dpi, 4);
  return s;
}

const DesignSizes& GetDesignSizes() {
  // Initialised once, at the first call, so the screen DPI must be settled by then; a later change
  // of DPI does not alter these sizes.
  static const DesignSizes sizes = MakeDesignSizes(WTLWidgets::GetScreenDpi());
  return sizes;
}

}  // namespace OrvaInstaller
