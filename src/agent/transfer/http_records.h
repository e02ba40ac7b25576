#pragma once
#include <string>
#include <vector>

namespace Tlv {

// One request to the agent-core service.
struct TlvHttpRequest {
  std::string method;                // "GET", "POST", ...
  std::string path;                  // begins with "/", query included
  std::vector<std::string> headers;  // "Name: value" lines in order
  std::string body;
  std::string userName;  // empty: none
  std::string password;  // empty: none; never logged
  bool ntlm = false;     // authenticate as the current Windows user
};

struct TlvHttpResponse {
  long status = 0;
  std::string body;
  std::vector<std::string> headers;  // status line, header lines, the empty end line
};

}  // namespace Tlv
