// A peer that cannot be had ends its test where the start failed: the rest
// of the test never runs, whether the start is in SetUp or in the body, and
// ORVA_ALLOW_MISSING_PEERS=1 turns the failure into a skip (support/peers.h).
// The tests run this program again on one of the disabled tests below and
// read what it printed.

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <string>

#include "support/peer_fixture.h"
#include "support/spawn.h"

namespace {

// What a test prints when it goes on past its peer's start.
constexpr char kWentOn[] = "went on without its peer";

// A peer whose program does not exist.
class MissingPeer : public NetTest::Peer {
 public:
  NetTest::PeerProblem Start() {
    return Launch("missing-peer", {"orva-no-such-peer-program"}, NetTest::FreePort());
  }
};

// A peer whose program ends before it listens.
class ExitingPeer : public NetTest::Peer {
 public:
  NetTest::PeerProblem Start() { return Launch("exiting-peer", {"false"}, NetTest::FreePort()); }
};

class PeerStartedInSetUp : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(peer_.Start()); }

  MissingPeer peer_;
};

TEST_F(PeerStartedInSetUp, DISABLED_MissingProgram) { std::cout << kWentOn << std::endl; }

TEST(PeerStartedInTheBody, DISABLED_MissingProgram) {
  MissingPeer peer;
  ORVA_REQUIRE_PEER(peer.Start());
  std::cout << kWentOn << std::endl;
}

TEST(PeerStartedInTheBody, DISABLED_ProgramEndsBeforeListening) {
  ExitingPeer peer;
  ORVA_REQUIRE_PEER(peer.Start());
  std::cout << kWentOn << std::endl;
}

struct ChildCase {
  const char* name;
  const char* test;    // the disabled test the child runs
  const char* peer;    // what the child says: "peer <peer> unavailable: ... <reason> ..."
  const char* reason;
  friend void PrintTo(const ChildCase& c, std::ostream* out) { *out << c.name; }
};

class FailedPeerStart : public ::testing::TestWithParam<ChildCase> {
 protected:
  // This program on the case's test alone; allowMissing is the value of
  // ORVA_ALLOW_MISSING_PEERS in the child.
  static TestSupport::ProgramResult RunChild(const char* allowMissing) {
    TestSupport::SpawnOptions options;
    options.environment = {std::string("ORVA_ALLOW_MISSING_PEERS=") + allowMissing};
    return TestSupport::RunProgram({"/proc/self/exe", std::string("--gtest_filter=") + GetParam().test,
                                    "--gtest_also_run_disabled_tests"},
                                   options);
  }
};

TEST_P(FailedPeerStart, FailsTheTestAndEndsIt) {
  const TestSupport::ProgramResult child = RunChild("0");
  EXPECT_EQ(1, child.exitCode) << child.output << child.errors;
  EXPECT_NE(std::string::npos, child.output.find(std::string("peer ") + GetParam().peer + " unavailable: "))
      << child.output;
  EXPECT_NE(std::string::npos, child.output.find(GetParam().reason)) << child.output;
  EXPECT_NE(std::string::npos, child.output.find(std::string("[  FAILED  ] ") + GetParam().test)) << child.output;
  EXPECT_EQ(std::string::npos, child.output.find(kWentOn)) << child.output;
}

TEST_P(FailedPeerStart, SkipsTheTestAndEndsItWhenMissingPeersAreAllowed) {
  const TestSupport::ProgramResult child = RunChild("1");
  EXPECT_EQ(0, child.exitCode) << child.output << child.errors;
  EXPECT_NE(std::string::npos, child.output.find(std::string("peer ") + GetParam().peer + " unavailable: "))
      << child.output;
  EXPECT_NE(std::string::npos, child.output.find(GetParam().reason)) << child.output;
  EXPECT_NE(std::string::npos, child.output.find("(skipped: ORVA_ALLOW_MISSING_PEERS=1)")) << child.output;
  EXPECT_NE(std::string::npos, child.output.find(std::string("[  SKIPPED ] ") + GetParam().test)) << child.output;
  EXPECT_EQ(std::string::npos, child.output.find(kWentOn)) << child.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedPeerStart,
    ::testing::Values(ChildCase{"StartInSetUp", "PeerStartedInSetUp.DISABLED_MissingProgram", "missing-peer",
                                "program not found on PATH"},
                      ChildCase{"StartInTheBody", "PeerStartedInTheBody.DISABLED_MissingProgram", "missing-peer",
                                "program not found on PATH"},
                      ChildCase{"ProgramEndsBeforeListening",
                                "PeerStartedInTheBody.DISABLED_ProgramEndsBeforeListening", "exiting-peer",
                                "false exited before listening on port"}),
    [](const ::testing::TestParamInfo<ChildCase>& info) { return std::string(info.param.name); });

}  // namespace
