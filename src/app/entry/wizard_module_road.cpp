// The installer program's own definitions of the two places where the
// installer reaches its graphical side: the wizard comes from the wizard
// module (wizard_module.h), loaded on first use, and the window system is the
// module's, connected when the module loads. So a quiet run neither loads the
// module nor the drawing libraries it needs.

#include <memory>
#include <string>

#include "app/application/unavailable_gui_wizard.h"
#include "app/entry/wizard_module.h"
#include "app/gui/graphical_wizard.h"
#include "app/startup/process_start_up.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"
#include "platform/files/path_system.h"
#include "platform/loader/dynamic_library.h"
#include "platform/system/last_error.h"

namespace OrvaInstaller {
namespace {

struct LoadedWizardModule {
  WizardModuleEntry entry = nullptr;
  std::string failure;  // why there is no entry
};

LoadedWizardModule LoadWizardModule() {
  LoadedWizardModule loaded;
  wchar_t program[1024];
  const std::uint32_t length = Platform::GetModuleFileNameW(nullptr, program, std::size(program));
  std::wstring path(program, length < std::size(program) ? length : 0);
  // Beside the program; a name without a folder is never searched for.
  path.resize(path.find_last_of(L'\\') + 1);
  path += kWizardModuleFile;
  if (Platform::HMODULE module = Platform::LoadLibraryExW(path.c_str(), nullptr, 0)) {
    loaded.entry = reinterpret_cast<WizardModuleEntry>(Platform::GetProcAddress(module, kWizardModuleEntry));
  }
  if (loaded.entry == nullptr) {
    loaded.failure = Common::Format(std::string("the wizard module \"{0}\" cannot be loaded (error {1})"),
                                    Core::ConvertToUtf8(path), std::to_string(Platform::GetLastError()));
  }
  return loaded;
}

// Loaded once and kept for the life of the process: the wizards it made use
// its code.
const LoadedWizardModule& WizardModule() {
  static const LoadedWizardModule loaded = LoadWizardModule();
  return loaded;
}

}  // namespace

std::unique_ptr<GuiWizard> CreateGuiWizard(std::shared_ptr<OptionsProcessor> processor, DisplayOpener) {
  const LoadedWizardModule& module = WizardModule();
  if (module.entry == nullptr) {
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format(std::string("The wizard cannot be shown: {0}"), module.failure));
    return std::make_unique<UnavailableGuiWizard>(std::move(processor));
  }
  return std::unique_ptr<GuiWizard>(module.entry(processor));
}

void StartWindowSystem() noexcept {}

}  // namespace OrvaInstaller
