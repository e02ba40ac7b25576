#pragma once
// What every wizard road test shares: the wizard made, shown and driven on a
// thread of its own, failing at once on a dialog nobody answers, and the
// host path of a path of the emulated machine.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "app/gui/orva_wizard_inputs.h"
#include "app/gui/unexpected_dialogs.h"
#include "app/gui/wizard_driver.h"
#include "platform/files/drive_map.h"
#include "platform/window/window.h"

namespace OrvaInstaller {

inline std::string MachineHostPath(const std::wstring& windowsPath) {
  std::string host;
  EXPECT_TRUE(Platform::WindowsPathToHost(windowsPath, host));
  return host;
}

class WizardOnThreadTest : public ::testing::Test {
 protected:
  // Each wizard runs on a thread of its own, as on the program's main
  // thread, which has touched the machine before nothing else.
  static void OnUiThread(const std::function<void()>& body) { std::thread(body).join(); }

  // The wizard made and shown on this thread, driven by `driver`; a dialog
  // shown while no watcher of the test answers dialogs fails the test.
  struct Shown {
    explicit Shown(OrvaWizardInputs inputs) : wizard(std::move(inputs)), window(wizard.Create(nullptr)) {
      Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
    }
    OrvaWizard wizard;
    Platform::HWND window;
    PagesTest::WizardDriver driver{wizard, window};
    UnexpectedDialogGuard unexpectedDialogs{window};
  };
};

}  // namespace OrvaInstaller
