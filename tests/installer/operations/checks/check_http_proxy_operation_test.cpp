/*
 * Runs the proxy check against a specification whose proxy address the test sets, and observes it
 * through three outlets: the error code it raises, the check error kept in the proxy settings, and
 * the log. No real proxy is needed, as the failing case points at a loopback port that was just
 * released. The logic object is shared by all runs within a test, so a check error stored by one
 * run is still there in the next.
 */
#include "installer/operations/checks/check_http_proxy_operation.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/framework/connection/connection_check.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation_handler.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "installer/operations/operations_test_support.h"
#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"
#include "support/peers.h"
#include "support/sample_set.h"

namespace OperationsTest {
namespace {

namespace EI = EnterpriseInstaller;

// A loopback port nothing listens on: bound once, then released.
int ClosedLoopbackPort() {
  // The zeroed address has port 0, which asks the system to pick a free port; getsockname then
  // reads back which one it chose. A result of 0 means the setup failed, so callers must reject
  // it.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return 0;
  ::close(fd);
  return ntohs(address.sin_port);
}

class CheckHttpProxyTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    logic_ = std::make_shared<OrvaInstaller::InstallerLogic>();
    logic_->Initialize(std::make_shared<EI::DirectoryInstallationFiles>(
                           Platform::HostPathToWindows(TestSupport::SamplesFile(""))),
                       nullptr);
    logic_->SetUpLocalServices();
  }
  void SetAddress(const std::wstring& address) {
    logic_->GetSpecification()->Get(L"httpProxy")->SetProperty("settings.address", address);
  }
  // Returns the code of the raised error, or 0 when the operation completes. Each call makes a new
  // operation, so only logic_ carries state from one run to the next.
  std::uint32_t Run(bool critical) {
    EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
    try {
      OrvaInstaller::CheckHttpProxyOperation(logic_, critical).Execute(handler);
    } catch (const Common::Error& error) {
      return error.GetCode();
    }
    return 0;
  }

  TestMachine machine_;
  // Stays null if SetUp ends before the assignment, so each test checks it first. Declared after
  // machine_, it is destroyed before the machine it works on.
  std::shared_ptr<OrvaInstaller::InstallerLogic> logic_;
};

TEST_F(CheckHttpProxyTest, WithoutAProxyTheCheckIsSkipped) {
  if (!logic_) return;
  SetAddress(L"");
  EXPECT_EQ(Run(true), 0u);
  // An empty address still gets the default port in the log, giving ':80', and the check is
  // skipped even though it is critical.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"HTTP proxy: ':80'.", "Skipped."}));
}

TEST_F(CheckHttpProxyTest, AnUnreachableProxyFailsACriticalCheckAndIsKeptByANonCriticalOne) {
  if (!logic_) return;
  const int port = ClosedLoopbackPort();
  ASSERT_NE(port, 0);
  SetAddress(L"127.0.0.1:" + std::to_wstring(port));
  // The critical run has to come first: it raises the error and stores nothing, which could no
  // longer be shown once the non-critical run has stored its own.
  EXPECT_EQ(Run(true), EI::kProxyUnreachable);
  EXPECT_FALSE(logic_->GetHttpProxySettings()->GetCheckError().IsSet());

  EXPECT_EQ(Run(false), 0u);
  EXPECT_EQ(logic_->GetHttpProxySettings()->GetCheckError().GetCode(), EI::kProxyUnreachable);
  // Both runs have logged by now, so only the first two lines, which belong to the critical run,
  // are compared.
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "HTTP proxy: '127.0.0.1:" + std::to_string(port) + "'.");
  EXPECT_EQ(lines[1], "Checking connection to 'cloud.quorbel.com:80'...");

  SetAddress(L"");  // a later successful check keeps the earlier error
  EXPECT_EQ(Run(false), 0u);
  EXPECT_EQ(logic_->GetHttpProxySettings()->GetCheckError().GetCode(), EI::kProxyUnreachable);
}

}  // namespace
}  // namespace OperationsTest
