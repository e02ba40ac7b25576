#include "net/http/http_types.h"

#include <algorithm>

namespace Http {

bool CaseInsensitiveLess::operator()(const std::string& left, const std::string& right) const noexcept {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                      [&](char a, char b) {
                                        return lower(static_cast<unsigned char>(a)) <
                                               lower(static_cast<unsigned char>(b));
                                      });
}

}  // namespace Http
