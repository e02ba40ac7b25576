/*
 * Lets a HeaderMap find "etag" under "ETag", since neither orders before the other.
 */
#include "net/http/http_types.h"

#include "platform/system/ascii_text.h"

namespace Http {

bool CaseInsensitiveLess::operator()(const std::string& left, const std::string& right) const noexcept {
  return Platform::LessAsciiNoCase(left, right);
}

}  // namespace Http
