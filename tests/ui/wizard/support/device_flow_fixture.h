#pragma once
// The device-flow page on a fresh machine with the stand-in registration
// tool, its dialogs answered by a script and recorded, its polls and tool
// pauses on a virtual clock, against an authorisation server on
// 127.0.0.1:443 (HTTPS, the test CA) in the test's own network.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/window_system_connect.h"
#include "support/log_capture.h"
#include "support/machine_fixture.h"
#include "support/message_pump.h"
#include "support/peer_fixture.h"
#include "support/registration_tool_stand_in.h"
#include "support/stand_in_server.h"
#include "ui/wizard/device_flow/device_flow_page.h"
#include "ui/wizard/support/gated_page_host.h"

namespace DeviceFlowTest {

inline constexpr wchar_t kTargetDir[] = L"C:\\Program Files\\Tarnwell";
inline constexpr wchar_t kToolFolder[] = L"C:\\Program Files\\Tarnwell\\RegisterAgentTool";

// Waits nothing: each wait moves the virtual time on by its length.
class VirtualPacer : public RegistrationRestApi::PollPacer {
 public:
  std::chrono::steady_clock::time_point Now() override {
    std::lock_guard<std::mutex> guard(lock_);
    return now_;
  }
  bool WaitCancelled(Common::Event& cancel, std::chrono::milliseconds time) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      now_ += time;
      waits_.push_back(time);
    }
    if (onWait) onWait();
    // Held: the batch waits until the page cancels it.
    return cancel.Wait(holdWaits ? 0xFFFFFFFFu : 0);
  }
  std::vector<std::chrono::milliseconds> Waits() {
    std::lock_guard<std::mutex> guard(lock_);
    return waits_;
  }
  // Called on the batch's thread at each wait.
  std::function<void()> onWait;
  bool holdWaits = false;

 private:
  std::mutex lock_;
  std::chrono::steady_clock::time_point now_{};
  std::vector<std::chrono::milliseconds> waits_;
};

struct ShownDialog {
  std::string kind;  // "retry", "message" or "info"
  std::wstring title, text;
};

// Answers the retry dialogs from a list (then Skip), records every dialog.
class ScriptedDialogs : public OrvaInstaller::DeviceFlowDialogs {
 public:
  bool AskRetry(const std::wstring& title, const std::wstring& text) override {
    shown.push_back({"retry", title, text});
    if (retries.empty()) return false;
    const bool retry = retries.front();
    retries.pop_front();
    return retry;
  }
  void ShowMessage(const std::wstring& title, const std::wstring& text) override {
    shown.push_back({"message", title, text});
  }
  void ShowRegistrationInfo(const RegistrationRestApi::DeviceAuthorizationData& data, std::int64_t) override {
    shown.push_back({"info", L"", std::wstring(data.userCode.begin(), data.userCode.end())});
  }
  std::deque<bool> retries;
  std::vector<ShownDialog> shown;
};

class DeviceFlowPageTest : public ::testing::Test {
 protected:
  // The batches relay their ends through windows.
  DeviceFlowPageTest() { Platform::ConnectWindowSystem(); }
  // The page under a host of the page area's size, hidden until Open.
  void MakePage(const std::function<Vesk::TlsOptions()>& tls = {}) {
    OrvaInstaller::DeviceFlowPageInputs inputs;
    inputs.dcAddress = [] { return std::string("https://127.0.0.1/"); };
    inputs.targetDir = [] { return std::wstring(kTargetDir); };
    inputs.tls = tls ? tls : [] {
      Vesk::TlsOptions options;
      options.caBundlePath = NetTest::TestCa::Get().CaPem();
      return options;
    };
    inputs.dialogs = &dialogs_;
    inputs.pacer = pacer_;
    page_ = new OrvaInstaller::PageDeviceFlowRegistration(&host_, std::move(inputs));
    page_->Hide();
    host_.Present(512, 512);
  }
  // Shows the page and waits until it tells the wizard how it ended.
  void OpenAndWaitForTheEnd() {
    page_->Show();
    WaitForTheEnd();
  }
  void WaitForTheEnd() {
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !host_.commands.empty(); })) << "the page sent no command";
  }
  // Shows the page and waits until its code request has ended.
  void OpenAndWaitForTheCode() {
    page_->Show();
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !page_->IsRequestingCode(); })) << "no code came";
  }

  TestMachine machine_;
  TestSupport::RegistrationToolStandIn tool_{kToolFolder};
  // The page's outcomes wait while the test says a dialog is open over it.
  PagesTest::GatedPageHost host_;
  ScriptedDialogs dialogs_;
  std::shared_ptr<VirtualPacer> pacer_ = std::make_shared<VirtualPacer>();
  OrvaInstaller::PageDeviceFlowRegistration* page_ = nullptr;
};

}  // namespace DeviceFlowTest
