#pragma once

// Cuts wide texts into pieces at a set of token texts and hands tokens and
// pieces to a receiver. Positions and lengths count UTF-16 units.

#include <set>
#include <string>

namespace Core {

struct TokenSyntax {
  // The token texts; the empty text is not allowed.
  std::set<std::wstring> Tokens;
  // A token that makes the next token literal text; empty: no escape.
  std::wstring Escape;
};

// The receiver of one analysis.
class TokenAnalyzer {
 public:
  virtual ~TokenAnalyzer() = default;
  virtual void Begin() = 0;
  virtual void OnToken(const std::wstring& token) = 0;
  virtual void OnText(const std::wstring& text) = 0;
  virtual void End() = 0;
};

// Runs one analysis: Begin, then the pieces and tokens in order, then End.
// At each position the longest matching token wins. The piece before every
// token is delivered (also when empty), and so is the piece after the last
// token; an empty text delivers no piece. Without tokens the whole text is
// one piece. With an escape, an escape token protects the following token:
// it stays in the piece together with the escape (pieces keep their escapes).
// Throws Common::Error 0xE60001 when the tokens hold the empty text.
void AnalyzeTokens(const std::wstring& text, const TokenSyntax& syntax, TokenAnalyzer& analyzer);

// Stores every text piece through an output iterator; ignores the tokens.
template <typename OutputIterator>
class ExpressionWriter : public TokenAnalyzer {
 public:
  explicit ExpressionWriter(OutputIterator out) : out_(out) {}
  void Begin() override {}
  void OnToken(const std::wstring&) override {}
  void OnText(const std::wstring& text) override { *out_++ = text; }
  void End() override {}

 private:
  OutputIterator out_;
};

}  // namespace Core
