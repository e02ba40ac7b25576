#pragma once

// The escaped list format: items joined by ";", where "\;" stands for a
// literal ";" and "\\" for a literal backslash.

#include <string>
#include <vector>

namespace Core {

inline constexpr wchar_t kEscapedListSeparator[] = L";";
inline constexpr wchar_t kEscapedListEscape[] = L"\\";

// The unescaped items of a list text; the empty text has no items. A
// backslash before anything but ";" or "\" stays.
std::vector<std::wstring> SplitEscapedList(const std::wstring& text);

// The items as one list text. An empty item adds nothing while the text is
// still empty, so leading empty items are not kept.
template <typename Range>
std::wstring JoinEscapedList(const Range& items);

// A copy of the list text with the item escaped and appended (after a
// separator when the list text is not empty).
std::wstring AppendToEscapedList(const std::wstring& list, const std::wstring& item);

namespace detail {
void AppendEscapedItem(std::wstring& list, const std::wstring& item);
}  // namespace detail

template <typename Range>
std::wstring JoinEscapedList(const Range& items) {
  std::wstring list;
  for (const std::wstring& item : items) detail::AppendEscapedItem(list, item);
  return list;
}

}  // namespace Core
