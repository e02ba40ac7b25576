#pragma once

#include <map>
#include <string>

#include "core/strings/token_analyzer.h"

namespace Core {

// Replaces token texts by other texts. The two constructors make the
// escaping and the unescaping replacer of a separator and its escape.
class TokenReplacer : public TokenAnalyzer {
 public:
  // Escaping: separator -> escape + separator, escape -> escape + escape.
  // Append writes to `output`, which must outlive the replacer.
  TokenReplacer(const std::wstring& separator, const std::wstring& escape, std::wstring& output);
  // Unescaping: escape + separator -> separator, escape + escape -> escape;
  // any other escape stays.
  TokenReplacer(const std::wstring& separator, const std::wstring& escape);

  // Inserts or overwrites one replacement.
  void SetReplacement(const std::wstring& token, const std::wstring& replacement);
  // The replacements' tokens, without escape.
  TokenSyntax CopyTokens() const;
  // The text with every token replaced (the longest token wins at each place).
  std::wstring Process(const std::wstring& text);
  // Appends the separator to the output (when the output is not empty) and
  // then the processed text. Only for the escaping replacer.
  void Append(const std::wstring& text);
  std::wstring GetResult() const { return result_; }

  void Begin() override { result_.clear(); }
  void OnToken(const std::wstring& token) override;
  void OnText(const std::wstring& text) override { result_ += text; }
  void End() override {}

 private:
  std::map<std::wstring, std::wstring> replacements_;
  std::wstring result_;
  std::wstring separator_;
  std::wstring* output_ = nullptr;
};

}  // namespace Core
