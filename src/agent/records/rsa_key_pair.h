#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// A private and a public RSA key as PEM texts, private first. Owned by
// whoever created or copied it.
struct RsaKeyPair {
  std::string privatePem;
  std::string publicPem;
};

namespace Tlv {

// A failed OpenSSL step; the text is OpenSSL's for its last error.
class RsaException : public std::exception {
 public:
  explicit RsaException(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

RsaKeyPair* CreateRsaKeyPair(const char* privatePem, std::size_t privateLength, const char* publicPem,
                             std::size_t publicLength);
RsaKeyPair* CopyRsaKeyPair(const RsaKeyPair& pair);
// Null is ignored.
void ReleaseRsaKeyPair(RsaKeyPair* pair);

// The SubjectPublicKeyInfo PEM of the key with the modulus and exponent of a
// published web key (base64url, unsigned big-endian).
std::string MakePublicKeyPem(const std::string& modulus, const std::string& exponent);

// RSASSA-PKCS1-v1_5 with SHA-256 (RS256) over data with the pair's private
// key; the raw signature bytes.
std::string SignSha256(const RsaKeyPair& pair, const std::string& data);

// True when the signature of data verifies with the PEM public key; a key
// that cannot be read raises RsaException.
bool VerifySha256(const std::string& publicPem, const std::string& data, const std::string& signature);

}  // namespace Tlv
