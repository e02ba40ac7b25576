/*
 * Cuts an address down to its server part by searching the text, without parsing or checking the
 * URL.
 */
#include "installer/framework/retry/url_origin.h"

namespace OrvaInstaller {

std::string GetUrlOrigin(const std::string& url) {
  constexpr std::string_view separator = "://";
  const std::size_t scheme = url.find(separator);
  const std::size_t from = scheme == std::string::npos ? 0 : scheme + separator.size();
  const std::size_t slash = url.find('/', from);
  return slash == std::string::npos ? url : url.substr(0, slash);
}

}  // namespace OrvaInstaller
