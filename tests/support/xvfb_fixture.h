#pragma once

// An Xvfb server of a test suite's own: a display number Xvfb picks free
// itself (-displayfd), no TCP, a 24-bit screen of 1280 x 1024 at the DPI
// asked for. Started before the suite's first test and stopped after its last,
// or when the test program ends, however it ends (spawn.h); a missing Xvfb
// fails the tests (see peers.h).

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "support/peers.h"

namespace TestSupport {

class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() { Stop(); }

  PeerProblem Start(std::int32_t dpi);
  void Stop();
  // ":N" once started.
  const std::string& Display() const { return display_; }
  // The server's process; -1 when none runs.
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A suite of tests on one server at the DPI given.
template <std::int32_t Dpi = 96>
class XvfbSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new XvfbServer;
    problem_ = server_->Start(Dpi);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ORVA_REQUIRE_PEER(problem_); }
  static const std::string& Display() { return server_->Display(); }

 private:
  static inline XvfbServer* server_ = nullptr;
  static inline PeerProblem problem_;
};

}  // namespace TestSupport
