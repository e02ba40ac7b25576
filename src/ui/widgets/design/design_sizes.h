#pragma once
#include <cstdint>

#include "ui/widgets/dpi.h"

// The design sizes of the user interface, given at 96 DPI and converted to
// device pixels once. The axis of each size is part of its definition and is
// not always the direction it is used in.
namespace OrvaInstaller {

struct DesignSizes {
  std::int32_t WizardWidth = 0;
  std::int32_t WizardHeight = 0;
  std::int32_t TitleAreaWidth = 0;
  std::int32_t PageWidth = 0;
  std::int32_t InstallButtonMinWidth = 0;
  std::int32_t InstallButtonHeight = 0;
  std::int32_t LargeButtonHeight = 0;
  std::int32_t ButtonHeight = 0;
  std::int32_t ButtonTextPadding = 0;
  std::int32_t WindowButtonWidth = 0;
  std::int32_t WindowButtonHeight = 0;
  std::int32_t CaptionGap = 0;
  std::int32_t SmallSpacing = 0;
  std::int32_t ErrorTextTopMargin = 0;
  std::int32_t Spacing = 0;
  std::int32_t IssueIconPadding = 0;
  std::int32_t PageMargin = 0;
  std::int32_t CompletedPageTopSpacing = 0;
  std::int32_t DeviceFlowPageTopSpacing = 0;
  std::int32_t WideMargin = 0;
  std::int32_t InfiniteProgressTopSpacing = 0;
  std::int32_t ProgressPageTopSpacing = 0;
  std::int32_t ProgressBarHeight = 0;
  std::int32_t ProgressBarWidth = 0;
  std::int32_t ProgressStatusHeight = 0;
  std::int32_t ShadowWidth = 0;
  std::int32_t DialogMinWidth = 0;
  std::int32_t DialogTitleHeight = 0;
  std::int32_t DialogPadding = 0;
  std::int32_t DialogButtonGap = 0;
  std::int32_t DialogButtonHeight = 0;
  std::int32_t RegistrationInfoButtonMinWidth = 0;
  std::int32_t CompletedButtonMinWidth = 0;
  std::int32_t SeparatorThickness = 0;
  std::int32_t ThinSeparatorThickness = 0;
  std::int32_t ButtonBarHeight = 0;
  std::int32_t BrowseButtonWidth = 0;
  std::int32_t IconButtonHeight = 0;
  std::int32_t EditBoxWidth = 0;
  std::int32_t RegistrationEditBoxWidth = 0;
  std::int32_t NarrowEditBoxWidth = 0;
  std::int32_t EditBoxHeight = 0;
  std::int32_t CheckBoxSize = 0;
  std::int32_t SettingsTextWidth = 0;
  std::int32_t SettingsLinkWidth = 0;
  std::int32_t ScrollThumbMinLength = 0;
  std::int32_t ScrollBarWidth = 0;
  std::int32_t ScrollBarMargin = 0;
};

// The sizes at a DPI (tests use any DPI).
DesignSizes MakeDesignSizes(const WTLWidgets::DpiPair& dpi);
// The process-wide sizes at the screen DPI, made on first use.
const DesignSizes& GetDesignSizes();

}  // namespace OrvaInstaller
