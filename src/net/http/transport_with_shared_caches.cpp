/*
 * Turns each request into a libcurl transfer and hands its outcome back. A verb method makes an
 * easy handle and sets the method options, PrepareRequest moves it into a heap-allocated scope
 * together with the data the transfer points to, and PerformRequest either passes that scope to
 * the dispatcher or runs it at once. RunTransfer is the one place that performs a transfer, also
 * for PerformDispatched, which is called later for dispatched requests. Handles are not reused
 * between requests; what carries over is the share handle in caches_.
 */
#include "net/http/transport_with_shared_caches.h"

#include "core/strings/text_conversion.h"
#include "logging/record/log.h"
#include "net/http/curl/curl_handle.h"
#include "net/http/http_errors.h"
#include "net/http/request_log.h"
#include "net/http/request_url.h"

namespace Http::Curl {
namespace {

using CurlDetails::RequestScope;

constexpr const char* kChannel = "curl";

// What the caller gets when the outcome has gone, or will go, to the callback: status 100 and no
// transfer data.
TransportResult CallbackPlaceholder() {
  TransportResult result;
  result.status = kStatusDeliveredToCallback;
  return result;
}

// Runs the transfer and fills status and time; the error of the transfer.
Common::Error RunTransfer(RequestScope& scope) {
  CURL* handle = scope.handle.Get();
  scope.result.status = 0;
  // Emptied first, because libcurl may leave the buffer untouched on failure and old text would
  // then look like this transfer's message.
  std::fill(scope.errorBuffer.begin(), scope.errorBuffer.end(), '\0');
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, scope.errorBuffer.data());
  CURLcode code;
  {
    // The block ends after status and time are filled in, so the log object is destroyed with the
    // result complete and before the error is built.
    ScopedLog log(scope.method, scope.url, scope.result);
    code = curl_easy_perform(handle);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
      scope.result.status = static_cast<std::int32_t>(status);
      double total = 0;
      if (curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME, &total) != CURLE_OK) total = 0;
      scope.result.totalTime = total;
    }
  }
  return scope.MakeError(code);
}

}  // namespace

// Runs on whichever thread calls it, which is therefore the thread of the callback as well. A
// failed transfer is not thrown: the callback gets the error and the result together.
void PerformDispatched(const std::shared_ptr<CurlDetails::RequestScope>& scope) {
  const Common::Error error = RunTransfer(*scope);
  if (scope->completion) scope->completion(error, scope->result);
}

// Copies the endpoint and credentials, so the caller's objects may go once this returns.
TransportWithSharedCaches::TransportWithSharedCaches(const Endpoint& endpoint, const BasicCredentials& basic,
                                                     const TokenCredentials& token,
                                                     std::shared_ptr<GlobalOptions> options,
                                                     RequestDispatcher dispatcher)
    : options_(options ? std::move(options) : std::make_shared<GlobalOptions>()), endpoint_(endpoint), basic_(basic), token_(token),
      dispatcher_(std::move(dispatcher)) {
  caches_ = std::make_shared<CurlShare>(true);
}

TransportWithSharedCaches::~TransportWithSharedCaches() = default;

