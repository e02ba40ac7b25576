/*
 * Translates the object interface into calls on one library handle: arguments become plain
 * pointers, returned failure records become thrown Common::Error objects, and texts come back
 * through ReadText. VerifyAuthToken is the exception that hands its failure back as a value. Two
 * bridge functions let the library call std::function objects through a void pointer, so whatever
 * that pointer names must outlive the library's use of it. TlvClientLazy::Get builds the client on
 * demand and shares it between threads.
 */
#include "agent/wrapper/tlv_client_wrapper.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "agent/client/tlv_flat.h"
#include "core/strings/text_conversion.h"

namespace TolvynClient {
namespace {

constexpr std::size_t kFirstBuffer = 4096;

// Takes ownership of the record; null means success. The error is built first because ConvertError
// reads the record's texts, which must not be touched after tlv_error_free.
void ThrowIf(tlv_error_t* record) {
  if (record == nullptr) return;
  const Common::Error error = ConvertError(*record, COMMON_ERROR_LOCATION);
  tlv_error_free(record);
  throw error;
}

// Reads a text through a getter, with a second call when 4096 bytes are
// not enough.
template <typename Getter>
std::string ReadText(Getter getter) {
  std::string text(kFirstBuffer, '\0');
  std::size_t needed = 0;
  tlv_error_t* record = getter(text.data(), text.size(), &needed);
  // A needed size of 0 means there is nothing to read: a record is then thrown, and without one
  // the text is empty.
  if (needed == 0) {
    ThrowIf(record);
    return {};
  }
  // The first call's record is dropped because the reported size allows a second try: needed =
  // 5000 gives a 5000-byte buffer, and a failure of that second call is thrown.
  if (needed > kFirstBuffer) {
    tlv_error_free(record);
    text.resize(needed, '\0');
    ThrowIf(getter(text.data(), text.size(), &needed));
  } else {
    tlv_error_free(record);
  }
  // The second call writes needed again, so it is capped at the buffer's size. One closing NUL
  // counted in it is dropped: needed = 6 for "abcde" and its NUL leaves 5 characters.
  text.resize(std::min(needed, text.size()));
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// The user pointer is the settings_ member of a TlvClient, whose errorHandler decides whether to
// go on; without a handler the answer is to keep retrying. The record is only read here, not
// freed.
bool RetryBridge(const tlv_error_t* record, std::uint32_t, void* user) {
  const auto* settings = static_cast<const ClientSettings*>(user);
  if (!settings->errorHandler) return true;
  return settings->errorHandler(ConvertError(*record, COMMON_ERROR_LOCATION));
}

// The user pointer is the address of VerifyAuthToken's checker parameter, so it is valid only
// while that call runs.
int ScopeBridge(const char* tid, const char* rn, const char* rp, const char* role, void* user) {
  return (*static_cast<ScopeChecker*>(user))(tid, rn, rp, role) ? 1 : 0;
}

}  // namespace

// The limit is count times interval: 10 retries at 30 seconds give 300000 ms. Widening the first
// factor makes the product 64-bit, so 100000 retries at 60 seconds give 6000000000, which is then
// capped at 4294967295.
std::uint32_t TlvClient::RetryLimitMs(const ClientSettings& settings) {
  const std::uint64_t limit = static_cast<std::uint64_t>(settings.retryCount) * settings.retryIntervalSeconds * 1000u;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(limit, std::numeric_limits<std::uint32_t>::max()));
}

TlvClient::TlvClient(const ClientSettings& settings) : settings_(settings) {
  ThrowIf(tlv_client_new(nullptr, &handle_));
  if (!settings_.retry) return;
  // The library gets the address of the member settings_, not of the argument, because RetryBridge
  // can be called long after the constructor has returned. The const_cast only fits the void
  // pointer; the bridge casts back to const.
  tlv_error_t* record = tlv_client_set_retry_policy(handle_, RetryLimitMs(settings_),
                                                    settings_.errorHandler ? &RetryBridge : nullptr,
                                                    settings_.errorHandler ? const_cast<ClientSettings*>(&settings_) : nullptr);
  if (record != nullptr) {
    // The destructor does not run for an object whose constructor throws, so the handle is freed
    // by hand first.
    tlv_client_free(handle_);
    ThrowIf(record);
  }
}

TlvClient::~TlvClient() { tlv_client_free(handle_); }

// The address text goes through SimpleUri, so a text without a port gives port 0. The scheme is
// not consulted: secure is set to false.
Http::ServerAddress TlvClient::GetAddress() {
  const Http::SimpleUri uri(ReadText([&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_address(handle_, b, s, n); }));
  return {uri.Host(), uri.Port(), false};
}

UnitCredentials TlvClient::AuthenticateAgentUnit() {
  UnitCredentials credentials;
  credentials.clientId = ReadText([&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_client_id(handle_, b, s, n); });
  credentials.clientSecret =
      ReadText([&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_client_secret(handle_, b, s, n); });
  return credentials;
}

std::string TlvClient::GetAccessToken() {
  return ReadText([&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_access_token(handle_, nullptr, b, s, n); });
}

std::string TlvClient::GetAccessGlobalToken(const std::string& scope) {
  return ReadText(
      [&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_access_global_token(handle_, scope.c_str(), b, s, n); });
}

std::string TlvClient::GetId() {
  return ReadText([&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_id(handle_, b, s, n); });
}

// The clean flag is not read from the library and keeps its default, false.
RegistrationInfo TlvClient::GetRegistrationInfo() {
  RegistrationInfo info;
  info.server =
      ReadText([&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_registration_server(handle_, b, s, n); });
  info.tenantId = ReadText([&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_tenant_id(handle_, b, s, n); });
  std::int32_t onPremises = 0;
  ThrowIf(tlv_client_is_on_premises(handle_, &onPremises));
  info.cloud = onPremises == 0;
  return info;
}

ZmqCommunication TlvClient::GetZmqCommunication() {
  ZmqCommunication gateway;
  const Http::SimpleUri uri(
      ReadText([&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_zmq_address(handle_, b, s, n); }));
  gateway.host = uri.Host();
  gateway.port = uri.Port();
  gateway.publicKey =
      ReadText([&](char* b, std::size_t s, std::size_t* n) { return tlv_client_get_zmq_public_key(handle_, b, s, n); });
  return gateway;
}

namespace {

// The result borrows the c_str pointers of its arguments, so info, publicKey and deploymentTag
// must stay alive and unchanged until the library call using it returns. The first flag is
// inverted: cloud true becomes onPremises 0.
tlv_registration_params_t Params(const RegistrationInfo& info, const std::string& publicKey,
                                 const std::string& deploymentTag) {
  tlv_registration_params_t params;
  params.server = info.server.c_str();
  params.onPremises = info.cloud ? 0 : 1;
  params.zmqClientPublicKey = publicKey.c_str();
  params.tenantId = info.tenantId.c_str();
  params.deploymentTag = deploymentTag.c_str();
  params.clean = info.clean ? 1 : 0;
  return params;
}

}  // namespace

void TlvClient::Register(const RegistrationInfo& info, const std::string& token, const std::string& publicKey,
                         const std::string& deploymentTag) {
  const tlv_registration_params_t params = Params(info, publicKey, deploymentTag);
  ThrowIf(tlv_client_register_with_token(handle_, token.c_str(), &params));
}

void TlvClient::Register(const RegistrationInfo& info, const Credentials& credentials, const std::string& publicKey,
                         const std::string& deploymentTag) {
  const tlv_registration_params_t params = Params(info, publicKey, deploymentTag);
  // The UTF-8 copies are named locals, so the pointers passed below stay valid for the whole call.
  const std::string login = Common::WideToUtf8String(credentials.login);
  const std::string password = Common::WideToUtf8String(credentials.password);
  ThrowIf(tlv_client_register_with_password(handle_, login.c_str(), password.c_str(), &params));
}

bool TlvClient::IsRegistered() {
  bool registered = false;
  ThrowIf(tlv_client_is_registered(handle_, &registered));
  return registered;
}

void TlvClient::Unregister(const std::string& token) {
  ThrowIf(tlv_client_unregister_with_token(handle_, token.c_str(), false));
}

void TlvClient::Unregister(const Credentials& credentials) {
  const std::string login = Common::WideToUtf8String(credentials.login);
  const std::string password = Common::WideToUtf8String(credentials.password);
  ThrowIf(tlv_client_unregister_with_password(handle_, login.c_str(), password.c_str(), false));
}

Http::TransportResult TlvClient::PerformRequest(const std::string& method, const Http::Request& request) {
  tlv_http_request_t* flatRequest = nullptr;
  ThrowIf(tlv_http_request_create(method.c_str(), request.path.c_str(), request.body.data(), request.body.size(),
                                  &flatRequest));
  // Owned from here on, so a throw in a later step, such as adding a header, still frees the
  // request.
  const std::unique_ptr<tlv_http_request_t, tlv_error_t* (*)(tlv_http_request_t*)> requestOwner(flatRequest,
                                                                                                &tlv_http_request_free);
  for (const auto& [name, value] : request.headers) {
    ThrowIf(tlv_http_request_add_header(flatRequest, name.c_str(), value.c_str()));
  }
  tlv_http_response_t* flatResponse = nullptr;
  ThrowIf(tlv_client_perform_request(handle_, flatRequest, &flatResponse));
  const std::unique_ptr<tlv_http_response_t, tlv_error_t* (*)(tlv_http_response_t*)> responseOwner(
      flatResponse, &tlv_http_response_free);
  // Everything is copied into the result before responseOwner frees the flat response. The status
  // is passed on without being judged here.
  Http::TransportResult result;
  ThrowIf(tlv_http_response_get_status(flatResponse, &result.status));
  ThrowIf(tlv_http_response_for_each_header(
      flatResponse,
      [](const char* name, const char* value, void* user) { static_cast<Http::HeaderMap*>(user)->emplace(name, value); },
      &result.headers));
  ThrowIf(tlv_http_response_read_body(
      flatResponse,
      [](const char* bytes, std::size_t count, void* user) {
        // Assigning replaces earlier bytes, so this relies on the body arriving in one call.
        static_cast<std::vector<std::uint8_t>*>(user)->assign(bytes, bytes + count);
      },
      &result.body));
  return result;
}

Common::Error TlvClient::VerifyAuthToken(const std::string& token, ScopeChecker checker) {
  // The checker is this function's own parameter, so its address stays valid until the library
  // call returns.
  tlv_error_t* record = tlv_client_verify_auth_token(handle_, token.data(), token.size(), &ScopeBridge, &checker);
  if (record == nullptr) return {};
  Common::Error error = ConvertError(*record, COMMON_ERROR_LOCATION);
  tlv_error_free(record);
  return error;
}

TlvClient& TlvClientLazy::Get() {
  // Fast path without the lock: the acquire load pairs with the release store below, so a thread
  // that sees the pointer also sees the finished client.
  if (TlvClient* client = published_.load(std::memory_order_acquire)) return *client;
  std::lock_guard<std::mutex> guard(lock_);
  // Checked again under the lock, since another thread may have created the client while this one
  // waited. If the constructor throws, both members stay null and the next call tries again.
  if (!client_) {
    client_ = std::make_unique<TlvClient>(settings_);
    published_.store(client_.get(), std::memory_order_release);
  }
  return *client_;
}

}  // namespace TolvynClient
