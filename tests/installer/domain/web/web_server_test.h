/*
 * Shares one running nginx among the tests of a suite through static members, while each test gets
 * its own machine and target folder. The suite setup either leaves a started server or a stored
 * problem, and SetUp checks that problem before it touches the server. Source then builds a
 * download source on that server, and Host reads back what it wrote.
 */
#pragma once

// A test fixture with the download server of the web tests (one nginx per
// test suite), a fresh machine and a writable target folder in it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/strings/text_conversion.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/domain/web/web_installation_files.h"
#include "installer/domain/web/web_nginx.h"
#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"
#include "support/peers.h"

namespace WebTest {

// Retries without pausing.
inline std::shared_ptr<EnterpriseInstaller::UnattendedRetry> QuickRetry(std::uint32_t attempts) {
  return std::make_shared<EnterpriseInstaller::UnattendedRetry>(attempts, 1000, [](std::uint32_t) {});
}

// Test files use this class under aliases, and each alias forms a suite of its own, so the server
// is started and deleted once for each of them.
class WebServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    nginx_ = new WebNginx;
    problem_ = nginx_->Start();
    // The problem outlives the server object, so SetUp can still report why the server is absent.
    if (problem_) {
      delete nginx_;
      nginx_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete nginx_;
    nginx_ = nullptr;
  }
  void SetUp() override {
    ORVA_REQUIRE_PEER(problem_);
    // Skips the requests of the previous test, so that counts in this one start from zero.
    nginx_->TakeRequests(0);
    std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
    ASSERT_NE(root, nullptr);
    std::unique_ptr<i_dir> folder(root->OpenDir(Platform::HostPathToWindows(machine_.Folder()).c_str()));
    ASSERT_NE(folder, nullptr);
    // The target keeps the writable folder for the whole test, while the root and the folder it
    // was opened from are released when SetUp returns.
    target_.reset(folder->OpenWritable());
    ASSERT_NE(target_, nullptr);
  }

  std::shared_ptr<EnterpriseInstaller::WebInstallationFiles> Source(
      const std::string& base = "/", std::shared_ptr<EnterpriseInstaller::QueryRetry> retry = QuickRetry(10)) {
    // The base is appended directly to the server's address, so it has to begin with a slash.
    return std::make_shared<EnterpriseInstaller::WebInstallationFiles>(Common::Utf8ToWString(nginx_->HttpsUrl() + base),
                                                                       nginx_->CaPath(), std::move(retry));
  }
  std::string Host(const std::wstring& windowsPath) const {
    std::string host;
    EXPECT_TRUE(Platform::WindowsPathToHost(windowsPath, host));
    return NetTest::ReadFile(host);
  }

  static inline WebNginx* nginx_ = nullptr;
  static inline TestSupport::PeerProblem problem_;
  // Declared before the target, so that the target is destroyed first, while the machine still
  // exists.
  TestMachine machine_;
  std::unique_ptr<rio_dir> target_;
};

}  // namespace WebTest
