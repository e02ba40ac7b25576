#pragma once

// The local agent-core service's REST API on loopback, as much of it as the
// client uses: its identity provider (clients, tokens, keys), registration,
// gateway, environment, proxy, status, id and unit locations. Accounts:
// user "admin" / "p@ss", bearer token "user-token". Key-pair assertions are
// checked with the public key given to the service. Replies can be queued
// per "METHOD path" (path without the query) to play failures first.

#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "agent/stand_in/http_stand_in.h"

namespace AgentTest {

class AgentService {
 public:
  AgentService();

  std::string Url() const { return server_.Url(); }
  std::vector<StandInRequest> Received() { return server_.Received(); }
  // The requests to the path (without the query), in order.
  std::vector<StandInRequest> ReceivedFor(const std::string& method, const std::string& path);

  void Queue(const std::string& methodAndPath, StandInReply reply);
  void SetPublicKey(const std::string& pem);
  void SetRegistration(const std::string& json);
  void SetReply(const std::string& methodAndPath, const std::string& body);
  // Makes the current client unknown: its token requests answer 401.
  void ForgetClients();
  std::string CurrentToken();

 private:
  StandInReply Handle(const StandInRequest& request);
  StandInReply RegisterClient(const StandInRequest& request);
  StandInReply IssueToken(const StandInRequest& request);
  bool Authorised(const StandInRequest& request);

  std::mutex lock_;
  std::map<std::string, std::deque<StandInReply>> queued_;
  std::map<std::string, std::string> replies_;
  std::map<std::string, std::string> clients_;  // id -> secret
  std::string publicKey_;
  std::string token_;
  int issued_ = 0;
  HttpStandIn server_;
};

// The value of a form field of the body, percent-decoded; "" when missing.
std::string FormValue(const std::string& body, const std::string& name);

}  // namespace AgentTest
