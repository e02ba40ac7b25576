/*
 * Writes the options one after another into a single text, running their generators as it goes; an
 * empty generator counts as empty text.
 */
#include "app/command_line/help_text.h"

#include "core/strings/format.h"

namespace OrvaInstaller {
namespace {

std::wstring Generate(const TextGenerator& generator) { return generator ? generator() : std::wstring(); }

}  // namespace

std::wstring BuildHelpText(const std::vector<OptionDescriptor>& options) {
  std::wstring text;
  std::string previousGroup;
  for (const OptionDescriptor& option : options) {
    // Compares only with the option before, so the list must come grouped; a key that returns
    // later gets its heading again.
    if (option.groupKey != previousGroup) {
      text += Common::Format(L"\n        ---{0}---\n", Generate(option.groupDescription));
    }
    text += Common::Format(L"\n--{0}", option.name);
    const std::wstring value = Generate(option.valueDescription);
    if (!value.empty()) text += Common::Format(L"={0}", value);
    text += Common::Format(L"\n  {0}\n", Generate(option.description));
    previousGroup = option.groupKey;
  }
  return text;
}

}  // namespace OrvaInstaller
