/*
 * Answers HTTP requests by route, meaning the method and the path without its query. Answer looks
 * first at the replies stored through Set, then falls back to a chain of defaults that ends in
 * 404. Set may run on the test's thread while Answer runs on connection threads, so lock_ guards
 * the map.
 */
#include "agent/stand_in/cloud_stand_in.h"

namespace AgentTest {
namespace {

std::string TokenReply(const std::string& token) {
  return std::string(R"({"access_token":")") + token + R"(","token_type":"bearer"})";
}

}  // namespace

std::string RouteOf(const StandInRequest& request) {
  return request.method + " " + request.target.substr(0, request.target.find('?'));
}

// server_ is the last member, so the lock and the map exist before a request can reach Answer, and
// it is destroyed first, which joins the connection threads while both still exist.
CloudStandIn::CloudStandIn() : server_([this](const StandInRequest& request) { return Answer(request); }) {}

std::string CloudStandIn::RegistrationReply(const std::string& idpAddress) {
  return std::string(R"({"idp":{"address":")") + idpAddress + R"(","name":"idp-name"},)" +
         R"("oauth":{"client_id":")" + kAgentClientId + R"(","client_secret":")" + kAgentClientSecret + R"("},)" +
         R"("registration_id":")" + kRegistrationId + R"(","tenant":{"id":"tenant-1"},)" +
         R"("zmq_gateway":{"addresses":["tcp://gw:1",7,"tcp://gw:2"],"public_key":"gw-key"}})";
}

void CloudStandIn::Set(const std::string& method, const std::string& path, StandInReply reply) {
  std::lock_guard<std::mutex> guard(lock_);
  replies_[method + " " + path] = std::move(reply);
}

std::vector<std::string> CloudStandIn::Routes() {
  std::vector<std::string> routes;
  for (const StandInRequest& request : Received()) routes.push_back(RouteOf(request));
  return routes;
}

StandInReply CloudStandIn::Answer(const StandInRequest& request) {
  const std::string route = RouteOf(request);
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = replies_.find(route);
    // A stored reply also wins over a default for the same route, and is copied while the lock is
    // held.
    if (found != replies_.end()) return found->second;
  }
  if (route == "GET /api/1/accounts") return {200, R"({"server_url":")" + Url() + R"(/"})"};
  if (route == "POST /api/2/idp/token") return {200, TokenReply(kUserToken)};
  if (route == "POST /idp/token") {
    // Only a body that begins with the password grant gets the user token; any other body gets the
    // agent token.
    const bool password = request.body.rfind("grant_type=password", 0) == 0;
    return {200, TokenReply(password ? kUserToken : kAgentToken)};
  }
  if (route == "POST /api/agent_manager/v2/agent_registrations") return {200, RegistrationReply(Url())};
  if (route == std::string("PUT /api/agent_manager/v2/agent_registrations/") + kRegistrationId) return {200, "{}"};
  if (route.rfind("DELETE /api/agent_manager/v2/agents/", 0) == 0) return {204, ""};
  if (route == "HEAD /.ping" || route == "HEAD /idp/authorize") return {200, ""};
  return {404, ""};
}

}  // namespace AgentTest
