/*
 * Loads the shared key pair from disk and signs a short text with it as proof of possession.
 * Loading goes through the flat function and turns its error record back into an exception; the
 * PEM texts are not parsed until BuildKeyPairAssertion signs.
 */
#include "agent/security/key_pair_auth.h"

#include <ios>
#include <random>

#include "agent/config/config_storage.h"
#include "agent/records/key_pair_functions.h"
#include "agent/transfer/library_settings.h"
#include "core/strings/base64.h"

namespace Tlv {
namespace {

std::string ReadText(const std::string& path) {
  std::string raw;
  if (ReadConfigText(path, raw) != ConfigRead::Read) throw std::ios_base::failure("cannot read '" + path + "'");
  // Text mode as Windows reads it: CR LF becomes LF.
  std::string text;
  for (const char c : raw) {
    // Drops only the CR directly before an LF: "a\r\nb" becomes "a\nb", while a lone CR stays.
    if (c == '\n' && !text.empty() && text.back() == '\r') text.pop_back();
    text.push_back(c);
  }
  return text;
}

}  // namespace

std::unique_ptr<RsaKeyPair> LoadSharedKeyPair(const std::string& directory) {
  const std::string privateText = ReadText(directory + "/shared.prv");
  const std::string publicText = ReadText(directory + "/shared.pub");
  RsaKeyPair* pair = nullptr;
  // An empty file is passed as null because the load function rejects null pointers, not zero
  // lengths.
  tlv_error_t* error = tlv_rsa_key_pair_load(privateText.empty() ? nullptr : privateText.data(), privateText.size(),
                                             publicText.empty() ? nullptr : publicText.data(), publicText.size(), &pair);
  if (error != nullptr) {
    // The exception is built before the record is freed, since its texts are read from the record.
    const TlvErrorException exception(error->rc, error->message ? error->message : "", error->domain ? error->domain : "",
                                      error->code ? error->code : "", error->httpCode);
    tlv_error_free(error);
    throw exception;
  }
  // The pair was allocated with new, so unique_ptr's plain delete is the matching release.
  return std::unique_ptr<RsaKeyPair>(pair);
}

NonceSource SystemNonceSource() {
  return [] {
    std::random_device device;
    return std::uniform_int_distribution<unsigned>(1, 65535)(device);
  };
}

// The signature covers the plain text, not its base64 form. For unit "u" and nonce 7 the text is
// "u:7" and the first part "dTo3"; base64 has no ".", so the separator is unambiguous.
std::string BuildKeyPairAssertion(const RsaKeyPair& pair, const NonceSource& nonce) {
  const std::string text = GetUnitName() + ":" + std::to_string(nonce());
  const std::string signature = SignSha256(pair, text);
  return Common::EncodeBase64(text.data(), text.size()) + "." + Common::EncodeBase64(signature.data(), signature.size());
}

}  // namespace Tlv
