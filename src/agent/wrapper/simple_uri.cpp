/*
 * Cuts an address text into its parts by searching for the separators; an empty text leaves every
 * default.
 */
#include "agent/wrapper/simple_uri.h"

#include <cstdlib>

namespace Http {

SimpleUri::SimpleUri(const std::string& text) {
  if (text.empty()) return;
  const std::size_t query = std::min(text.find('?'), text.size());
  std::size_t authority = 0;
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos && text.size() - colon >= 4 && text.compare(colon, 3, "://") == 0) {
    scheme_ = text.substr(0, colon);
    authority = colon + 3;
  }
  const std::size_t slash = text.find('/', authority);
  const std::size_t hostEnd = slash == std::string::npos ? query : slash;
  const std::size_t portColon = text.find(':', authority);
  if (portColon != std::string::npos && portColon < hostEnd) {
    host_ = text.substr(authority, portColon - authority);
    // atol: leading blanks and a sign, digits up to the first other character.
    const long port = std::atol(text.substr(portColon + 1, hostEnd - portColon - 1).c_str());
    port_ = static_cast<std::uint32_t>(port);
  } else {
    host_ = text.substr(authority, hostEnd - authority);
  }
  if (slash != std::string::npos) {
    path_ = slash < query ? text.substr(slash, query - slash) : std::string();
    if (query < text.size()) query_ = text.substr(query + 1);
  }
}

}  // namespace Http
