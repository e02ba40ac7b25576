#pragma once

// Hides secrets in SOAP traffic before it is logged: the text of password
// and token elements (log-in and guest credentials) and the values of
// Cookie and Set-Cookie headers (the session cookie). Blocks arrive as the
// socket delivers them, so a tag or header line cut by a block boundary is
// held back until the next block completes it.

#include <string>
#include <string_view>

namespace VirtualWareRaw {

class SoapLogRedactor {
 public:
  // The part of the text so far that can be shown, secrets replaced by
  // "*****".
  std::string Feed(std::string_view block);
  // What is held back, redacted as far as it goes (the end of a message).
  std::string Flush();

 private:
  std::string Process(std::string_view text);

  std::string pending_;
  bool inSecret_ = false;
};

}  // namespace VirtualWareRaw
