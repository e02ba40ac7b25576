/*
 * Core of the client that talks to the local service: construction, the retry wrapper, the two
 * ways of sending a request, and the stored client credentials. Both PerformForBody and
 * PerformRequest run their attempts inside Execute, which gives RunWithRetries this object as its
 * target, so a thrown TlvErrorException is what the retry loop gets to judge. PerformForBody
 * serves the client's own calls and yields a body, while PerformRequest serves callers' requests
 * and yields a whole response.
 */
#include "agent/client/tlv_client.h"

#include "agent/errors/tlv_log.h"
#include "agent/requests/json_reply.h"
#include "agent/transfer/error_reply.h"
#include "agent/transfer/library_settings.h"
#include "platform/system/hidden_value.h"

namespace Tlv {
namespace {

bool IsWriting(const tlv_http_request_t& request) { return request.method == "PUT" || request.method == "POST"; }

// A text shorter than the prefix compares unequal, so an empty debug message is simply no match.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

TlvClient::TlvClient()
    : TlvClient([] { return MakeTlvConnection("", kLocalHandleLimit); }, MakeSteadyRetryClock()) {}

// clock_ is set in the initializer list because Execute already needs it in the body. Until the
// factory returns, HasConnection answers false to the retry loop. If the loop gives up, the
// exception leaves the constructor and no client exists.
TlvClient::TlvClient(ConnectionFactory factory, std::shared_ptr<RetryClock> clock) : clock_(std::move(clock)) {
  Execute([&] { connection_ = factory(); }, kDefaultRetryPolicy);
}

TlvClient::~TlvClient() = default;

void TlvClient::Execute(const std::function<void()>& operation, const RetryPolicy& policy) {
  RunWithRetries(operation, policy, *this, *clock_);
}

std::string TlvClient::PerformForBody(const std::function<tlv_http_request_t()>& build, bool hideReply,
                                      const std::string& baseUrl) {
  std::string body;
  Execute(
      [&] {
        try {
          body = connection_->Execute(build(), baseUrl);
        } catch (const TlvErrorException& error) {
          // An HttpCode of 0 means the failure carries no HTTP status, so its text is not a reply
          // body and is kept for diagnosis.
          if (!hideReply || error.HttpCode() == 0) throw;
          // The reply of a token or registration request may carry secrets.
          throw TlvErrorException(error.Rc(), Platform::kHiddenValue, error.Domain(), error.Code(), error.HttpCode());
        }
      },
      SelectRetryPolicy(nullptr));
  return body;
}

void TlvClient::PerformRequest(const tlv_http_request_t& request, tlv_http_response_t** response) {
  const bool writing = IsWriting(request);
  // Decided once from the caller's request, which stays unchanged over the attempts.
  const bool addAuthorization = LacksAuthorizationHeader(request);
  const bool addExpect = writing && LacksExpectHeader(request);
  std::unique_ptr<tlv_http_response_t> last;
  try {
    Execute(
        [&] {
          // The copy is made afresh in each attempt, so a retry picks up the current token and
          // does not pile a second Authorization header on the first. A request with nothing to
          // add is sent without copying.
          tlv_http_request_t copy;
          const tlv_http_request_t* toSend = &request;
          if (addAuthorization || addExpect) {
            copy = request;
            toSend = &copy;
            if (addAuthorization) {
              TlvLog(kLogDbg, "Auth header is not present and will be added automatically");
              AddHeader(copy, "Authorization", "Bearer " + GetToken());
            }
            if (addExpect) {
              TlvLog(kLogDbg, "Expect header has to be present and will be added automatically");
              AddHeader(copy, "Expect", "");
            }
          }
          last = std::make_unique<tlv_http_response_t>(connection_->Perform(*toSend, ""));
          // Other statuses count as finished, errors included: a 404, or a 502 answering a GET,
          // goes back to the caller as a response. A 401, or a 502 to a PUT or POST, is examined
          // further.
          if (last->status != 401 && !(writing && last->status == 502)) return;
          const ErrorReply reply = ParseErrorReply(last->body);
          if (last->status == 401) {
            throw TlvErrorException(kIncorrectCredentials, last->body, reply.domain, reply.code, 401);
          }
          // Only a 502 whose debug message starts with "revproxy:" is thrown to the retry loop.
          // Another 502 falls through and is returned as an ordinary response.
          if (StartsWith(reply.debugMessage, "revproxy:")) {
            throw TlvErrorException(kInternalServerError, last->body, reply.domain, reply.code, 502);
          }
        },
        SelectRetryPolicy(&request));
  } catch (const TlvErrorException& error) {
    // The caller reads a refused request from its response.
    if (error.HttpCode() != 401 || !last) throw;
  }
  *response = last.release();
}

void TlvClient::AbortRequests() { connection_->AbortRequests(); }

void TlvClient::GetAddress(char* buffer, std::size_t size, std::size_t* needed) {
  CopyOut(connection_->GetLocation(), buffer, size, needed);
}

tlv_error_t* TlvClient::UnsupportedOperation() { return NewError(kNotImplemented); }

void TlvClient::GetClientId(char* buffer, std::size_t size, std::size_t* needed) {
  CopyOut(Credentials().first, buffer, size, needed);
}

void TlvClient::GetClientSecret(char* buffer, std::size_t size, std::size_t* needed) {
  CopyOut(Credentials().second, buffer, size, needed);
}

void TlvClient::StoreCredentials(const std::string& clientId, const std::string& clientSecret) {
  std::lock_guard<std::mutex> guard(credentialsLock_);
  clientId_ = clientId;
  clientSecret_ = clientSecret;
}

// Returns copies made under the lock, so id and secret come from the same StoreCredentials call
// and are not a mix of two.
std::pair<std::string, std::string> TlvClient::Credentials() {
  std::lock_guard<std::mutex> guard(credentialsLock_);
  return {clientId_, clientSecret_};
}

}  // namespace Tlv
