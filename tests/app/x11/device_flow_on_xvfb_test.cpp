// The built orva-setup registering the agent by device flow after a new
// installation, as a person does it on an Xvfb display: "Register the
// machine" opens the browser (a stand-in for the desktop's opener that hands
// the address to the test), the test confirms the code at oidc-provider on
// 127.0.0.1:443 in the test's own network, and the installed agent's
// registration tool (a stand-in) receives the token.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/files_holding.h"
#include "app/x11/wizard_in_private_network.h"
#include "cloud/registration/authorization_server.h"
#include "support/oidc_peer.h"
#include "support/peer_fixture.h"
#include "support/pem_file.h"
#include "support/registration_tool_stand_in.h"

namespace {

using namespace WizardOnXvfb;

constexpr wchar_t kAgentToolFolder[] = L"C:\\Program Files\\Quorbel\\RegisterAgentTool";
// The page's picture and "Almost done...".
constexpr PageLook kDeviceFlowPage{"page-device-flow", 60, 180};
// Low in the button, which the gallery and the program both draw at 304 to
// 351: below where it sat (285 to 332) when the page measured its text block
// before giving it a width, so a click misses if that comes back.
constexpr Point kRegisterMachineButton{kPageLeft + 256, 342};
// Below the button: "Connecting..." while the code is asked for, then the
// "Show registration info" link, when the button takes clicks.
constexpr std::int32_t kBelowButtonTop = 360;
constexpr std::int32_t kBelowButtonBottom = 420;

// The first line written into the pipe before the bound; empty when none was.
std::string ReadLineFromPipe(int pipe, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  std::string text;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{pipe, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
    char buffer[512];
    const ssize_t got = ::read(pipe, buffer, sizeof buffer);
    if (got <= 0) return {};
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}

// The value of the address's query parameter; empty when it has none.
std::string QueryValue(const std::string& address, const std::string& name) {
  const std::size_t query = address.find('?');
  if (query == std::string::npos) return {};
  for (std::size_t at = query + 1; at < address.size();) {
    std::size_t end = address.find('&', at);
    if (end == std::string::npos) end = address.size();
    const std::string pair = address.substr(at, end - at);
    if (pair.starts_with(name + "=")) return pair.substr(name.size() + 1);
    at = end + 1;
  }
  return {};
}

class DeviceFlowOnXvfb : public WizardInPrivateNetworkOnXvfb {
 protected:
  void SetUp() override {
    WizardInPrivateNetworkOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ORVA_REQUIRE_PEER(peer_.Start({.tls = true,
                                   .port = 443,
                                   .mount = "/bc",
                                   .clientId = OrvaInstaller::kDeviceFlowClientId,
                                   .scope = OrvaInstaller::kDeviceFlowScope}));
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", TestSupport::PemFileToDer(NetTest::TestCa::Get().CaPem()),
                                                std::nullopt));
    tool_ = std::make_unique<TestSupport::RegistrationToolStandIn>(kAgentToolFolder);
    MakeBrowser();
  }
  void TearDown() override {
    WizardInPrivateNetworkOnXvfb::TearDown();
    if (browserPipe_ >= 0) ::close(browserPipe_);
  }

  // The desktop's opener, first on the program's PATH: it writes the address
  // it was given into a pipe the test reads, and keeps it nowhere else.
  void MakeBrowser() {
    const std::string bin = folder_.Path("browser");
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    const std::string pipe = folder_.Path("opened");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TestSupport::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" + pipe + "\"\n");
    ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    onDisplay_.environment.push_back("PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"));
    // Open now, so the opener's write never waits for a reader.
    browserPipe_ = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(browserPipe_, 0);
  }

  TestSupport::OidcPeer peer_;
  std::unique_ptr<TestSupport::RegistrationToolStandIn> tool_;
  int browserPipe_ = -1;
};

TEST_F(DeviceFlowOnXvfb, TheCodeConfirmedInTheBrowserRegistersTheNewlyInstalledAgent) {
  const std::uint32_t window =
      StartWizard({"--registration=device-flow", "--reg-address=https://127.0.0.1"});
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();
  Click(window, kInstallButton);
  ASSERT_TRUE(WaitForPage(window, kDeviceFlowPage)) << Log();
  // The page has its code, and the button is live.
  ASSERT_TRUE(WaitForLink(window, kBelowButtonTop, kBelowButtonBottom)) << Log();

  Click(window, kRegisterMachineButton);
  const std::string opened = ReadLineFromPipe(browserPipe_, kPageBound);
  ASSERT_TRUE(opened.starts_with("https://127.0.0.1/bc/")) << "the browser was given '" << opened << "'\n" << Log();
  const std::string userCode = QueryValue(opened, "user_code");
  ASSERT_FALSE(userCode.empty()) << opened;
  ASSERT_EQ(peer_.Approve(userCode), 200);

  ASSERT_TRUE(WaitForPage(window, kCompletedPage)) << Log();
  Click(window, kCloseButton);
  EXPECT_EQ(WaitEnd(), 0) << Log();

  ASSERT_EQ(tool_->Runs(), 1);
  const std::vector<std::string> arguments = tool_->Arguments();
  ASSERT_EQ(arguments.size(), 9u);
  const std::string token = arguments[7];
  EXPECT_FALSE(token.empty());
  EXPECT_EQ(arguments, (std::vector<std::string>{"-t", "cloud", "-o", "register", "-a", "https://127.0.0.1",
                                                  "--token", token, "--raw"}));
  EXPECT_EQ(tool_->WorkingFolder(), tool_->HostFolder());
  for (const std::string& secret : {token, userCode}) {
    EXPECT_EQ(TestSupport::FilesHolding(LogFolder(), secret), std::vector<std::string>{}) << "a log holds a secret";
    EXPECT_EQ(TestSupport::FilesHolding(machine_.Root(), secret, tool_->HostFolder()), std::vector<std::string>{})
        << "a file of the machine holds a secret";
  }
}

}  // namespace
