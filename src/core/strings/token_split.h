#pragma once

// Splitting wide texts at delimiter texts.

#include <set>
#include <string>
#include <vector>

namespace Core {

// Appends the pieces between delimiters to `list`. The empty text gives no
// piece; a delimiter at either end gives an empty piece there.
void SplitByDelimiter(const std::wstring& text, const std::wstring& delimiter, std::vector<std::wstring>& list);
void SplitByDelimiters(const std::wstring& text, const std::set<std::wstring>& delimiters,
                       std::vector<std::wstring>& list);

// As SplitByDelimiter, but a separator preceded by `escape` does not split;
// the pieces keep their escapes.
void SplitEscaped(const std::wstring& text, const std::wstring& separator, const std::wstring& escape,
                  std::vector<std::wstring>& list);

}  // namespace Core
