/*
 * Widens the argv entries one by one and joins them into a single quoted line.
 */
#include "app/command_line/argv_command_line.h"

#include <vector>

#include "core/strings/command_line_quoting.h"
#include "core/strings/text_conversion.h"

namespace OrvaInstaller {

std::wstring CommandLineFromArgv(int argc, const char* const* argv) {
  std::vector<std::wstring> arguments;
  // With argc 0 or 1 the list stays empty.
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(Common::Utf8ToWString(argv[i]));
  }
  return Common::JoinCommandLine(arguments);
}

}  // namespace OrvaInstaller
