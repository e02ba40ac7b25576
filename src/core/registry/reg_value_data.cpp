/*
 * Converts between REG_MULTI_SZ text and a list of strings, and takes a string or a 32-bit number
 * out of a RegValueData without throwing when it holds something else.
 */
#include "core/registry/reg_value_data.h"

#include "core/registry/registry_errors.h"

namespace Common {

void SplitMultiString(const std::wstring& text, std::vector<std::wstring>& strings) {
  strings.clear();
  std::size_t position = 0;
  while (position < text.size()) {
    // An empty string ends the list, so text behind it is dropped: "a", NUL, NUL, "b" gives just
    // "a".
    if (text[position] == L'\0') break;
    const auto end = text.find(L'\0', position);
    // The last string may lack its NUL; it then runs to the end of the text.
    const std::size_t stop = end == std::wstring::npos ? text.size() : end;
    strings.push_back(text.substr(position, stop - position));
    position = stop + 1;
  }
}

// An empty string in the list would end it early when split again.
std::wstring JoinMultiString(const std::vector<std::wstring>& strings) {
  std::wstring joined;
  for (const auto& s : strings) {
    joined += s;
    joined.push_back(L'\0');
  }
  joined.push_back(L'\0');
  return joined;
}

bool TryGetRegistryString(const RegValueData& value, std::wstring& text) {
  const auto* held = boost::get<std::wstring>(&value);
  if (held == nullptr) return false;
  text = *held;
  return true;
}

bool VariantTryGetInt(const RegValueData& value, std::uint32_t& number) {
  const auto* held = boost::get<std::uint32_t>(&value);
  if (held == nullptr) return false;
  number = *held;
  return true;
}

Error RegistryObtainVariable(const RegValueData& value, std::wstring& text) {
  if (TryGetRegistryString(value, text)) return Error();
  return MakeRegistryTextError(COMMON_ERROR_LOCATION, kRegistryValueTypeMismatch, Msg::RegistryValueTypeMismatch);
}

}  // namespace Common
