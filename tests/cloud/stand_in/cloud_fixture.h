#pragma once

// Tests that talk to a stand-in service on 127.0.0.1:443 in the process's
// own network namespace, with the test CA's certificate.

#include <gtest/gtest.h>

#include <string>

#include "core/error/error.h"
#include "support/peer_fixture.h"
#include "support/stand_in_server.h"
#include "support/error_code.h"

namespace CloudTest {

using TestSupport::EnterPrivateNetwork;
using TestSupport::Handler;
using TestSupport::Received;
using TestSupport::Reply;
using TestSupport::StandInServer;

class HttpsServiceTest : public ::testing::Test {
 protected:
  // Why the service could not be started; the caller ends the test with
  // ORVA_REQUIRE_PEER(StartService(...)).
  [[nodiscard]] TestSupport::PeerProblem StartService(Handler handler, bool tls = true, std::uint16_t port = 443) {
    if (TestSupport::PeerProblem problem = EnterPrivateNetwork()) return problem;
    return server_.Start(std::move(handler), tls, port);
  }
  std::string CaBundle() const { return NetTest::TestCa::Get().CaPem(); }

  StandInServer server_;
};

inline std::uint64_t NumberParam(const Common::Error& error, const char* name) {
  return error.GetNode()->type->GetNumberParam(error.GetNode(), name);
}
inline std::string TextParam(const Common::Error& error, const char* name) {
  const char* text = error.GetNode()->type->GetTextParamA(error.GetNode(), name);
  return text != nullptr ? text : "";
}

using TestSupport::ErrorOf;

}  // namespace CloudTest
