/*
 * Serves the client interface from the stored registration and settings. The getters copy
 * registration fields into caller buffers under registrationLock_, which also guards the settings.
 * GetStatus asks the registered server over the connection, and SetProxy updates the settings,
 * their file and the connection together. Operations this client does not offer end in
 * kNotImplemented.
 */
#include "agent/direct/tlv_client_direct.h"

#include "agent/direct/agent_id.h"
#include "agent/requests/json_reply.h"
#include "agent/text/text_helpers.h"

namespace Tlv {
namespace {

[[noreturn]] void NotServed() { throw TlvErrorException(kNotImplemented, "", "", "", 0); }

// A null buffer that would have been large enough is the caller's mistake.
void CopyOutChecked(const std::string& text, char* buffer, std::size_t size, std::size_t* needed) {
  // The size counts the terminator: for "abc" a null buffer with size 4 sets needed to 4 and
  // raises, while size 3 goes on to CopyOut.
  if (buffer == nullptr && size >= text.size() + 1) {
    *needed = text.size() + 1;
    throw TlvErrorException(kNullArgument, "", "", "", 0);
  }
  CopyOut(text, buffer, size, needed);
}

}  // namespace

TlvClientDirect::TlvClientDirect() : TlvClientDirect(MakeSteadyRetryClock()) {}

// The connection is made from settings_, so settings_ has to be declared before connection_ in the
// class.
TlvClientDirect::TlvClientDirect(std::shared_ptr<RetryClock> clock)
    : clock_(std::move(clock)), connection_(MakeDirectConnection(settings_)) {
  // An empty id means none has been stored yet. The new one is saved at once so that later runs
  // load the same id instead of making another.
  if (reg_.id.empty()) {
    reg_.id = GenerateAgentId(ComputerName());
    SaveRegConfig(reg_);
  }
}

TlvClientDirect::~TlvClientDirect() = default;

// Shared body of the getters for single text fields. The lock is held through the copy because the
// text is read straight from reg_.
void TlvClientDirect::CopyField(const std::string RegConfig::*field, char* buffer, std::size_t size,
                                std::size_t* needed) {
  std::lock_guard<std::mutex> guard(registrationLock_);
  CopyOutChecked(reg_.*field, buffer, size, needed);
}

void TlvClientDirect::GetClientId(char* buffer, std::size_t size, std::size_t* needed) {
  CopyField(&RegConfig::clientId, buffer, size, needed);
}

void TlvClientDirect::GetClientSecret(char* buffer, std::size_t size, std::size_t* needed) {
  CopyField(&RegConfig::clientSecret, buffer, size, needed);
}

void TlvClientDirect::GetId(char* buffer, std::size_t size, std::size_t* needed) {
  CopyField(&RegConfig::id, buffer, size, needed);
}

void TlvClientDirect::GetRegistrationServer(char* buffer, std::size_t size, std::size_t* needed) {
  CopyField(&RegConfig::server, buffer, size, needed);
}

void TlvClientDirect::GetClusterId(char* buffer, std::size_t size, std::size_t* needed) {
  CopyField(&RegConfig::clusterId, buffer, size, needed);
}

void TlvClientDirect::GetTenantId(char* buffer, std::size_t size, std::size_t* needed) {
  CopyField(&RegConfig::tenantId, buffer, size, needed);
}

void TlvClientDirect::GetZmqPublicKey(char* buffer, std::size_t size, std::size_t* needed) {
  CopyField(&RegConfig::zmqGatewayPublicKey, buffer, size, needed);
}

void TlvClientDirect::GetZmqAddress(char* buffer, std::size_t size, std::size_t* needed) {
  std::lock_guard<std::mutex> guard(registrationLock_);
  // Only the first gateway address is handed out; an empty list gives empty text, not an error.
  const std::string first = reg_.zmqGatewayAddresses.empty() ? std::string() : reg_.zmqGatewayAddresses.front();
  CopyOutChecked(first, buffer, size, needed);
}

void TlvClientDirect::GetAddress(char* buffer, std::size_t size, std::size_t* needed) {
  // The address is always empty text, so one byte is enough and no lock is needed.
  CopyOutChecked("", buffer, size, needed);
}

bool TlvClientDirect::IsRegistered() {
  std::lock_guard<std::mutex> guard(registrationLock_);
  // A stored server address is what marks the agent as registered; the id does not, as the
  // constructor creates one anyway.
  return !reg_.server.empty();
}

bool TlvClientDirect::IsCloudRegistration() {
  std::lock_guard<std::mutex> guard(registrationLock_);
  return reg_.isCloud;
}

void TlvClientDirect::VerifyAuthToken(const char*, std::size_t, ScopeCallback, void*) { NotServed(); }
void TlvClientDirect::CheckStatus() { NotServed(); }
void TlvClientDirect::SetUnitLocation(std::uint16_t) { NotServed(); }
void TlvClientDirect::RegisterWithRefreshToken(const std::string&, const std::string&, const char*,
                                               const std::string&, const tlv_registration_params_t*) {
  NotServed();
}
void TlvClientDirect::UnregisterPlain(bool) { NotServed(); }
void TlvClientDirect::AbortRequests() { NotServed(); }

// Returns the error as an object, where the operations above raise it.
tlv_error_t* TlvClientDirect::UnsupportedOperation() { return NewError(kNotImplemented); }

AgentEnvironment TlvClientDirect::GetEnvironment(const std::string&) { return {}; }

ProxySettings TlvClientDirect::GetProxy() {
  std::lock_guard<std::mutex> guard(registrationLock_);
  return {settings_.httpProxy, "", ""};
}

void TlvClientDirect::SetProxy(const ProxySettings* settings) {
  // Checked before the lock and before any change, so a null argument leaves the proxy as it was.
  if (settings == nullptr) throw TlvErrorException(kNullArgument, "", "", "", 0);
  std::lock_guard<std::mutex> guard(registrationLock_);
  settings_.httpProxy = settings->http;
  // Saved first, so the connection takes the new proxy only after the save has returned.
  SaveTolvynConfig(settings_);
  connection_->SetProxy(settings_.httpProxy);
}

AgentStatus TlvClientDirect::GetStatus() {
  // Copied under the lock and used after its release, so a slow server does not hold up the
  // getters.
  std::string server;
  bool cloud = false;
  {
    std::lock_guard<std::mutex> guard(registrationLock_);
    server = reg_.server;
    cloud = reg_.isCloud;
  }
  // Being unregistered raises an error, while an unreachable server is an ordinary result.
  if (server.empty()) throw TlvErrorException(kNotRegistered, "tolvyn is not registered", "", "", 0);
  try {
    const tlv_http_response_t reply = connection_->Perform("HEAD", JoinUrl(server, cloud ? ".ping" : "idp/authorize"), {}, "");
    // Only 200 counts as success: a redirect or a 204 gives false as well.
    return {reply.status == 200, false};
  } catch (const DirectConnection::Exception&) {
    // Connection failures become a negative status; exceptions of other types pass through to the
    // caller.
    return {false, false};
  }
}

}  // namespace Tlv
