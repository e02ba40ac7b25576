#pragma once

// A direct client in a fresh agent home, talking to the stand-in cloud, on
// a fake clock.

#include <memory>
#include <string>

#include "agent/direct/tlv_client_direct.h"
#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/cloud_stand_in.h"
#include "agent/stand_in/fake_retry_clock.h"

namespace AgentTest {

class DirectFixture {
 public:
  std::unique_ptr<Tlv::TlvClientDirect> MakeClient() { return std::make_unique<Tlv::TlvClientDirect>(clock); }
  // Stores a registration with the stand-in as server and identity provider.
  void WriteRegistration(bool cloud);
  std::string RegFile() const { return home.Read("var/tolvyn/reg.yml"); }
  // True when no log line holds the text.
  bool NotLogged(const std::string& text);

  AgentHome home;
  CloudStandIn cloud;
  std::shared_ptr<FakeRetryClock> clock = std::make_shared<FakeRetryClock>();
  LogCapture log;
};

}  // namespace AgentTest
