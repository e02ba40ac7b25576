// The installer program: argv becomes one Windows command line; the process
// exits with the low 8 bits of the run's code (the full code is in the log).
// The wizard, when shown, comes from the program's wizard module
// (wizard_module.h).

#include "app/command_line/argv_command_line.h"
#include "app/startup/process_start_up.h"
#include "app/startup/signal_cancellation.h"
#include "files/zip/module_zip.h"

int main(int argc, char** argv) {
  OrvaInstaller::CancelRunOnSignals();
  // The resource archive appended to the program: strings, catalogs, certificates.
  Files::InstallModuleZip();
  return OrvaInstaller::RunInstallerProcess(OrvaInstaller::CommandLineFromArgv(argc, argv)) & 0xFF;
}
