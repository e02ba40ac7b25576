// The installer program: argv becomes one Windows command line; the process
// exits with the low 8 bits of the run's code (the full code is in the log).
// The wizard is shown on $DISPLAY through the X11 presenter, and what it
// opens (links, the log folder, the help) goes to the desktop's opener.

#include <cstdlib>
#include <memory>
#include <string>

#include "app/command_line/argv_command_line.h"
#include "app/gui/desktop_opener.h"
#include "app/startup/process_start_up.h"
#include "app/startup/signal_cancellation.h"
#include "files/zip/module_zip.h"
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

std::unique_ptr<OrvaInstaller::DisplaySession> OpenX11Display(std::string& reason) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    reason = "DISPLAY is not set";
    return nullptr;
  }
  std::unique_ptr<Platform::X11::Presenter> presenter = Platform::X11::StartPresenter("", reason);
  if (!presenter) return nullptr;
  return std::make_unique<X11Display>(std::move(presenter));
}

}  // namespace

int main(int argc, char** argv) {
  OrvaInstaller::CancelRunOnSignals();
  // The resource archive appended to the program: strings, catalogs, certificates.
  Files::InstallModuleZip();
  OrvaInstaller::InstallDesktopServices();
  return OrvaInstaller::RunInstallerProcess(OrvaInstaller::CommandLineFromArgv(argc, argv), &OpenX11Display) & 0xFF;
}
