/*
 * Offers three ways to split a text, differing only in the TokenSyntax they build. One shared
 * helper runs the analysis with a writer that stores the pieces and drops the delimiters.
 */
#include "core/strings/token_split.h"

#include <iterator>

#include "core/strings/token_analyzer.h"

namespace Core {
namespace {

void SplitInto(const std::wstring& text, const TokenSyntax& syntax, std::vector<std::wstring>& list) {
  // The back inserter appends, so items already in the list stay in front of the new pieces.
  ExpressionWriter writer(std::back_inserter(list));
  AnalyzeTokens(text, syntax, writer);
}

}  // namespace

void SplitByDelimiter(const std::wstring& text, const std::wstring& delimiter, std::vector<std::wstring>& list) {
  SplitInto(text, TokenSyntax{{delimiter}, {}}, list);
}

void SplitByDelimiters(const std::wstring& text, const std::set<std::wstring>& delimiters,
                       std::vector<std::wstring>& list) {
  SplitInto(text, TokenSyntax{delimiters, {}}, list);
}

void SplitEscaped(const std::wstring& text, const std::wstring& separator, const std::wstring& escape,
                  std::vector<std::wstring>& list) {
  // With separator ";" and escape "\", "a\;b;c" gives "a\;b" and "c".
  SplitInto(text, TokenSyntax{{separator}, escape}, list);
}

}  // namespace Core
