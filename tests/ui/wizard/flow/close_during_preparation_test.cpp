// A close while the preparation checks a proxy that takes the request and
// never answers (the check would wait ten seconds): QUIT ends the wizard
// within a second, its window and the wizard itself, and the check ends as
// cancelled, its connection closed. The wizard runs on a UI thread of its own
// in its modal loop, the test answering from the keyboard.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "installer/operations/checks/check_http_proxy_operation.h"
#include "support/log_capture.h"
#include "support/stalling_peer.h"
#include "support/time_bounds.h"
#include "support/wizard/dialog_watcher.h"
#include "support/wizard/flow_wizard.h"
#include "support/wizard/recording_executor.h"
#include "ui/wizard/support/settings_logic.h"
#include "ui/wizard/support/wizard_on_ui_thread.h"

namespace {
using namespace FlowTest;
using Clock = std::chrono::steady_clock;

// The local preparation checks the proxy of the settings, as the program's
// does, not critically.
class ProxyCheckingExecutor : public RecordingExecutor {
 public:
  using RecordingExecutor::RecordingExecutor;
  void PrepareInstallation(OperationCallback* callback, Consumer) override {
    steps.push_back("PrepareLocal");
    InstallerLogicExecutorBase::StartStep(callback,
                                          {std::make_shared<OrvaInstaller::CheckHttpProxyOperation>(Logic(), false)});
  }
};

TEST(CloseDuringPreparationTest, QuitWhileTheProxyCheckWaitsEndsTheWizardAtOnceAndTheCheckAsCancelled) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  TestSupport::StallingPeer proxy(TestSupport::StallingPeer::Stall::kSilent);
  ASSERT_NE(proxy.Port(), 0) << "no silent proxy";
  auto logic = std::make_shared<SettingsTest::SettingsLogic>(SettingsTest::MakeSettingsSpecification(L"C:\\Orva"));
  logic->Set(L"httpProxy", "settings.address", L"127.0.0.1:" + std::to_wstring(proxy.Port()));
  auto executor = std::make_shared<ProxyCheckingExecutor>(logic);
  TestSupport::LogCapture log;
  std::atomic<Clock::time_point> loopEnded{};
  WizardTest::WizardOnUiThread ui;
  ui.Start([&] { return std::make_unique<FlowWizard>(logic, executor, std::make_shared<FlowCommandLine>()); },
           [&](OrvaInstaller::WizardBase&) { loopEnded = Clock::now(); });

  ASSERT_TRUE(proxy.WaitForClients(1, std::chrono::seconds(30))) << "the preparation never asked the proxy";
  ASSERT_TRUE(Platform::PostMessageW(ui.Window(), Platform::Win32::WM_CLOSE, 0, 0));
  const Platform::HWND question = ui.watcher.Next();
  ASSERT_NE(question, nullptr) << "no exit question";
  const Clock::time_point quit = Clock::now();
  WizardTest::Answer(question, 0);  // QUIT
  ui.Join();
  const Clock::time_point gone = Clock::now();

  EXPECT_LT(loopEnded.load() - quit, TestSupport::Scaled(std::chrono::seconds(1))) << "the window waited for the check";
  EXPECT_LT(gone - quit, TestSupport::Scaled(std::chrono::seconds(1))) << "the wizard waited for the check";
  EXPECT_EQ(executor->steps.back(), "PrepareLocal");
  // The wizard waited for the stopped step before it went.
  EXPECT_NE(log.All().find("Operation 'CheckHttpProxyOperation' cancelled."), std::string::npos) << log.All();
  EXPECT_TRUE(proxy.WaitForClosed(1, std::chrono::seconds(30))) << "the check's connection stayed open";
}

}  // namespace
