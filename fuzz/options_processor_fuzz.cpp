// Parses outside text (UTF-8) as the program's command line with the built-in
// options and a secret one, and masks it for the log. Only Common::Error may
// leave the processor; the masked line must split again.

#include "app/command_line/builtin_options.h"
#include "app/command_line/command_line_split.h"
#include "app/command_line/options_processor.h"
#include "app/command_line/secret_options.h"
#include "core/error/error.h"
#include "platform/machine/machine_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

class SecretProvider : public OrvaInstaller::OptionsProvider {
 public:
  void GetOptions(std::vector<OrvaInstaller::OptionDescriptor>& options) override {
    OrvaInstaller::OptionDescriptor option;
    option.name = "db-password";
    option.takesValue = 1;
    options.push_back(option);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::wstring text = Platform::Utf8ToUtf16Units(std::string_view(reinterpret_cast<const char*>(data), size));
  text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
  auto processor = OrvaInstaller::CreateOptionsProcessor(text);
  try {
    processor->Add(std::make_shared<OrvaInstaller::InstallerOptionsProvider>());
    processor->Add(std::make_shared<SecretProvider>());
    if (processor->HasOption("log-dir")) (void)processor->GetOption("log-dir");
    (void)processor->GetHelpText();
  } catch (const Common::Error&) {
  }
  try {
    (void)OrvaInstaller::SplitProgramCommandLine(OrvaInstaller::MaskSecretCommandLine(text, OrvaInstaller::NamesOf(processor->GetOptions())));
  } catch (const Common::Error&) {
    std::abort();
  }
  return 0;
}
