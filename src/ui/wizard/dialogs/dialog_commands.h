#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

// The command ids that end the installer's modal dialogs (the pressed button),
// and the two a dialog handles itself. 0 also ends a dialog closed without a
// button (WM_CLOSE).
namespace OrvaInstaller {

inline constexpr std::uint32_t kDragCommand = 0;         // a press on no button moves the window
inline constexpr std::uint32_t kOpenLogCommand = 11;     // opens the log; the dialog stays open
inline constexpr std::uint32_t kCancelCommand = 12;      // CANCEL or NO
inline constexpr std::uint32_t kConfirmCommand = 13;     // OK, YES, or RESTART in the explorer.exe question
inline constexpr std::uint32_t kRetryCommand = 20;       // RETRY
inline constexpr std::uint32_t kContinueCommand = 21;    // CONTINUE
inline constexpr std::uint32_t kRestartCommand = 149;    // RESTART
inline constexpr std::uint32_t kQuitCommand = 170;       // QUIT
inline constexpr std::uint32_t kIgnoreCommand = 178;     // IGNORE

// WM_SYSCOMMAND's wParam that moves a window by its caption: how a press on
// no button drags a dialog or the wizard.
inline constexpr Platform::WPARAM kMoveByCaption = Platform::Win32::SC_MOVE | Platform::Win32::HTCAPTION;

}  // namespace OrvaInstaller
