#pragma once
#include <string>
#include <string_view>

// Hides secrets in the texts the HTTP layer logs: the values of the
// Authorization, Proxy-Authorization and cookie headers, credentials in a
// URL and the values of query parameters whose names look like secrets.
namespace Http {

bool IsSecretHeaderName(std::string_view name) noexcept;
bool IsSecretQueryName(std::string_view name) noexcept;

// The URL with its user information and secret query values replaced by "*****".
std::string MaskUrl(std::string_view url);

// Header lines (one or more, any line ends) with the secret values replaced,
// and a request line's URL masked as MaskUrl does.
std::string MaskHeaderText(std::string_view text);

}  // namespace Http
