/*
 * Rewrites a text by acting as the receiver of its own token analysis. Process starts the
 * analysis, whose callbacks collect the output in result_, so each run overwrites the result of
 * the one before.
 */
#include "core/strings/token_replacer.h"

namespace Core {

TokenReplacer::TokenReplacer(const std::wstring& separator, const std::wstring& escape, std::wstring& output)
    : replacements_{{separator, escape + separator}, {escape, escape + escape}},
      separator_(separator),
      output_(&output) {}

// The escape pair is a token of its own, so "\\;" with separator ";" and escape "\" reads as an
// escaped backslash and a plain ";", giving "\;".
TokenReplacer::TokenReplacer(const std::wstring& separator, const std::wstring& escape)
    : replacements_{{escape + separator, separator}, {escape + escape, escape}}, separator_(separator) {}

void TokenReplacer::SetReplacement(const std::wstring& token, const std::wstring& replacement) {
  replacements_[token] = replacement;
}

TokenSyntax TokenReplacer::CopyTokens() const {
  TokenSyntax syntax;
  // Map keys come in ascending order, so the end hint is right for each insertion.
  for (const auto& entry : replacements_) syntax.Tokens.insert(syntax.Tokens.end(), entry.first);
  return syntax;
}

std::wstring TokenReplacer::Process(const std::wstring& text) {
  AnalyzeTokens(text, CopyTokens(), *this);
  return result_;
}

void TokenReplacer::Append(const std::wstring& text) {
  if (output_ == nullptr) return;
  // The separator goes in unprocessed; only the item is escaped, which keeps the two apart when
  // the list is split again.
  if (!output_->empty()) *output_ += separator_;
  *output_ += Process(text);
}

void TokenReplacer::OnToken(const std::wstring& token) {
  const auto found = replacements_.find(token);
  result_ += found != replacements_.end() ? found->second : token;
}

}  // namespace Core