// Copies what the transfer needs out of the request into the scope, since a dispatched transfer
// may run after the caller's request is gone. A Common::Error raised during setup goes to the
// callback if there is one and is rethrown otherwise; the dispatcher never sees such a request.
// With sendBody, request.body is attached even when empty; with dispatchable false, the transfer
// runs before this returns.
TransportResult TransportWithSharedCaches::PrepareRequest(Handle requestHandle, const char* method,
                                                          const Request& request, bool sendBody, bool dispatchable) {
  auto scope = std::make_shared<RequestScope>(std::move(requestHandle));
  scope->caches = caches_;
  CURL* handle = scope->handle.Get();
  try {
    curl_easy_setopt(handle, CURLOPT_SHARE, caches_->Get());
    scope->headers = std::make_shared<CurlDetails::CurlHeaders>();
    auto append = [&](const std::string& line) {
      // On failure curl_slist_append returns null and leaves the old list intact, so the member is
      // replaced only after the check and still points to that list if this throws.
      curl_slist* list = curl_slist_append(scope->headers->list, line.c_str());
      if (list == nullptr) throw Common::Error(COMMON_ERROR_LOCATION, kInitializationError, L"Out of memory");
      scope->headers->list = list;
    };
    // With scheme "Bearer" and token "abc" the line is "Authorization: Bearer abc"; it precedes
    // the request's own headers.
    if (!token_.token.empty()) append("Authorization: " + token_.scheme + " " + token_.token);
    for (const auto& [name, value] : request.headers) append(name + ": " + value);
    if (scope->headers->list != nullptr) curl_easy_setopt(handle, CURLOPT_HTTPHEADER, scope->headers->list);
    if (sendBody) {
      scope->body = request.body;
      // libcurl does not copy POSTFIELDS, hence the copy of the body in the scope. The data() of
      // an empty container may be null, and a null POSTFIELDS makes libcurl ask a read callback
      // for the body, so "" is passed with a size of 0.
      curl_easy_setopt(handle, CURLOPT_POSTFIELDS, scope->body.empty() ? static_cast<const void*>("") : scope->body.data());
      curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(scope->body.size()));
    }
    // A token wins over a user name. The two are never combined, as both would fill the
    // Authorization header.
    if (token_.token.empty() && !basic_.user.empty()) {
      Common::WideToUtf8(scope->user, basic_.user.c_str());
      Common::WideToUtf8(scope->password, basic_.password.c_str());
      curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(handle, CURLOPT_USERNAME, scope->user.c_str());
      curl_easy_setopt(handle, CURLOPT_PASSWORD, scope->password.c_str());
    }
    scope->result.endpoint = endpoint_;
    scope->url = BuildRequestUrl(handle, endpoint_.address, request.path, endpoint_.secure, request.query);
    scope->port = endpoint_.port;
    scope->address = endpoint_.address;
    scope->method = method;
    curl_easy_setopt(handle, CURLOPT_URL, scope->url.c_str());
    curl_easy_setopt(handle, CURLOPT_PORT, static_cast<long>(endpoint_.port));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CurlDetails::WriteCallback);
    // A raw pointer into the scope works because the scope sits on the heap and owns the handle:
    // its address stays the same when the shared pointer is handed to a dispatcher.
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &scope->result);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CurlDetails::HeaderCallback);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &scope->result);
    // The time-outs come with the options' policy.
    options_->ApplyToHandle(handle);
    // Redirects never leave https, and a body is never re-sent to another origin.
    const bool secure = scope->url.starts_with("https://") || scope->url.starts_with("HTTPS://");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // PostMultipart passes sendBody as false although its form is a body, so the method name is
    // tested as well. PUT and PATCH come in through sendBody, DELETE only when it has a body.
    if (sendBody || std::string_view(method) == "POST") {
      curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &CurlDetails::BodyOriginCheck);
      curl_easy_setopt(handle, CURLOPT_PREREQDATA, scope.get());
    }
  } catch (const Common::Error& error) {
    if (!request.completion) throw;
    request.completion(error, TransportResult());
    return CallbackPlaceholder();
  }
  scope->completion = request.completion;
  // Called outside the try block, so an error thrown by the callback itself is not caught above
  // and reported to the callback a second time.
  return PerformRequest(scope, dispatchable);
}

TransportResult TransportWithSharedCaches::PerformRequest(const std::shared_ptr<RequestScope>& scope,
                                                          bool dispatchable) {
  scope->result.status = 0;
  // Without a callback the caller waits for the returned result, so the request runs here even if
  // a dispatcher is set.
  if (dispatchable && dispatcher_ && scope->completion) {
    dispatcher_(scope);
    return CallbackPlaceholder();
  }
  const Common::Error error = RunTransfer(*scope);
  if (scope->completion) {
    scope->completion(error, scope->result);
    return CallbackPlaceholder();
  }
  if (error.IsSet()) {
    Logging::LogString(Logging::ERROR_TRACE, kChannel, error.GetFullTextUtf8());
    throw error;
  }
  // The scope ends here, so its result is moved out instead of copied.
  return std::move(scope->result);
}

