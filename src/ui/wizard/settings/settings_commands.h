#pragma once
#include <cstdint>

#include "ui/wizard/frame/wizard_commands.h"

// The command and control ids of the settings pages, in the wizard's one
// numbering of commands. The proxy page shares the proxy check box's command
// and the edit boxes' ids with the retry dialog's proxy panel.
namespace OrvaInstaller {

// A settings page's Done (or Generate).
inline constexpr std::uint32_t kSettingsDoneCommand = 15;
inline constexpr std::uint32_t kBrowseFolderCommand = 123;
// The installation folder page's own Back, which may restore and recompute
// before the wizard's Back.
inline constexpr std::uint32_t kInstallationPathBackCommand = 161;
// The disk computation ended: too little space, enough space.
inline constexpr std::uint32_t kDiskSpaceShortCommand = 136;
inline constexpr std::uint32_t kDiskSpaceSufficientCommand = 137;
inline constexpr std::uint32_t kProxyForInternalCommunicationCommand = 183;

inline constexpr std::uint32_t kFolderEditControl = 507;

}  // namespace OrvaInstaller
