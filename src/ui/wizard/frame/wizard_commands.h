#pragma once
#include <cstdint>

#include "ui/widgets/chrome/title_corner.h"
#include "ui/widgets/chrome/window_buttons.h"

// ShowWindow's minimise request. The window system keeps no minimised state
// yet: the request reaches it and the window stays as it is.
namespace OrvaInstaller {

inline constexpr int kShowMinimized = 6;  // SW_MINIMIZE

// Commands that pages send and the flow handles.
inline constexpr std::uint32_t kGenerateMstCommand = 7;
inline constexpr std::uint32_t kNextCommand = 19;
// The summary's default button: install, or in MST mode go on to the
// transform folder.
inline constexpr std::uint32_t kInstallFromSummaryCommand = 148;

}  // namespace OrvaInstaller
