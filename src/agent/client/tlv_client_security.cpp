/*
 * Connects the client by means of an RSA key pair, and verifies tokens handed in by a caller.
 * Connecting registers a client with an assertion built from the pair, then at once fetches an
 * access token. Verifying ignores the return values of its checks, so a failing check can stop it
 * only by throwing.
 */
#include "agent/client/tlv_client.h"
#include "agent/errors/tlv_log.h"
#include "agent/requests/json_reply.h"
#include "agent/requests/standard_requests.h"
#include "agent/security/key_pair_auth.h"
#include "agent/security/token_verification.h"
#include "platform/threading/clock.h"

namespace Tlv {

// With a null pair the service is asked for its temp directory and the shared pair is loaded from
// there. That pair lives only for this call.
void TlvClient::ConnectWithKeyPair(const RsaKeyPair* pair) {
  std::unique_ptr<RsaKeyPair> loaded;
  if (pair == nullptr) {
    const std::string body = PerformForBody([] { return MakeRequest("GET", "/api/agent/v1/env"); });
    const picojson::value reply = ParseObjectReply(body);
    const picojson::object& members = reply.get<picojson::object>();
    const auto folder = members.find("tempDirectory");
    if (folder == members.end() || !folder->second.is<std::string>()) {
      TlvLog(kLogErr, "can't find  '" + body + "': ");
      throw TlvErrorException(kIncorrectResponse, "", "", "", 0);
    }
    loaded = LoadSharedKeyPair(folder->second.get<std::string>());
  }
  const std::string assertion = BuildKeyPairAssertion(pair != nullptr ? *pair : *loaded);
  tlv_http_request_t request = MakeRequest("POST", "/idp/clients");
  AddHeader(request, "Authorization", "Bearer pki." + assertion);
  RegisterClient(request, false);
  // Set before the refresh because RefreshAccessToken gives up on rejected credentials while mode_
  // is kNotConnected.
  mode_ = kKeyPairMode;
  RefreshAccessToken();
  // Reached only when the refresh succeeded. The copy is made before reset frees the old pair, so
  // pair may point to the saved one itself.
  if (pair != nullptr) savedKeyPair_.reset(CopyRsaKeyPair(*pair));
}

void TlvClient::VerifyAuthToken(const char* token, std::size_t length, ScopeCallback callback, void* userData) {
  const std::string keys = GetWithBearer("/idp/keys", false);
  // The length bounds the token, so it needs no terminating null.
  const DecodedJwt decoded = DecodeJwt(std::string(token, length));
  const auto kid = decoded.header.find("kid");
  // A kid that is missing or not text becomes an empty key id.
  const std::string keyId = kid != decoded.header.end() && kid->second.is<std::string>() ? kid->second.get<std::string>() : "";
  VerifyTokenSignature(decoded, ParseJwks(keys, keyId));
  // Nanoseconds become whole seconds, the unit of JWT times: 2500000000 gives 2.
  CheckTokenTimes(decoded, Platform::GetSystemTimeNs() / 1000000000);
  CheckScopeClaims(decoded, callback, userData);
}

}  // namespace Tlv
