/*
 * Judges a name by its text alone, element by element, without touching the disk.
 */
#include "installer/domain/files/installation_file_names.h"

namespace EnterpriseInstaller {

bool IsSafeRelativeName(const std::wstring& name) {
  if (name.empty() || name.front() == L'/' || name.front() == L'\\') return false;
  // The explicit length 2 keeps the NUL in the set.
  if (name.find_first_of(std::wstring(L":\0", 2)) != std::wstring::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of(L"/\\", start);
    if (end == std::wstring::npos) end = name.size();
    // Whole elements are compared: "a/../b" is refused, "a..b" passes.
    if (name.compare(start, end - start, L"..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace EnterpriseInstaller
