#pragma once
#include <cstdint>
#include <string>

#include "agent/client/client.h"
#include "agent/security/jwt_token.h"

// Checking a bearer token against the identity provider's published keys.
namespace Tlv {

struct SigningKey {
  std::string kty;
  std::string modulus;   // "n", base64url
  std::string exponent;  // "e", base64url
};

// The key the token names (the first without a key id) from a JWKS reply;
// code 4 for a malformed reply, 10 when no key has the id.
SigningKey ParseJwks(const std::string& body, const std::string& keyId);
// The first object of the array whose "kid" is the text; null when none.
const picojson::object* FindJwkByKid(const picojson::array& keys, const std::string& keyId);
// RS256 only: another "alg" or a mismatch raises code 9.
void VerifyTokenSignature(const DecodedJwt& token, const SigningKey& key);
// "exp" passed or "nbf" still ahead (seconds of the system clock) raises
// code 10; a present claim that is no number raises code 6.
void CheckTokenTimes(const DecodedJwt& token, std::int64_t nowSeconds);
// Each entry of the "scope" array goes to the callback; a refusal raises 10.
void CheckScopeClaims(const DecodedJwt& token, ScopeCallback callback, void* userData);

}  // namespace Tlv
