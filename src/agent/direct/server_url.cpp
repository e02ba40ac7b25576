/*
 * Completes typed server addresses with a scheme or a port by looking only at the text.
 */
#include "agent/direct/server_url.h"

namespace Tlv {
namespace {

// Searching back from position 0 can match only at the start.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string NormalizeServerUrl(const std::string& text) {
  if (text.empty()) return text;
  std::string url = StartsWith(text, "http://") || StartsWith(text, "https://") ? text : "https://" + text;
  if (url.back() == '/') url.pop_back();
  return url;
}

std::string AddDefaultPort(const std::string& text) {
  const std::size_t slash = text.rfind('/');
  // Starting after the last slash keeps the colon of "https:" from passing for a port.
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (text.find(':', start) != std::string::npos) return text;
  return text + ":9877";
}

}  // namespace Tlv
