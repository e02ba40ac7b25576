/*
 * Picks a signing key from a key set reply and checks a decoded token's signature, times and
 * scopes. Each step is separate and reports refusal by raising, so returning normally means the
 * check passed. The time and scope checks read the payload as it stands, so the caller must run
 * VerifyTokenSignature before relying on them.
 */
#include "agent/security/token_verification.h"

#include "agent/errors/tlv_log.h"
#include "agent/records/rsa_key_pair.h"
#include "agent/requests/json_reply.h"

namespace Tlv {
namespace {

[[noreturn]] void Raise(int code) { throw TlvErrorException(code, "", "", "", 0); }

// ok is only ever set to false, never back to true, so a caller can read several members and test
// it once at the end.
std::string Text(const picojson::object& object, const char* name, bool& ok) {
  const auto found = object.find(name);
  if (found == object.end() || !found->second.is<std::string>()) {
    ok = false;
    return {};
  }
  return found->second.get<std::string>();
}

// Drops the flag: an absent member and one that is no string both read as empty.
std::string TextOrEmpty(const picojson::object& object, const char* name) {
  bool ok = true;
  return Text(object, name, ok);
}

}  // namespace

// The result points into the array, so it is valid only while the array lives unchanged. With
// duplicate ids the first entry wins.
const picojson::object* FindJwkByKid(const picojson::array& keys, const std::string& keyId) {
  for (const picojson::value& key : keys) {
    const picojson::object& entry = key.get<picojson::object>();
    bool ok = true;
    // Without the ok test, an entry lacking "kid" would read as empty text and match an empty
    // keyId.
    if (Text(entry, "kid", ok) == keyId && ok) return &entry;
  }
  return nullptr;
}

SigningKey ParseJwks(const std::string& body, const std::string& keyId) {
  const picojson::value value = ParseObjectReply(body);
  const picojson::object& members = value.get<picojson::object>();
  const auto keys = members.find("keys");
  if (keys == members.end() || !keys->second.is<picojson::array>()) {
    TlvLog(kLogErr, "can't parse keys part in json '" + body);
    Raise(kIncorrectResponse);
  }
  const picojson::array& entries = keys->second.get<picojson::array>();
  if (entries.empty()) {
    TlvLog(kLogErr, "There are no any key in response: " + body);
    Raise(kIncorrectResponse);
  }
  const picojson::object* entry = nullptr;
  if (keyId.empty()) {
    entry = &entries.front().get<picojson::object>();
  } else if ((entry = FindJwkByKid(entries, keyId)) == nullptr) {
    TlvLog(kLogErr, "Key for token with kid " + keyId + " not found in keys");
    Raise(kVerificationFailed);
  }
  bool ok = true;
  // Braces evaluate left to right, and one missing or non-string member spoils the whole key. The
  // texts are copied, so the result outlives the parsed reply.
  SigningKey key{Text(*entry, "kty", ok), Text(*entry, "n", ok), Text(*entry, "e", ok)};
  if (!ok) {
    TlvLog(kLogErr, "can't parse keys json '" + body);
    Raise(kIncorrectResponse);
  }
  return key;
}

void VerifyTokenSignature(const DecodedJwt& token, const SigningKey& key) {
  // Only RS256 is accepted: a token may not choose a weaker algorithm.
  if (TextOrEmpty(token.header, "alg") != "RS256") {
    TlvLog(kLogErr, "token algorithm is not RS256");
    Raise(kInvalidSignature);
  }
  // A key that OpenSSL cannot build raises RsaException from here, not the invalid signature code.
  if (!VerifySha256(MakePublicKeyPem(key.modulus, key.exponent), token.signedPart, token.signature)) {
    TlvLog(kLogErr, "invalid signature");
    Raise(kInvalidSignature);
  }
}

void CheckTokenTimes(const DecodedJwt& token, std::int64_t nowSeconds) {
  for (const char* claim : {"exp", "nbf"}) {
    const auto found = token.payload.find(claim);
    // Both claims are optional; an absent one sets no limit.
    if (found == token.payload.end()) continue;
    if (!found->second.is<double>()) {
      TlvLog(kLogErr, std::string("token's ") + claim + " claim is malformed");
      Raise(kInvalidArgument);
    }
    const double limit = found->second.get<double>();
    // The first letter tells "exp" from "nbf". The limit itself is outside for exp and inside for
    // nbf: with both at 1000, second 999 is too early for nbf, and 1000 satisfies nbf but counts
    // as expired. There is no allowance for clock differences.
    const bool expired = claim[0] == 'e' ? static_cast<double>(nowSeconds) >= limit
                                          : static_cast<double>(nowSeconds) < limit;
    if (expired) {
      TlvLog(kLogErr, claim[0] == 'e' ? "token has expired" : "token is not valid yet");
      Raise(kVerificationFailed);
    }
  }
}

// Entries are checked and handed over one by one, so the callback may already have accepted
// earlier entries when a later one raises. An empty array makes no calls and returns normally.
void CheckScopeClaims(const DecodedJwt& token, ScopeCallback callback, void* userData) {
  const auto scope = token.payload.find("scope");
  if (scope == token.payload.end()) {
    // The token is a credential: its text stays out of the log.
    TlvLog(kLogErr, "Token doesn't contain scope claim: *****");
    Raise(kInvalidArgument);
  }
  if (!scope->second.is<picojson::array>()) {
    TlvLog(kLogErr, "Token's scope claim is malformed");
    Raise(kInvalidArgument);
  }
  for (const picojson::value& entry : scope->second.get<picojson::array>()) {
    bool ok = entry.is<picojson::object>();
    // Stands in for an entry that is no object, so the reads below need no special case; ok is
    // already false and the entry is refused.
    const picojson::object empty;
    const picojson::object& members = ok ? entry.get<picojson::object>() : empty;
    const std::string tid = Text(members, "tid", ok);
    const std::string role = Text(members, "role", ok);
    if (!ok) {
      TlvLog(kLogErr, "can't parse jwt's scope '*****");
      Raise(kInvalidArgument);
    }
    // Unlike "tid" and "role", these two may be absent; the callback then gets empty texts, not
    // null.
    const std::string rn = TextOrEmpty(members, "rn");
    const std::string rp = TextOrEmpty(members, "rp");
    // The pointers belong to strings of this loop pass, so the callback must copy what it wants to
    // keep.
    if (callback(tid.c_str(), rn.c_str(), rp.c_str(), role.c_str(), userData) == 0) Raise(kVerificationFailed);
  }
}

}  // namespace Tlv
