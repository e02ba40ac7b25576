// The wizard module's export (see wizard_module.h). The wizard is shown on
// $DISPLAY through the X11 presenter, and what it opens (links, the log
// folder, the help) goes to the desktop's opener. A display that goes away
// ends the run as a cancel does, with 0x6275A0.

#include "app/entry/wizard_module.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "app/application/app_errors.h"
#include "app/gui/desktop_opener.h"
#include "app/gui/graphical_wizard.h"
#include "app/startup/run_ending.h"
#include "core/i18n/catalog.h"
#include "platform/window/shell_open.h"
#include "platform/window/window_system_connect.h"
#include "platform/window/x11/presenter.h"
#include "ui/wizard/desktop/desktop_services.h"

namespace {

class X11Display : public OrvaInstaller::DisplaySession {
 public:
  explicit X11Display(std::unique_ptr<Platform::X11::Presenter> presenter)
      : presenter_(std::move(presenter)), previousOpener_(Platform::SetShellOpener(&opener_)) {}
  ~X11Display() override { Platform::SetShellOpener(previousOpener_); }

 private:
  std::unique_ptr<Platform::X11::Presenter> presenter_;
  OrvaInstaller::DesktopOpener opener_;
  Platform::ShellOpener* previousOpener_;
};

void EndRunForLostDisplay(const std::string& reason) {
  const Common::Error lost(COMMON_ERROR_LOCATION, OrvaInstaller::kNoDisplayCode,
                           Common::GetLocalizedString(Common::Msg::AppDisplayLost));
  OrvaInstaller::RunEnding::Instance().Request(lost, "The wizard cannot be shown any more, " + reason +
                                                         ": cancelling the run.");
}

std::unique_ptr<OrvaInstaller::DisplaySession> OpenX11Display(std::string& reason) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    reason = "DISPLAY is not set";
    return nullptr;
  }
  std::unique_ptr<Platform::X11::Presenter> presenter =
      Platform::X11::StartPresenter("", reason, &EndRunForLostDisplay);
  if (!presenter) return nullptr;
  return std::make_unique<X11Display>(std::move(presenter));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) OrvaInstaller::GuiWizard* OrvaSetupCreateWizard(
    const std::shared_ptr<OrvaInstaller::OptionsProcessor>& processor) {
  static std::once_flag started;
  std::call_once(started, [] {
    Platform::ConnectWindowSystem();
    OrvaInstaller::InstallDesktopServices();
  });
  return new OrvaInstaller::GraphicalWizard(processor, &OpenX11Display);
}

// The export's type is the one the program calls it by.
static_assert(std::is_same_v<decltype(&OrvaSetupCreateWizard), OrvaInstaller::WizardModuleEntry>);
