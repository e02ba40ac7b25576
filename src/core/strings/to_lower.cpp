/*
 * Copies the text and lowers the copy in place with the classic locale's facet, whatever the
 * global locale is.
 */
#include "core/strings/to_lower.h"

#include <locale>

namespace EnterpriseInstaller {

std::wstring ToLower(const std::wstring& text) {
  const auto& facet = std::use_facet<std::ctype<wchar_t>>(std::locale::classic());
  std::wstring lower = text;
  facet.tolower(lower.data(), lower.data() + lower.size());
  return lower;
}

}  // namespace EnterpriseInstaller
