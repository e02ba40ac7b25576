#pragma once
// The device-flow registration through the whole wizard over the sample set
// of a fresh machine, against oidc-provider on 127.0.0.1:443 (below "/bc",
// the test CA trusted by the machine) in the test's own network: the user's
// confirmation is the test's approval at the provider, the agent's
// registration tool a stand-in placed where the installed agent has it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/files_holding.h"
#include "app/gui/orva_wizard_inputs.h"
#include "app/installer_options.h"
#include "app/gui/wizard_on_thread.h"
#include "app/log/log_directory.h"
#include "cloud/registration/authorization_server.h"
#include "core/i18n/ui_language.h"
#include "files/zip/module_zip.h"
#include "platform/files/drive_map.h"
#include "platform/machine/reboot.h"
#include "platform/security/cert_store.h"
#include "platform/window/window_system_connect.h"
#include "support/file_text.h"
#include "support/oidc_peer.h"
#include "support/pem_file.h"
#include "support/registration_tool_stand_in.h"
#include "support/sample_machine.h"
#include "support/scoped_environment.h"
#include "support/stand_in_server.h"

namespace OrvaInstaller {

inline constexpr wchar_t kAgentToolFolder[] = L"C:\\Program Files\\Quorbel\\RegisterAgentTool";

inline std::shared_ptr<OptionsProcessor> DeviceFlowRoadOptions(const std::wstring& extra = L"") {
  return SampleSetOptions(L"--registration=device-flow --reg-address=https://127.0.0.1" + extra);
}

// The user confirms the code, once the test has handed it over, at the
// first wait of the poll; no wait takes time.
class ApprovingPacer : public RegistrationRestApi::PollPacer {
 public:
  explicit ApprovingPacer(TestSupport::OidcPeer& peer) : peer_(peer) {}
  std::chrono::steady_clock::time_point Now() override { return {}; }
  bool WaitCancelled(Common::Event& cancel, std::chrono::milliseconds) override {
    std::unique_lock<std::mutex> lock(lock_);
    if (approveStatus_ == 0 && changed_.wait_for(lock, std::chrono::seconds(60), [this] { return !userCode_.empty(); })) {
      approveStatus_ = peer_.Approve(userCode_);
    }
    lock.unlock();
    return cancel.Wait(0);
  }
  void SetUserCode(const std::string& code) {
    std::lock_guard<std::mutex> guard(lock_);
    userCode_ = code;
    changed_.notify_all();
  }
  int ApproveStatus() {
    std::lock_guard<std::mutex> guard(lock_);
    return approveStatus_;
  }

 private:
  TestSupport::OidcPeer& peer_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::string userCode_;
  int approveStatus_ = 0;
};

class DeviceFlowRoads : public WizardOnThreadTest {
 protected:
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    ORVA_REQUIRE_PEER(TestSupport::EnterPrivateNetwork());
    ORVA_REQUIRE_PEER(peer_.Start({.tls = true,
                                   .port = 443,
                                   .mount = "/bc",
                                   .clientId = kDeviceFlowClientId,
                                   .scope = kDeviceFlowScope}));
    ASSERT_TRUE(TestSupport::TrustSamplesCa());
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", TestSupport::PemFileToDer(NetTest::TestCa::Get().CaPem()),
                                                std::nullopt));
    std::filesystem::create_directories(MachineHostPath(L"C:\\Logs"));
    SetLogDirectory(L"C:\\Logs");
    Platform::ConnectWindowSystem();
    tool_ = std::make_unique<TestSupport::RegistrationToolStandIn>(kAgentToolFolder);
  }
  void TearDown() override { Common::SetUILanguage("en"); }

  OrvaWizardInputs Inputs(const std::wstring& extra = L"") {
    OrvaWizardInputs inputs = CreateOrvaWizardInputs(DeviceFlowRoadOptions(extra));
    inputs.registrationPacer = pacer_;
    return inputs;
  }
  // Waits until the page holds a code and hands it to the user.
  bool WaitForCode(Shown& shown) {
    PageDeviceFlowRegistration* page = shown.wizard.GetRegistrationRoad().GetPage();
    if (!shown.driver.WaitUntil([&] { return page->IsVisible() && !page->GetAuthorization().userCode.empty(); })) {
      return false;
    }
    pacer_->SetUserCode(page->GetAuthorization().userCode);
    return true;
  }
  // No log, report or stored setting of the machine holds the token or the code.
  void ExpectNoSecretsStored(const std::string& userCode) {
    const std::string token = tool_->Arguments().size() > 7 ? tool_->Arguments()[7] : std::string();
    ASSERT_FALSE(token.empty());
    for (const std::string& secret : {token, userCode}) {
      EXPECT_EQ(TestSupport::FilesHolding(machine_.Machine().Root(), secret, tool_->HostFolder()), std::vector<std::string>{})
          << "a file holds a secret";
    }
  }

  TestSupport::SampleMachine machine_;
  TestSupport::ScopedEnvironment root_{"ORVA_MACHINE_ROOT", machine_.Machine().Root()};
  TestSupport::OidcPeer peer_;
  std::shared_ptr<ApprovingPacer> pacer_ = std::make_shared<ApprovingPacer>(peer_);
  std::unique_ptr<TestSupport::RegistrationToolStandIn> tool_;
};

}  // namespace OrvaInstaller
