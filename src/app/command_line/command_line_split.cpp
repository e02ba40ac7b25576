#include "app/command_line/command_line_split.h"

#include "core/error/error.h"
#include "core/strings/command_line_tokenizer.h"

namespace OrvaInstaller {

std::vector<std::wstring> SplitProgramCommandLine(const std::wstring& commandLine) {
  try {
    return Common::SplitCommandLine(commandLine, Common::kCommandLineWindowsMode);
  } catch (const Common::Error& error) {
    // The core tokenizer refuses an open quote; Windows closes it at the end.
    try {
      return Common::SplitCommandLine(commandLine + L"\"", Common::kCommandLineWindowsMode);
    } catch (const Common::Error&) {
      throw error;
    }
  }
}

}  // namespace OrvaInstaller
