/*
 * Reads and writes lists whose items may contain the separator. Reading first splits at unescaped
 * separators and then unescapes each piece; writing escapes an item while appending it.
 */
#include "core/strings/token_escaped_list.h"

#include "core/strings/token_replacer.h"
#include "core/strings/token_split.h"

namespace Core {

std::vector<std::wstring> SplitEscapedList(const std::wstring& text) {
  std::vector<std::wstring> items;
  SplitEscaped(text, kEscapedListSeparator, kEscapedListEscape, items);
  TokenReplacer unescaper(kEscapedListSeparator, kEscapedListEscape);
  // Unescaping must follow the split: "a\;b;c" splits into "a\;b" and "c", then becomes "a;b" and
  // "c".
  for (std::wstring& item : items) item = unescaper.Process(item);
  return items;
}

std::wstring AppendToEscapedList(const std::wstring& list, const std::wstring& item) {
  std::wstring output = list;
  detail::AppendEscapedItem(output, item);
  return output;
}

void detail::AppendEscapedItem(std::wstring& list, const std::wstring& item) {
  TokenReplacer escaper(kEscapedListSeparator, kEscapedListEscape, list);
  escaper.Append(item);
}

}  // namespace Core
