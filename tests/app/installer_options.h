#pragma once
// The command line as the program reads it, with the installer's own
// options; and the one over the sample set's installation files (C:\Setup)
// with the arguments given.

#include <memory>
#include <string>

#include "app/command_line/builtin_options.h"
#include "support/sample_machine.h"

namespace OrvaInstaller {

inline std::shared_ptr<OptionsProcessor> InstallerOptions(const std::wstring& commandLine) {
  auto processor = CreateOptionsProcessor(commandLine);
  processor->Add(std::make_shared<InstallerOptionsProvider>());
  return processor;
}

inline std::shared_ptr<OptionsProcessor> SampleSetOptions(const std::wstring& arguments = L"") {
  return InstallerOptions(std::wstring(L"--installation-files=") + TestSupport::kSampleSetupFolder +
                          (arguments.empty() ? L"" : L" " + arguments));
}

}  // namespace OrvaInstaller
