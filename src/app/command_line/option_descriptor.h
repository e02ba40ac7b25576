#pragma once

// One declared command-line option and the source of such declarations.

#include <functional>
#include <string>
#include <vector>

namespace OrvaInstaller {

// Help texts are generated when asked for, so they follow the UI language of
// that moment.
using TextGenerator = std::function<std::wstring()>;

struct OptionDescriptor {
  std::string name;  // as written after "--"
  TextGenerator description;
  int takesValue = 0;  // non-zero: "--name=value" or "--name value"; zero: a switch
  TextGenerator valueDescription;  // "<path>"; empty text: no value shown
  std::string groupKey;
  TextGenerator groupDescription;
  std::string settingsKey;  // "unit.property" the value is applied to; empty: never applied
  std::string checkName;    // the check that verifies the option; empty: none
  bool hidden = false;      // left out of the wizard's help page
};

class OptionsProvider {
 public:
  OptionsProvider() = default;
  OptionsProvider(const OptionsProvider&) = delete;
  OptionsProvider& operator=(const OptionsProvider&) = delete;
  virtual ~OptionsProvider() = default;

  // Adds this provider's descriptors to `options`.
  virtual void GetOptions(std::vector<OptionDescriptor>& options) = 0;
};

}  // namespace OrvaInstaller
