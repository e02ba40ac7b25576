/*
 * Splits a token at its first two dots and decodes the three parts. The signed part stays as the
 * original text, because serialising the JSON again could change bytes the signature covers.
 */
#include "agent/security/jwt_token.h"

#include <stdexcept>

#include "agent/records/base64_url.h"
#include "agent/requests/json_reply.h"

namespace Tlv {
namespace {

picojson::object DecodeObject(const std::string& part, const char* what) {
  picojson::value value;
  std::string error;
  if (!ReadObject(DecodeBase64Url(part), value, error)) {
    throw std::runtime_error(std::string("the token's ") + what + " is not a JSON object");
  }
  return value.get<picojson::object>();
}

}  // namespace

DecodedJwt DecodeJwt(const std::string& token) {
  const std::size_t first = token.find('.');
  // For "aa.bb.cc" the dots are at 2 and 5: the signed part is "aa.bb", the payload part starts at
  // 3 with length 5 - 2 - 1 = 2, and the signature part starts at 6.
  const std::size_t second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos) throw std::invalid_argument("invalid token supplied");
  DecodedJwt decoded;
  decoded.token = token;
  decoded.signedPart = token.substr(0, second);
  decoded.header = DecodeObject(token.substr(0, first), "header");
  decoded.payload = DecodeObject(token.substr(first + 1, second - first - 1), "payload");
  decoded.signature = DecodeBase64Url(token.substr(second + 1));
  return decoded;
}

}  // namespace Tlv
