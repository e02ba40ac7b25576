/*
 * Connects the client in its different modes and repeats that connect when the service has to be
 * found again. The connects either register a client at /idp/clients and then refresh the access
 * token, or ask /idp/token for a token directly. On success they record the mode and its inputs in
 * the saved fields. Reconnect refreshes the service location first, then switches on that mode and
 * replays the saved inputs.
 */
#include "agent/client/tlv_client.h"
#include "agent/errors/tlv_log.h"
#include "agent/requests/json_reply.h"
#include "agent/requests/standard_requests.h"

namespace Tlv {
namespace {

// Connection errors of a reconnect's own steps are retried by time, not
// answered by another reconnect.
template <typename Step>
auto Relabeled(Step step) {
  // Only kConnectionError gets the "Reconnect" domain; other failures pass through unchanged.
  // Message, codes and HTTP status are kept.
  try {
    return step();
  } catch (const TlvErrorException& error) {
    if (error.Rc() != kConnectionError) throw;
    throw TlvErrorException(error.Rc(), error.Message(), "Reconnect", error.Code(), error.HttpCode());
  }
}

tlv_http_request_t ClientRegistrationRequest() { return MakeRequest("POST", "/idp/clients"); }

}  // namespace

// The direct form is for callers already inside Execute: it sends once and leaves repeating to the
// outer loop. The other form goes through PerformForBody and so brings its own loop, resending the
// same request each time with the reply hidden from errors.
void TlvClient::RegisterClient(const tlv_http_request_t& request, bool direct) {
  const std::string body = direct ? Relabeled([&] { return connection_->Execute(request, ""); })
                                  : PerformForBody([&] { return request; }, true);
  const picojson::value reply = ParseObjectReply(body, true);
  const picojson::object& members = reply.get<picojson::object>();
  const auto id = members.find("client_id");
  const auto secret = members.find("client_secret");
  // Both members must exist and be strings before anything is stored, so a malformed reply leaves
  // the previous credentials in place. The end tests come first because the iterators are
  // dereferenced after them.
  if (id == members.end() || secret == members.end() || !id->second.is<std::string>() ||
      !secret->second.is<std::string>()) {
    TlvLog(kLogErr, "can't parse json '" + LoggedBody(body, true));
    throw TlvErrorException(kIncorrectResponse, "", "", "", 0);
  }
  StoreCredentials(id->second.get<std::string>(), secret->second.get<std::string>());
}

void TlvClient::Connect() {
  tlv_http_request_t request = ClientRegistrationRequest();
  request.useWindowsAuthentication = true;
  RegisterClient(request, false);
  RefreshAccessToken();
  // Set last, so a failed first connect leaves the mode at kNotConnected.
  mode_ = kWindowsMode;
}

void TlvClient::ConnectWithPassword(const std::string& userName, const std::string& password) {
  tlv_http_request_t request = ClientRegistrationRequest();
  request.userName = userName;
  request.password = password;
  RegisterClient(request, false);
  RefreshAccessToken();
  mode_ = kPasswordMode;
  savedUserName_ = userName;
  savedPassword_ = password;
}

void TlvClient::ConnectWithToken(const std::string& token) {
  tlv_http_request_t request = ClientRegistrationRequest();
  AddBearer(request, token);
  RegisterClient(request, false);
  RefreshAccessToken();
  mode_ = kTokenMode;
  savedToken_ = token;
}

void TlvClient::ConnectWithClientCredentials(const char* idpAddress, const std::string& clientId,
                                             const std::string& clientSecret) {
  tlv_http_request_t request = MakeRequest("POST", "/idp/token");
  SetFormBody(request,
              {{"grant_type", "client_credentials"}, {"client_id", clientId}, {"client_secret", clientSecret}});
  const std::string address = idpAddress != nullptr ? idpAddress : "";
  if (idpAddress != nullptr) {
    // The token issued at the given address is used to register a client with the local service.
    // ConnectWithToken also sets kTokenMode, which is why the mode is assigned again below.
    ConnectWithToken(SendTokenRequest(request, address, true));
  } else {
    // Without an address the local token is used at once and no client is registered; the caller's
    // id and secret become the client credentials.
    SetToken(SendTokenRequest(request, "", true));
    StoreCredentials(clientId, clientSecret);
  }
  mode_ = kClientCredentialsMode;
  savedIdpAddress_ = address;
  savedClientId_ = clientId;
  savedClientSecret_ = clientSecret;
}

void TlvClient::Reconnect() {
  // Runs before the mode is looked at, so even an unconnected client refreshes its location before
  // the error below.
  Execute([&] { Relabeled([&] { connection_->RefreshLocation(); }); }, SelectRetryPolicy(nullptr));
  switch (mode_) {
    case kNotConnected:
      throw TlvErrorException(kInternalError, "reconnection for not connected client is impossible", "", "", 0);
    case kWindowsMode:
      // Registration and token refresh form one operation, so a failure in either repeats both
      // with a newly built request.
      Execute(
          [&] {
            tlv_http_request_t request = ClientRegistrationRequest();
            request.useWindowsAuthentication = true;
            RegisterClient(request, true);
            RefreshAccessToken();
          },
          SelectRetryPolicy(nullptr));
      return;
    case kPasswordMode: {
      // Local copies keep the arguments, passed by reference, separate from the saved fields that
      // the connect assigns.
      const std::string userName = savedUserName_;
      const std::string password = savedPassword_;
      ConnectWithPassword(userName, password);
      return;
    }
    case kTokenMode:
      // In this mode the refreshed location is the whole reconnect: no client is registered and
      // the token is not sent again.
      return;
    case kClientCredentialsMode: {
      const std::string address = savedIdpAddress_;
      const std::string id = savedClientId_;
      const std::string secret = savedClientSecret_;
      ConnectWithClientCredentials(address.c_str(), id, secret);
      return;
    }
    case kKeyPairMode: {
      // The connect replaces the saved pair: hand it a copy.
      const std::unique_ptr<RsaKeyPair> pair(savedKeyPair_ ? CopyRsaKeyPair(*savedKeyPair_) : nullptr);
      ConnectWithKeyPair(pair.get());
      return;
    }
  }
}

}  // namespace Tlv
