#pragma once

// A TlvClient connected to the stand-in agent service, on a fake clock.

#include <memory>

#include "agent/client/tlv_client.h"
#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/agent_service.h"
#include "agent/stand_in/fake_retry_clock.h"
#include "agent/stand_in/pipe_stand_in.h"

namespace AgentTest {

class ClientFixture {
 public:
  ClientFixture();
  // A new client (the service found through its location file).
  std::unique_ptr<Tlv::TlvClient> MakeClient();

  AgentHome home;
  AgentService service;
  std::shared_ptr<FakeRetryClock> clock = std::make_shared<FakeRetryClock>();
  LogCapture log;
  FakeWaits waits;
};

// The rc of the TlvErrorException the call raises; 0 when it returns.
template <typename Call>
int RcOf(Call call) {
  try {
    call();
    return 0;
  } catch (const Tlv::TlvErrorException& error) {
    return error.Rc();
  }
}

}  // namespace AgentTest
