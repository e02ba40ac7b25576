/*
 * Turns a password into a self-describing text record and checks a password against such a record.
 * Both directions run through Derive, which gives the same bytes for the same password, salt and
 * iteration count. The record carries its own salt and count, so raising kIterations affects new
 * records only and old ones still verify.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

#include "platform/system/ascii_text.h"
#include "platform/linux/security/accounts_store.h"
#include "platform/machine/machine_text.h"
#include "platform/threading/random.h"

// Passwords are never stored: only "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// with a random salt, compared in constant time.
namespace Platform::AccountsStore {
namespace {

constexpr int kIterations = 60000;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kHashSize = 32;
constexpr char kScheme[] = "pbkdf2-sha256";

// Two digits make one byte, so "1f" gives 1 * 16 + 15 = 31. On false, bytes may hold the part
// decoded so far.
bool FromHex(std::string_view text, std::string& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigitValue(text[i]), lo = HexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

bool Derive(const std::wstring& password, const std::string& salt, int iterations,
            unsigned char (&out)[kHashSize]) {
  std::string secret = Utf16UnitsToUtf8(password);
  const int ok = PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                                   reinterpret_cast<const unsigned char*>(salt.data()),
                                   static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                   static_cast<int>(kHashSize), out);
  // Wipes the UTF-8 copy before its buffer is freed; a plain memset here could be optimised away.
  OPENSSL_cleanse(secret.data(), secret.size());
  return ok == 1;
}

}  // namespace

std::string HashPassword(const std::wstring& password) {
  unsigned char salt[kSaltSize];
  if (!GenerateRandomBytes(salt, sizeof salt)) throw std::runtime_error("no random salt");
  unsigned char hash[kHashSize];
  if (!Derive(password, std::string(reinterpret_cast<char*>(salt), sizeof salt), kIterations, hash))
    throw std::runtime_error("password hashing failed");
  return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + HexDigits(salt, sizeof salt) +
         "$" + HexDigits(hash, sizeof hash);
}

bool VerifyPassword(const std::wstring& password, const std::string& record) {
  std::string_view rest(record);
  // Cuts the next field off rest; with no '$' left it returns all of rest and empties it.
  auto next = [&rest]() {
    const auto at = rest.find('$');
    const std::string_view field = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return field;
  };
  if (next() != kScheme) return false;
  const std::string iterationsText(next());
  std::string salt, expected;
  // The third field is the salt and rest is then the hash, which relies on || running left to
  // right. The size check must pass before CRYPTO_memcmp reads kHashSize bytes of expected.
  if (!FromHex(next(), salt) || !FromHex(rest, expected) || expected.size() != kHashSize) return false;
  const int iterations = std::atoi(iterationsText.c_str());
  if (iterations <= 0 || iterations > 10000000) return false;
  unsigned char hash[kHashSize];
  return Derive(password, salt, iterations, hash) &&
         CRYPTO_memcmp(hash, expected.data(), kHashSize) == 0;
}

}  // namespace Platform::AccountsStore
