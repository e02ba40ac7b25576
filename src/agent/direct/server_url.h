#pragma once
#include <string>

// Server addresses as users type them, made into base URLs.
namespace Tlv {

// Empty stays empty; without "http://" or "https://" (exact case) it gets
// "https://"; one trailing "/" is dropped.
std::string NormalizeServerUrl(const std::string& text);

// ":9877" appended when the part after the last "/" names no port.
std::string AddDefaultPort(const std::string& text);

}  // namespace Tlv
