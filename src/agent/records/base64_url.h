#pragma once
#include <string>

// Base64url (RFC 4648 section 5), as JSON web tokens and keys use it.
namespace Tlv {

// Padding is optional; a character outside the alphabet raises
// std::runtime_error "Invalid input".
std::string DecodeBase64Url(const std::string& text);
// Unpadded.
std::string EncodeBase64Url(const std::string& bytes);

}  // namespace Tlv
