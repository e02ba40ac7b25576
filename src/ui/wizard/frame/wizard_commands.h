#pragma once
#include "ui/widgets/chrome/title_corner.h"
#include "ui/widgets/chrome/window_buttons.h"

// ShowWindow's minimise request. The window system keeps no minimised state
// yet: the request reaches it and the window stays as it is.
namespace OrvaInstaller {

inline constexpr int kShowMinimized = 6;  // SW_MINIMIZE

}  // namespace OrvaInstaller
