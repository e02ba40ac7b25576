/*
 * Fetches access tokens, either from the client's credentials or by trading the current token for
 * a global one, and recovers when the credentials are rejected. Token requests go through
 * PerformForBody or straight through the connection; RefreshAccessToken tries the direct way
 * first. Its recovery depends on mode_ and on renewingClient_, which keeps a refresh nested inside
 * Reconnect from reconnecting again.
 */
#include "agent/client/tlv_client.h"
#include "agent/errors/tlv_log.h"
#include "agent/requests/json_reply.h"
#include "agent/requests/standard_requests.h"
#include "platform/system/hidden_value.h"

namespace Tlv {
namespace {

// Both spellings of the code count. A 401 with another code does not start a reconnect.
bool IsInvalidClient(const TlvErrorException& error) {
  return error.HttpCode() == 401 && (error.Code() == "InvalidClient" || error.Code() == "INVALID_CLIENT");
}

std::string AccessTokenOf(const std::string& body) {
  const picojson::value reply = ParseObjectReply(body, true);
  const picojson::object& members = reply.get<picojson::object>();
  const auto found = members.find("access_token");
  if (found == members.end() || !found->second.is<std::string>()) {
    TlvLog(kLogErr, "can't parse json '" + LoggedBody(body, true));
    throw TlvErrorException(kIncorrectResponse, "", "", "", 0);
  }
  return found->second.get<std::string>();
}

// A null or empty scope adds no field at all, rather than an empty one.
void AddScope(std::vector<std::pair<std::string, std::string>>& fields, const char* scope) {
  if (scope != nullptr && scope[0] != '\0') fields.emplace_back("scope", scope);
}

}  // namespace

// Credentials are read on each call, so a request built after a reconnect carries the new id and
// secret. If either is empty this raises before a request exists.
tlv_http_request_t TlvClient::ClientCredentialsRequest(const char* scope) {
  const auto [id, secret] = Credentials();
  if (id.empty() || secret.empty()) throw TlvErrorException(kIncorrectCredentials, "", "", "", 0);
  tlv_http_request_t request = MakeRequest("POST", "/idp/token");
  std::vector<std::pair<std::string, std::string>> fields = {
      {"grant_type", "client_credentials"}, {"client_id", id}, {"client_secret", secret}};
  AddScope(fields, scope);
  SetFormBody(request, fields);
  return request;
}

std::string TlvClient::SendTokenRequest(const tlv_http_request_t& request, const std::string& baseUrl,
                                        bool inExecute) {
  // The callable hands out copies of one prepared request, so a repeated attempt carries the same
  // credentials.
  if (inExecute) return AccessTokenOf(PerformForBody([&] { return request; }, true, baseUrl));
  return SendTokenRequestOnce(request);
}

// Failures that carry an HTTP status are thrown again with the message hidden. Rc, domain, code
// and status survive because IsInvalidClient and the callers decide by them.
std::string TlvClient::SendTokenRequestOnce(const tlv_http_request_t& request) {
  try {
    return AccessTokenOf(connection_->Execute(request, ""));
  } catch (const TlvErrorException& error) {
    if (error.HttpCode() == 0) throw;
    throw TlvErrorException(error.Rc(), Platform::kHiddenValue, error.Domain(), error.Code(), error.HttpCode());
  }
}

void TlvClient::RefreshAccessToken() {
  // Built outside the try, so missing credentials go straight to the caller and start no recovery.
  const tlv_http_request_t request = ClientCredentialsRequest(nullptr);
  try {
    SetToken(SendTokenRequestOnce(request));
  } catch (const TlvErrorException& error) {
    // In a refresh nested inside Reconnect the flag is already set, so a second rejection is
    // passed on instead of reconnecting without end.
    if (IsInvalidClient(error) && !renewingClient_) {
      TlvLog(kLogWarn, "token request failed with 401. Client Id and Secret are expired or not valid. Trying to reconnect...");
      if (mode_ == kNotConnected) {
        TlvLog(kLogWarn, "couldn't recconect because client is still not connected");
        throw;
      }
      // A reconnect registers a new client and refreshes again: once only.
      renewingClient_ = true;
      try {
        Reconnect();
      } catch (...) {
        // Cleared on failure too; left set, it would block reconnecting at later expiries.
        renewingClient_ = false;
        throw;
      }
      renewingClient_ = false;
      TlvLog(kLogInf, "reconnected, now repeat a token's request..");
      // The request is built anew because the earlier one still holds the rejected id and secret.
      SetToken(SendTokenRequestOnce(ClientCredentialsRequest(nullptr)));
      TlvLog(kLogInf, "new token has been received");
      return;
    }
    if (error.Rc() == kUnsupportedProtocol) {
      TlvLog(kLogWarn, "token request failed with unsupported protocol error. Try again...");
      // The credentials are not at fault here, so the same request is sent again, this time
      // through PerformForBody.
      SetToken(SendTokenRequest(request, "", true));
      return;
    }
    throw;
  }
}

void TlvClient::GetAccessToken(char* buffer, const char* scope, std::size_t size, std::size_t* needed) {
  const std::string token = SendTokenRequest(ClientCredentialsRequest(scope), "", true);
  CopyOut(token, buffer, size, needed);
  // The token becomes the client's current one, whatever its scope. If CopyOut throws, the stored
  // token stays as it was.
  SetToken(token);
}

// The current access token serves as the assertion. It is read inside the callable, so a rebuilt
// request picks up a newer one.
std::string TlvClient::GlobalToken(const char* scope) {
  return AccessTokenOf(PerformForBody(
      [&] {
        tlv_http_request_t request = MakeRequest("POST", "/idp/token");
        std::vector<std::pair<std::string, std::string>> fields = {
            {"grant_type", "urn:ietf:params:oauth:grant-type:jwt-bearer"}, {"assertion", GetToken()}};
        AddScope(fields, scope);
        SetFormBody(request, fields);
        return request;
      },
      true));
}

void TlvClient::GetAccessGlobalToken(char* buffer, const char* scope, std::size_t size, std::size_t* needed) {
  std::string token;
  try {
    token = GlobalToken(scope);
  } catch (const TlvErrorException& error) {
    // Only a 400 leads to a refresh and one more try; a failure of that second try reaches the
    // caller.
    if (error.HttpCode() != 400) throw;
    TlvLog(kLogWarn, "failed to perform request: Bad Request (400). " + error.Message());
    TlvLog(kLogWarn, "refreshing token and trying one more time...");
    RefreshAccessToken();
    token = GlobalToken(scope);
  }
  // Unlike GetAccessToken, this leaves the client's stored token alone.
  CopyOut(token, buffer, size, needed);
}

}  // namespace Tlv
