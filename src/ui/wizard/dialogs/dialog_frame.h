#pragma once
#include <cstdint>
#include <string>

#include "ui/widgets/dialog/base_dialog.h"

// The frame every modal dialog of the wizard shares: a white title band of
// the design's title height with the title in the light font at `points`,
// a separator line and a spacer under it; and the window placed over the
// centre of its owner (BaseDialog::GetOwnerRect), never outside the screen's
// work area. UI thread only.
namespace OrvaInstaller {

// Adds the band, the line and the spacer to `dialog` (its next children);
// `width` 0 lets the band take the dialog's width. Returns the band.
WTLWidgets::Object* AddDialogTitleBand(BaseDialog& dialog, const std::wstring& title, float points,
                                       std::int32_t width = 0);

// Moves and sizes the dialog's window to `width` x `height`, its top-left
// corner as near to (x, y) as the screen's work area allows: a window that
// fits the work area lies wholly inside it; a larger one keeps its top-left
// corner (and so its title) on the screen.
void PlaceInWorkArea(BaseDialog& dialog, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

// Moves and sizes the dialog's window to `width` x `height` over the centre
// of its owner, inside the work area (PlaceInWorkArea).
void CentreOnOwner(BaseDialog& dialog, std::int32_t width, std::int32_t height);

// Fixes the dialog's height to what its tree needs at `width`, then centres
// it on its owner; returns that height.
std::int32_t FitAndCentreOnOwner(BaseDialog& dialog, std::int32_t width);

}  // namespace OrvaInstaller
