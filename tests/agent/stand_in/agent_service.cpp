/*
 * Plays the agent's HTTP service for tests. A request is matched by method and path without the
 * query: a queued reply goes out first, then the sign-in endpoints, then an authorisation check,
 * then the fixed replies. Signing in takes two steps: registering gives a client id and secret,
 * which the token request turns into the one token that is valid. The server's handler and the
 * test's setters share all this state, so both hold the lock.
 */
#include "agent/stand_in/agent_service.h"

#include "agent/records/rsa_key_pair.h"
#include "core/strings/base64.h"

namespace AgentTest {
namespace {

std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two characters after it is kept as it is. A decoded "%2B" is written
    // directly, so it stays a plus and doesn't become a blank.
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
  }
  return out;
}

std::string Decode64(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  // Undecodable text gives an empty string, which then fails the colon check in the assertion
  // test.
  if (!Common::DecodeBase64(text, bytes)) return {};
  return std::string(bytes.begin(), bytes.end());
}

// "pki." + base64(unit:nonce) + "." + base64(signature), checked with the key.
bool ValidAssertion(const std::string& assertion, const std::string& publicKey) {
  const std::size_t dot = assertion.find('.');
  if (publicKey.empty() || dot == std::string::npos) return false;
  const std::string text = Decode64(assertion.substr(0, dot));
  // The signature is checked against the decoded text, and only if that has the colon between unit
  // and nonce.
  return text.find(':') != std::string::npos &&
         Tlv::VerifySha256(publicKey, text, Decode64(assertion.substr(dot + 1)));
}

}  // namespace

// Fields are split at "&" before decoding, so an encoded "&" stays inside its value. The first
// match wins, and an absent field looks the same as an empty one.
std::string FormValue(const std::string& body, const std::string& name) {
  std::size_t start = 0;
  // The bound includes the size itself so that an empty last field is still visited; after it
  // start is size + 1 and the loop ends.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string field = body.substr(start, end - start);
    // The comparison includes "=", so looking for "scope" doesn't stop at "scopes=1".
    if (field.compare(0, name.size() + 1, name + "=") == 0) return PercentDecode(field.substr(name.size() + 1));
    start = end + 1;
  }
  return {};
}

AgentService::AgentService() : server_([this](const StandInRequest& request) { return Handle(request); }) {
  replies_["GET /api/agent/v1/registration"] = R"({"cloud":true,"server":"","tenantId":""})";
  replies_["GET /api/agent/v1/id"] = R"({"id":"agent-1"})";
  replies_["GET /api/agent/v1/status"] = R"({"upstream":{"online":true,"connected":false}})";
  // The body is the JSON word null, not an empty body.
  replies_["GET /api/agent/v1/registration/zmq"] = "null";
}

std::vector<StandInRequest> AgentService::ReceivedFor(const std::string& method, const std::string& path) {
  std::vector<StandInRequest> found;
  for (const StandInRequest& request : Received()) {
    if (request.method == method && PathOf(request.target) == path) found.push_back(request);
  }
  return found;
}

void AgentService::Queue(const std::string& methodAndPath, StandInReply reply) {
  std::lock_guard<std::mutex> guard(lock_);
  queued_[methodAndPath].push_back(std::move(reply));
}

void AgentService::SetPublicKey(const std::string& pem) {
  std::lock_guard<std::mutex> guard(lock_);
  publicKey_ = pem;
}

// Leaves the locking to SetReply; taking the lock here too would lock it twice.
void AgentService::SetRegistration(const std::string& json) { SetReply("GET /api/agent/v1/registration", json); }

void AgentService::SetReply(const std::string& methodAndPath, const std::string& body) {
  std::lock_guard<std::mutex> guard(lock_);
  replies_[methodAndPath] = body;
}

void AgentService::ForgetClients() {
  std::lock_guard<std::mutex> guard(lock_);
  // Ids are numbered from the size of this map, so the next client is client-1 again. The current
  // token stays valid.
  clients_.clear();
}

