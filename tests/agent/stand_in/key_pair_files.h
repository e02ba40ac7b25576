#pragma once

// The agent's key pair as a running agent leaves it for the library.

#include <picojson.h>

#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/agent_service.h"
#include "agent/stand_in/test_keys.h"

namespace AgentTest {

// Writes the pair into the home's temp folder (shared.prv, shared.pub), has
// the service name that folder in its environment reply and accept the key.
inline void PlaceKeyPair(const TestKey& key, const AgentHome& home, AgentService& service) {
  service.SetPublicKey(key.publicPem);
  home.Write("tmp/shared.prv", key.privatePem);
  home.Write("tmp/shared.pub", key.publicPem);
  const picojson::value folder(home.Home() + "\\tmp");
  service.SetReply("GET /api/agent/v1/env", "{\"tempDirectory\":" + folder.serialize() + "}");
}

}  // namespace AgentTest