TransportResult TransportWithSharedCaches::Head(const Request& request) {
  Handle handle;
  // NOBODY makes libcurl send HEAD and finish after the headers without waiting for a body.
  curl_easy_setopt(handle.Get(), CURLOPT_NOBODY, 1L);
  return PrepareRequest(std::move(handle), "HEAD", request, false);
}

TransportResult TransportWithSharedCaches::Get(const Request& request) {
  Handle handle;
  curl_easy_setopt(handle.Get(), CURLOPT_HTTPGET, 1L);
  return PrepareRequest(std::move(handle), "GET", request, false);
}

TransportResult TransportWithSharedCaches::Post(const Request& request) {
  Handle handle;
  curl_easy_setopt(handle.Get(), CURLOPT_POST, 1L);
  // Keeps the method POST when a 301, 302 or 303 is followed; libcurl would otherwise switch to
  // GET.
  curl_easy_setopt(handle.Get(), CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  return PrepareRequest(std::move(handle), "POST", request, true);
}

// Ignores request.body: the form holds one part, made from the file, under the field name
// "filepart" when the file has none.
TransportResult TransportWithSharedCaches::PostMultipart(const Request& request, const MultipartFile& file) {
  Handle handle;
  curl_httppost* first = nullptr;
  curl_httppost* last = nullptr;
  const std::string name = file.name.empty() ? "filepart" : file.name;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // CURLFORM_BUFFERPTR stores only the pointer, so file.data must stay unchanged until the
  // transfer ends.
  curl_formadd(&first, &last, CURLFORM_COPYNAME, name.c_str(), CURLFORM_CONTENTTYPE, file.contentType.c_str(),
               CURLFORM_BUFFER, file.fileName.c_str(), CURLFORM_BUFFERPTR, file.data.data(),
               CURLFORM_BUFFERLENGTH, static_cast<long>(file.data.size()), CURLFORM_END);
  // The form must outlive the transfer, which ends before this returns.
  std::unique_ptr<curl_httppost, decltype(&curl_formfree)> form(first, &curl_formfree);
  curl_easy_setopt(handle.Get(), CURLOPT_HTTPPOST, first);
#pragma GCC diagnostic pop
  curl_easy_setopt(handle.Get(), CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  // The form lives only until this returns, so the request is never dispatched.
  return PrepareRequest(std::move(handle), "POST", request, false, false);
}

TransportResult TransportWithSharedCaches::Put(const Request& request) {
  Handle handle;
  // The POSTFIELDS set in PrepareRequest makes this a POST inside libcurl; the custom string only
  // replaces the verb that is sent. Patch works the same way.
  curl_easy_setopt(handle.Get(), CURLOPT_CUSTOMREQUEST, "PUT");
  curl_easy_setopt(handle.Get(), CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  return PrepareRequest(std::move(handle), "PUT", request, true);
}

TransportResult TransportWithSharedCaches::Delete(const Request& request) {
  Handle handle;
  curl_easy_setopt(handle.Get(), CURLOPT_CUSTOMREQUEST, "DELETE");
  curl_easy_setopt(handle.Get(), CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  // An empty body is left out altogether, whereas Post, Put and Patch send one of length 0.
  return PrepareRequest(std::move(handle), "DELETE", request, !request.body.empty());
}

TransportResult TransportWithSharedCaches::Patch(const Request& request) {
  Handle handle;
  curl_easy_setopt(handle.Get(), CURLOPT_CUSTOMREQUEST, "PATCH");
  curl_easy_setopt(handle.Get(), CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  return PrepareRequest(std::move(handle), "PATCH", request, true);
}

TransportResult TransportWithSharedCaches::Options(const Request& request) {
  Handle handle;
  // Only the verb differs from libcurl's default GET, so a reply body is still received.
  curl_easy_setopt(handle.Get(), CURLOPT_CUSTOMREQUEST, "OPTIONS");
  return PrepareRequest(std::move(handle), "OPTIONS", request, false);
}

}  // namespace Http::Curl
