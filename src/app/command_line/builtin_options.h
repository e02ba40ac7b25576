#pragma once

// The options built into the program; all others come from the settings
// schema of the installation files.

#include <vector>

#include "app/command_line/option_descriptor.h"

namespace OrvaInstaller {

// The four options every start understands: help, quiet, log-dir, language.
class BootstrapperOptionsProvider : public OptionsProvider {
 public:
  // Replaces the content of `options` with the four descriptors.
  void GetOptions(std::vector<OptionDescriptor>& options) override;
};

// The bootstrapper's options, then the eight of the installer.
class InstallerOptionsProvider : public BootstrapperOptionsProvider {
 public:
  void GetOptions(std::vector<OptionDescriptor>& options) override;
};

// The description of "language": one line per language of the resource
// archive, each naming the language in its own catalog.
std::wstring LanguageOptionDescription();

}  // namespace OrvaInstaller
