/*
 * Hands out access tokens and performs HTTP requests on behalf of the stored registration. The
 * registration lock is held just long enough to copy the needed fields, so the network exchanges
 * here run without it. A request goes through the retry loop: a 401 is raised as an exception for
 * the loop to act on, and turned back into an ordinary reply if it is still the last answer.
 */
#include "agent/direct/direct_tokens.h"
#include "agent/direct/tlv_client_direct.h"
#include "agent/errors/tlv_log.h"
#include "agent/requests/json_reply.h"
#include "agent/text/text_helpers.h"
#include "agent/transfer/error_reply.h"

namespace Tlv {

void TlvClientDirect::Execute(const std::function<void()>& operation, const RetryPolicy& policy) {
  RunWithRetries(operation, policy, *this, *clock_);
}

TlvClientDirect::Credentials TlvClientDirect::CopyCredentials() {
  // The three fields are copied under one lock, so a registration running in parallel cannot pair
  // an old client id with a new secret.
  std::lock_guard<std::mutex> guard(registrationLock_);
  return {reg_.idpAddress, reg_.clientId, reg_.clientSecret};
}

std::string TlvClientDirect::ClientToken(const std::string& scope) {
  const Credentials credentials = CopyCredentials();
  if (credentials.idpAddress.empty()) return "";
  return RequestClientCredentialsToken(*connection_, credentials.idpAddress, credentials.clientId,
                                       credentials.clientSecret, scope);
}

void TlvClientDirect::GetAccessToken(char* buffer, const char* scope, std::size_t size, std::size_t* needed) {
  const std::string token = ClientToken(scope != nullptr ? scope : "");
  // Drops the type word in front of the token: "bearer abc" becomes "abc", while a token without a
  // blank is kept whole.
  const std::size_t blank = token.find(' ');
  const std::string bare = blank == std::string::npos ? token : token.substr(blank + 1);
  // A null buffer with a size that would have been enough is an error, though the needed size is
  // still reported: a token of 3 characters needs 4 with its terminator. Other cases go to
  // CopyOut.
  if (buffer == nullptr && size >= bare.size() + 1) {
    *needed = bare.size() + 1;
    throw TlvErrorException(kNullArgument, "", "", "", 0);
  }
  CopyOut(bare, buffer, size, needed);
}

void TlvClientDirect::GetAccessGlobalToken(char* buffer, const char* scope, std::size_t size, std::size_t* needed) {
  GetAccessToken(buffer, scope, size, needed);
}

void TlvClientDirect::RefreshAccessToken() { SetToken(ClientToken("")); }

// The caller owns the reply stored in *response. When an exception leaves this method, *response
// has not been touched.
void TlvClientDirect::PerformRequest(const tlv_http_request_t& request, tlv_http_response_t** response) {
  const bool writing = request.method == "PUT" || request.method == "POST";
  const bool addAuthorization = LacksAuthorizationHeader(request);
  const bool addExpect = writing && LacksExpectHeader(request);
  std::string server;
  {
    // One copy serves all attempts, so they go to the same server even if the registration changes
    // in between.
    std::lock_guard<std::mutex> guard(registrationLock_);
    server = reg_.server;
  }
  std::unique_ptr<tlv_http_response_t> last;
  try {
    Execute(
        [&] {
          // Drops the reply of an earlier attempt. Otherwise an old 401 could be returned as the
          // answer after a later attempt failed without any reply.
          last.reset();
          // Each attempt starts from the caller's headers, so added ones do not pile up and a
          // renewed token is picked up.
          std::vector<std::string> headers = request.headers;
          if (addAuthorization) {
            TlvLog(kLogDbg, "Auth header is not present and will be added automatically");
            std::string token = GetToken();
            if (token.empty()) {
              RefreshAccessToken();
              token = GetToken();
            }
            headers.push_back("Authorization: " + token);
          }
          if (addExpect) {
            TlvLog(kLogDbg, "Expect header has to be present and will be added automatically");
            headers.push_back("Expect: ");
          }
          const std::string url = JoinUrl(server, request.path);
          TlvLog(kLogInf, request.method + " " + url);
          last = std::make_unique<tlv_http_response_t>(connection_->Perform(request.method, url, headers, request.body));
          // Any other status, 500 included, is a finished request and goes to the caller as it is.
          if (last->status != 401) return;
          const ErrorReply reply = ParseErrorReply(last->body);
          throw TlvErrorException(kIncorrectCredentials, last->body, reply.domain, reply.code, 401);
        },
        SelectRetryPolicy(&request));
  } catch (const TlvErrorException& error) {
    // A request still refused after the token refresh is the caller's answer.
    if (error.HttpCode() != 401 || !last || last->status != 401) throw;
  }
  *response = last.release();
}

}  // namespace Tlv
