#pragma once

// RSA keys and signatures made by the openssl program, so the library's own
// cryptography is checked against an independent one.

#include <string>

#include "support/peers.h"

namespace AgentTest {

struct TestKey {
  std::string privatePem;
  std::string publicPem;
  std::string modulus;   // base64url, as a published web key holds it
  std::string exponent;  // base64url
};

// A 2048-bit key made once per process (index 0 or 1: two distinct keys).
// The problem names openssl when it is missing or fails.
TestSupport::PeerProblem GetTestKey(int index, TestKey& key);

// The RS256 signature of data with the key, by openssl dgst.
std::string OpensslSign(const TestKey& key, const std::string& data);
// True when openssl dgst verifies the signature with the key.
bool OpensslVerify(const TestKey& key, const std::string& data, const std::string& signature);

// A compact JWT of the header and payload JSON texts, signed by openssl.
std::string MakeJwt(const TestKey& key, const std::string& header, const std::string& payload);

std::string Base64Url(const std::string& bytes);

}  // namespace AgentTest