std::string AgentService::CurrentToken() {
  std::lock_guard<std::mutex> guard(lock_);
  return token_;
}

StandInReply AgentService::Handle(const StandInRequest& request) {
  const std::string key = request.method + " " + PathOf(request.target);
  // Held for the whole answer. The helpers called below touch the shared maps and the token
  // without locking, and rely on this.
  std::lock_guard<std::mutex> guard(lock_);
  auto queued = queued_.find(key);
  // Comes before everything else, so a test can make any endpoint fail, even sign-in or one that
  // needs a token. Each queued reply serves one request, and then the usual answer returns.
  if (queued != queued_.end() && !queued->second.empty()) {
    StandInReply reply = queued->second.front();
    queued->second.pop_front();
    return reply;
  }
  if (key == "POST /idp/clients") return RegisterClient(request);
  if (key == "POST /idp/token") return IssueToken(request);
  // Answered before the authorisation check, so no token is needed. With no reply set, the lookup
  // creates an empty one and the body is empty.
  if (key == "GET /api/agent/v1/env") return {200, replies_[key]};
  if (!Authorised(request)) return {401, R"({"domain":"IDP","code":"UNAUTHORIZED"})"};
  if (key == "PUT /api/agent/v1/registration") return {200, R"({"cloud":true,"server":"s","tenantId":"t"})"};
  const auto reply = replies_.find(key);
  if (reply != replies_.end()) return {200, reply->second};
  return {200, "{}"};
}

bool AgentService::Authorised(const StandInRequest& request) {
  // The token must be non-empty: before the first one is issued, a bare "Bearer " would otherwise
  // match.
  return !token_.empty() && request.Header("Authorization") == "Bearer " + token_;
}

StandInReply AgentService::RegisterClient(const StandInRequest& request) {
  const std::string authorization = request.Header("Authorization");
  // Three ways in: the password pair, whose text is 10 characters long, a fixed user token, or a
  // signed assertion. "Bearer pki." has 11 characters, so the assertion starts at index 11.
  const bool accepted = authorization == "Basic " + Common::EncodeBase64("admin:p@ss", 10) ||
                        authorization == "Bearer user-token" ||
                        (authorization.rfind("Bearer pki.", 0) == 0 && ValidAssertion(authorization.substr(11), publicKey_));
  if (!accepted) return {401, R"({"domain":"IDP","code":"UNAUTHORIZED"})"};
  const std::string id = "client-" + std::to_string(clients_.size() + 1);
  // The "&" makes encoding matter: a client that sends the secret raw has it cut to "secret" at
  // the field split, and the token request is refused.
  const std::string secret = "secret&" + std::to_string(clients_.size() + 1);
  clients_[id] = secret;
  return {200, R"({"client_id":")" + id + R"(","client_secret":")" + secret + R"("})"};
}

StandInReply AgentService::IssueToken(const StandInRequest& request) {
  const std::string grant = FormValue(request.body, "grant_type");
  if (grant == "urn:ietf:params:oauth:grant-type:jwt-bearer") {
    // The assertion has to be the current token. With token-1 and scope s the answer is
    // "global-token-1-s", so a test can see which token and scope were exchanged.
    if (token_.empty() || FormValue(request.body, "assertion") != token_) return {400, R"({"error":"invalid_grant"})"};
    return {200, R"({"access_token":"global-)" + token_ + "-" + FormValue(request.body, "scope") + R"("})"};
  }
  const auto client = clients_.find(FormValue(request.body, "client_id"));
  if (grant != "client_credentials" || client == clients_.end() ||
      client->second != FormValue(request.body, "client_secret")) {
    return {401, R"({"domain":"IDP","code":"INVALID_CLIENT"})"};
  }
  // There is one token for all clients, so issuing token-2 ends token-1 at once and requests that
  // still carry it get 401.
  token_ = "token-" + std::to_string(++issued_);
  return {200, R"({"access_token":")" + token_ + R"(","scope":")" + FormValue(request.body, "scope") + R"("})"};
}

}  // namespace AgentTest
