#pragma once
// The product's wizard roads over the sample set of a fresh machine: the real
// executor's steps on their workers, the wizard on a thread of the test,
// driven by clicks, Enter and answered dialogs through the automation helper.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/gui/orva_wizard_inputs.h"
#include "app/gui/wizard_on_thread.h"
#include "app/installer_options.h"
#include "app/log/log_directory.h"
#include "core/i18n/ui_language.h"
#include "files/zip/module_zip.h"
#include "platform/files/drive_map.h"
#include "platform/msi/msi_install.h"
#include "platform/window/window_system_connect.h"
#include "support/sample_machine.h"
#include "support/scoped_environment.h"

namespace OrvaInstaller {

inline constexpr const wchar_t* kSampleProductCodes[] = {L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}",
                                                         L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4B01}",
                                                         L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4C01}"};

inline std::shared_ptr<OptionsProcessor> WizardRoadOptions() {
  // "cloud.test" resolves nowhere: registration by token asks no server.
  return SampleSetOptions(L"--reg-token=T --reg-address=https://cloud.test");
}

inline int InstalledSampleProducts() {
  int installed = 0;
  std::thread([&] {
    for (const wchar_t* code : kSampleProductCodes) {
      if (Platform::MsiQueryProductState(code) == Platform::Win32::INSTALLSTATE_DEFAULT) ++installed;
    }
  }).join();
  return installed;
}

class WizardRoads : public WizardOnThreadTest {
 protected:
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    ASSERT_TRUE(TestSupport::TrustSamplesCa());
    std::filesystem::create_directories(MachineHostPath(L"C:\\Logs"));
    SetLogDirectory(L"C:\\Logs");
    Platform::ConnectWindowSystem();
  }
  void TearDown() override { Common::SetUILanguage("en"); }

  // A new installation from the Install page, to the completed page.
  static void InstallThroughTheWizard() {
    OnUiThread([] {
      Shown first(CreateOrvaWizardInputs(WizardRoadOptions()));
      ASSERT_TRUE(first.driver.WaitForPage(first.wizard.GetInstallPage())) << first.driver.Describe();
      first.driver.ClickCommand(kInstallCommand);
      ASSERT_TRUE(first.driver.WaitForPage(first.wizard.GetCompleted())) << first.driver.Describe();
    });
  }

  TestSupport::SampleMachine machine_;
  // The prerequisite is a program of its own and finds the machine this way.
  TestSupport::ScopedEnvironment root_{"ORVA_MACHINE_ROOT", machine_.Machine().Root()};
};

}  // namespace OrvaInstaller
