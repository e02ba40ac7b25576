#pragma once
#include <functional>
#include <memory>
#include <string>

#include "agent/records/rsa_key_pair.h"

// Proving to the agent's identity provider that the caller holds the
// agent's shared key pair.
namespace Tlv {

// "<dir>/shared.prv" and "<dir>/shared.pub"; a file that cannot be opened
// raises the stream failure, an empty one code 1.
std::unique_ptr<RsaKeyPair> LoadSharedKeyPair(const std::string& directory);

// A nonce from 1 to 65535; tests replace the source.
using NonceSource = std::function<unsigned()>;
NonceSource SystemNonceSource();

// base64(unit name + ":" + nonce) + "." + base64(RS256 signature of it).
std::string BuildKeyPairAssertion(const RsaKeyPair& pair, const NonceSource& nonce = SystemNonceSource());

}  // namespace Tlv
