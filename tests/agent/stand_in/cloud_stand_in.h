#pragma once

// The cloud as the direct client sees it, on 127.0.0.1 over plain HTTP: the
// account service, the identity provider and the agent manager, answering a
// whole successful registration by default. Any route's reply can be
// replaced; unknown routes answer 404.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "agent/stand_in/http_stand_in.h"

namespace AgentTest {

// What the default replies hand out.
inline constexpr char kUserToken[] = "user-token";
inline constexpr char kAgentToken[] = "agent-token";
inline constexpr char kAgentClientId[] = "agent-client";
inline constexpr char kAgentClientSecret[] = "agent-secret";
inline constexpr char kRegistrationId[] = "reg-1";

class CloudStandIn {
 public:
  CloudStandIn();
  std::string Url() const { return server_.Url(); }
  // The reply to method + path (the target without its query), from now on.
  void Set(const std::string& method, const std::string& path, StandInReply reply);
  // A registration reply naming the identity provider at idpAddress.
  static std::string RegistrationReply(const std::string& idpAddress);
  std::vector<StandInRequest> Received() { return server_.Received(); }
  // "METHOD path" of every request, in order.
  std::vector<std::string> Routes();

 private:
  StandInReply Answer(const StandInRequest& request);

  std::mutex lock_;
  std::map<std::string, StandInReply> replies_;
  HttpStandIn server_;
};

// "METHOD path" of a request.
std::string RouteOf(const StandInRequest& request);

}  // namespace AgentTest
