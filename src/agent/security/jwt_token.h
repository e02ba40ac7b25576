#pragma once
#include <picojson.h>

#include <string>

namespace Tlv {

// A compact JSON web token taken apart; nothing is verified.
struct DecodedJwt {
  std::string token;          // the whole text
  std::string signedPart;     // header part + "." + payload part, as written
  std::string signature;      // raw bytes
  picojson::object header;
  picojson::object payload;
};

// Fewer than two "." raises std::invalid_argument "invalid token supplied";
// bad base64url raises std::runtime_error; a header or payload that is no
// JSON object raises std::runtime_error.
DecodedJwt DecodeJwt(const std::string& token);

}  // namespace Tlv
