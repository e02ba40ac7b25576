/*
 * Checks that CheckConnection opens one connection through the installed factory, drops it again,
 * and returns the outcome as an error value. FakeClient puts a recording factory in place for its
 * lifetime, and FakeConnection counts its own destruction in a counter that belongs to the client.
 * A last test removes the factory altogether.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system/vsphere_connection_test.h"

namespace {

using VirtualWareRaw::VixConnection;

struct Call {
  std::string host;
  std::wstring user;
  std::wstring password;
  int timeout;
  int keepAlive;
};

class FakeConnection : public VixConnection {
 public:
  // Keeps a reference to the client's counter, so a connection must not outlive the FakeClient
  // that made it.
  explicit FakeConnection(int& destroyed) : destroyed_(destroyed) {}
  ~FakeConnection() override { ++destroyed_; }

 private:
  int& destroyed_;
};

// Installs a fake vSphere client for the test and restores the previous one.
class FakeClient {
 public:
  explicit FakeClient(std::uint32_t failureCode) : failureCode_(failureCode) {
    previous_ = VirtualWareRaw::SetVixConnectionFactory(
        [this](const std::string& host, const std::wstring& user, const std::wstring& password, int timeout,
               int keepAlive) -> std::unique_ptr<VixConnection> {
          // Recorded before the possible throw, so a refused log-in counts as a call too.
          calls.push_back({host, user, password, timeout, keepAlive});
          if (failureCode_ != 0) throw Common::Error(COMMON_ERROR_LOCATION, failureCode_, L"refused");
          return std::make_unique<FakeConnection>(destroyed);
        });
  }
  ~FakeClient() { VirtualWareRaw::SetVixConnectionFactory(previous_); }

  std::vector<Call> calls;
  int destroyed = 0;

 private:
  std::uint32_t failureCode_;
  VirtualWareRaw::VixConnectionFactory previous_;
};

TEST(VSphereConnectionCheck, OpensAndDropsOneConnection) {
  struct Case {
    const char* name;
    std::uint32_t failureCode;
    std::wstring host;
    std::string narrowHost;
  };
  const std::vector<Case> cases = {
      {"accepted", 0, L"esx.example.test", "esx.example.test"},
      {"log-in refused", 0x53012B, L"vc.example.test", "vc.example.test"},
      {"host in UTF-8", 0, L"h\u00f6st", "h\xc3\xb6st"},
  };
  for (const Case& c : cases) {
    FakeClient client(c.failureCode);
    // The factory's exception must come back as a returned error and not escape; code 0 means the
    // connection was accepted.
    const Common::Error error = VirtualWareRaw::CheckConnection(c.host, L"root", L"secret");
    EXPECT_EQ(error.GetCode(), c.failureCode) << c.name;
    if (c.failureCode != 0) {
      EXPECT_EQ(error.GetText(), L"refused") << c.name;
    }
    ASSERT_EQ(client.calls.size(), 1u) << c.name;
    EXPECT_EQ(client.calls[0].host, c.narrowHost) << c.name;
    EXPECT_EQ(client.calls[0].user, L"root") << c.name;
    EXPECT_EQ(client.calls[0].password, L"secret") << c.name;
    EXPECT_EQ(client.calls[0].timeout, 0) << c.name;
    EXPECT_EQ(client.calls[0].keepAlive, 0) << c.name;
    // A refused attempt throws before any connection exists, so nothing is destroyed; an accepted
    // one is destroyed once, before the client goes.
    EXPECT_EQ(client.destroyed, c.failureCode == 0 ? 1 : 0) << c.name;
  }
}

TEST(VSphereConnectionCheck, WithoutAClientReportsTheVSphereLayerError) {
  const auto previous = VirtualWareRaw::SetVixConnectionFactory(nullptr);
  const Common::Error error = VirtualWareRaw::CheckConnection(L"esx.example.test", L"root", L"secret");
  // Put back before the checks, so later tests find the earlier factory whatever the outcome here.
  VirtualWareRaw::SetVixConnectionFactory(previous);
  EXPECT_EQ(error.GetCode(), 0x530062u);
  EXPECT_EQ(error.GetText(), L"The vSphere client is not available.");
}

}  // namespace
