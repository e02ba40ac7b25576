#pragma once
#include <curl/curl.h>

#include <map>
#include <string>

namespace Http::Curl {

// curl's percent-encoding of the text; throws 0x02470008 "Failed to escape
// url string" when curl gives nothing. The handle may be null: curl no
// longer uses it for escaping.
std::string Escape(CURL* handle, const std::string& text);

// Address and path joined by exactly one '/', "https://" forced when
// secure, then "?name=value&..." of the escaped query in map order.
std::string BuildRequestUrl(CURL* handle, const std::string& address, const std::string& path, bool secure,
                            const std::map<std::string, std::string>& query);

}  // namespace Http::Curl
