/*
 * Sends requests to the local service through pooled libcurl handles. Construction discovers the
 * service's location; Perform joins it with the request path, refuses hosts on other machines,
 * borrows a handle and lets Transfer run the request. Execute builds on Perform and turns a status
 * that maps to an error into an exception. AbortRequests marks the handles in flight, the progress
 * callback stops their transfers, and Perform counts each one down as it ends.
 */
#include "agent/transfer/tlv_connection_impl.h"

#include <curl/curl.h>

#include <cstring>

#include "agent/errors/tlv_log.h"
#include "agent/text/environment_value.h"
#include "agent/text/text_helpers.h"
#include "agent/transfer/error_reply.h"
#include "agent/transfer/library_settings.h"
#include "agent/transfer/location_discovery.h"
#include "agent/transfer/transfer_io.h"
#include "core/threading/call_cancellation.h"
#include "net/http/curl/curl_transfer_policy.h"
#include "net/http/service_limits.h"

namespace Tlv {
namespace {

// The body handed to libcurl piece by piece.
struct Upload {
  std::string body;
  std::size_t sent = 0;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  // For a 10-byte body and a 4-byte buffer the calls return 4, 4, 2 and then 0, which tells
  // libcurl the body is complete. sent never passes the body size, so the subtraction cannot wrap.
  const std::size_t bytes = std::min(size * count, upload->body.size() - upload->sent);
  std::memcpy(buffer, upload->body.data() + upload->sent, bytes);
  upload->sent += bytes;
  return bytes;
}

void SetMethod(CURL* curl, const std::string& method, Upload& upload) {
  if (method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    return;
  }
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  const auto length = static_cast<curl_off_t>(upload.body.size());
  if (method == "PUT") {
    // Setting post fields would turn the upload into a POST.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, length);
    return;
  }
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // Null post fields make libcurl fetch the body through ReadUpload; the size set next lets it
  // announce the length up front.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, length);
  // A DELETE, for instance, is sent the way a POST is, under its own name, even when its body is
  // empty.
  if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
}

bool HasOwnUserAgent(const tlv_http_request_t& request) {
  for (const std::string& line : request.headers) {
    if (line.compare(0, 11, "User-Agent:") == 0) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<TlvConnection> MakeTlvConnection(const std::string& pipePath, std::uint16_t handleLimit,
                                                 PipeHttpClient::Waits waits) {
  return std::make_shared<TlvConnectionImpl>(pipePath, handleLimit, std::move(waits));
}

TlvConnectionImpl::TlvConnectionImpl(const std::string& pipePath, std::uint16_t handleLimit,
                                     PipeHttpClient::Waits waits)
    : pool_(handleLimit), pipePath_(pipePath), waits_(std::move(waits)) {
  location_ = DiscoverLocation(pipePath_, waits_);
  TlvLog(kLogInf, "Tolvyn location: " + location_);
}

std::string TlvConnectionImpl::GetLocation() {
  std::lock_guard<std::mutex> guard(lock_);
  return location_;
}

void TlvConnectionImpl::RefreshLocation() {
  // Discovery may wait on the pipe, so it runs before the lock is taken: GetLocation is not held
  // up, and an exception leaves location_ as it was.
  const std::string location = DiscoverLocation(pipePath_, waits_);
  TlvLog(kLogInf, "Refreshed tolvyn location: " + location);
  std::lock_guard<std::mutex> guard(lock_);
  location_ = location;
}

void TlvConnectionImpl::AbortRequests() { pool_.AbortBusy(); }

std::string TlvConnectionImpl::Execute(const tlv_http_request_t& request, const std::string& baseUrl) {
  tlv_http_response_t response = Perform(request, baseUrl);
  const int code = HttpStatusToCode(response.status);
  // A member of a local is not moved implicitly, so std::move saves a copy of the body.
  if (code == kNoError) return std::move(response.body);
  const ErrorReply reply = ParseErrorReply(response.body);
  throw TlvErrorException(code, response.body, reply.domain, reply.code, static_cast<int>(response.status));
}

tlv_http_response_t TlvConnectionImpl::Perform(const tlv_http_request_t& request, const std::string& baseUrl) {
  const std::string url = JoinUrl(baseUrl.empty() ? GetLocation() : baseUrl, request.path);
  // Tests the joined URL, the very text libcurl gets. An ftp URL, for example, passes here and is
  // refused by libcurl later, which yields kUnsupportedProtocol instead.
  if (IsRemoteHttpUrl(url)) {
    throw TlvErrorException(kConnectionError, "the agent-core service is reached on this machine only", "", "", 0);
  }
  if (request.useWindowsAuthentication) {
    // There is no logged-on Windows identity to present here.
    throw TlvErrorException(kNotImplemented, "authentication as the current Windows user is not supported", "", "", 0);
  }
  // The refusals above come first, so a rejected request neither waits for a slot nor takes one.
  const CurlHandlePool::HandlePtr handle = pool_.Acquire();
  tlv_http_response_t response;
  try {
    Transfer(*handle, request, url, response);
  } catch (...) {
    // An aborted transfer that throws leaves this way; a blocked Acquire can go on once the last
    // abort is counted down.
    pool_.EndTransfer(handle);
    throw;
  }
  pool_.EndTransfer(handle);
  return response;
}

void TlvConnectionImpl::Transfer(const CurlHandlePool::Handle& handle, const tlv_http_request_t& request,
                                 const std::string& url, tlv_http_response_t& response) {
  if (TlvLogEnabled(kLogDbg)) TlvLog(kLogDbg, "performing " + request.method + " request to " + LoggableUrl(url));
  CURL* curl = handle.Get();
  curl_easy_reset(curl);
  // libcurl holds a pointer to this copy, so it must live until curl_easy_perform has returned.
  Upload upload{request.body, 0};
  SetMethod(curl, request.method, upload);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  if (!request.userName.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, request.userName.c_str());
  if (!request.password.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());

  HeaderList headers;
  for (const std::string& line : request.headers) headers.Append(line);
  if (!HasOwnUserAgent(request)) headers.Append("User-Agent: tlv-c/1.0");
  // The environment wins over SetUnitName whenever the variable exists: set but empty, it gives ""
  // and the header is left out.
  const std::string unitName = ReadEnvironmentValue(L"TOLVYN_CONNECT_UNIT_NAME").value_or(GetUnitName());
  if (!unitName.empty()) headers.Append("X-Unit-Name: " + unitName);

  // The service is on this machine: the policy's empty proxy, no redirect
  // elsewhere; the peer is verified and a silent service is given up on.
  Http::Curl::ApplyTransferPolicy(curl, Http::WithServiceLimits(Http::TransferPolicy{}));
  // Set after the policy so that this has the last word. The loopback check covered the first URL
  // alone, and a followed redirect could lead to another host.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  if (ReadEnvironmentValue(L"TOLVYN_CONNECT_VERBOSE")) {
    curl_easy_setopt(curl, CURLOPT_VERBOSE, EnvironmentFlagSet(L"TOLVYN_CONNECT_VERBOSE") ? 1L : 0L);
  }
  ReplyCollector collector(response);
  collector.Install(curl);
  // Zeroed, so an empty first character later means libcurl wrote no text.
  char errorBuffer[CURL_ERROR_SIZE + 1] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.Get());
  curl_easy_setopt(curl, CURLOPT_HTTP09_ALLOWED, EnvironmentFlagSet(L"TOLVYN_CONNECT_HTTP09") ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  StopWhenAborted(curl, handle);

  const CURLcode result = curl_easy_perform(curl);
  // Nothing of this transfer may point into this frame once it is over.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (result != CURLE_OK) {
    // Checked before the result code: a failure during an abort, a timeout included, is reported
    // as kAborted.
    if (handle.Aborted() || Common::IsCallCancelled()) {
      TlvLog(kLogInf, "request is aborted");
      throw TlvErrorException(kAborted, "request is aborted from client's side", "", "", 0);
    }
    TlvLog(kLogErr, std::string("failed to perform request '") + errorBuffer + "'");
    const int code = result == CURLE_UNSUPPORTED_PROTOCOL ? kUnsupportedProtocol : kConnectionError;
    const std::string message = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
    throw TlvErrorException(code, message, "", "", 0);
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<std::int32_t>(status);
}

}  // namespace Tlv
