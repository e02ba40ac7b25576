/*
 * Cuts a text at given tokens and reports the pieces and tokens, in order, to the caller's
 * analyzer. AnalyzeTokens picks a state depending on whether an escape is set, and Run drives a
 * TokenParser that scans the text and calls that state. The parser reports the text before each
 * token even when it is empty, so pieces and tokens alternate. The state either forwards these
 * calls unchanged or first joins what escapes hold together.
 */
#include "core/strings/token_analyzer.h"

#include <vector>

#include "core/i18n/catalog.h"
#include "core/error/error.h"

namespace Core {
namespace {

// A state between the scanner and the caller's analyzer: it decides what the
// scanner looks for and what reaches the caller.
class TokenAnalyzerDelegate : public TokenAnalyzer {
 public:
  explicit TokenAnalyzerDelegate(TokenAnalyzer& target) : target_(target) {}
  void Begin() override { target_.Begin(); }
  void OnToken(const std::wstring& token) override { target_.OnToken(token); }
  void OnText(const std::wstring& text) override { target_.OnText(text); }
  void End() override { target_.End(); }
  virtual const std::set<std::wstring>& GetTokens() const = 0;

 protected:
  // Held by reference, so the caller's analyzer must outlive the state.
  TokenAnalyzer& target_;
};

class AnalyzerRawState : public TokenAnalyzerDelegate {
 public:
  AnalyzerRawState(TokenAnalyzer& target, const TokenSyntax& syntax)
      : TokenAnalyzerDelegate(target), syntax_(syntax) {}
  const std::set<std::wstring>& GetTokens() const override { return syntax_.Tokens; }

 private:
  const TokenSyntax& syntax_;
};

// Keeps escaped tokens inside the pending piece; the escapes stay in it.
class EscapementAwareState : public TokenAnalyzerDelegate {
 public:
  EscapementAwareState(TokenAnalyzer& target, const TokenSyntax& syntax)
      : TokenAnalyzerDelegate(target), syntax_(syntax), tokens_(syntax.Tokens) {
    // A copy of the token set is needed because the escape must be found by the scanner too,
    // without changing the caller's syntax.
    tokens_.insert(syntax.Escape);
  }
  const std::set<std::wstring>& GetTokens() const override { return tokens_; }

  void OnText(const std::wstring& text) override {
    // The parser sends an empty piece between adjacent tokens. Ignoring it keeps escaped_ set, so
    // an escape still covers the token right behind it; real text in between cancels the escape.
    if (text.empty()) return;
    pending_ += text;
    escaped_ = false;
  }

  // With token "," and escape "\", the text "a\,b,c" gathers "a\,b" in pending_, which goes out at
  // the second comma; "c" follows from End.
  void OnToken(const std::wstring& token) override {
    lastToken_ = token;
    if (token == syntax_.Escape) {
      pending_ += token;
      // Toggling makes two escapes in a row cancel out, so a token after them separates again.
      escaped_ = !escaped_;
    } else if (escaped_) {
      pending_ += token;
      escaped_ = false;
    } else {
      target_.OnText(pending_);
      pending_.clear();
      target_.OnToken(token);
    }
  }

  void End() override {
    // After a token the last piece is reported even when empty, as the parser does. If nothing was
    // seen at all, no text is reported.
    if (!pending_.empty() || !lastToken_.empty()) target_.OnText(pending_);
    target_.End();
  }

 private:
  const TokenSyntax& syntax_;
  std::set<std::wstring> tokens_;
  std::wstring pending_;
  std::wstring lastToken_;
  bool escaped_ = false;
};

class TokenParser {
 public:
  TokenParser(const std::wstring& text, const std::set<std::wstring>& tokens, TokenAnalyzer& consumer)
      : text_(text), tokens_(tokens.rbegin(), tokens.rend()), consumer_(consumer) {
    // Must run first, because the next check calls back() on the list, which is undefined for an
    // empty vector.
    EnsureThereIsAnyToken();
    EnsureThereIsNoEmptyToken();
  }

  // Scans at the current position; false once the end has been reached.
  bool Step() {
    if (position_ >= text_.size()) return false;
    if (const std::wstring* token = MatchAt(position_)) {
      consumer_.OnText(text_.substr(pieceStart_, position_ - pieceStart_));
      consumer_.OnToken(*token);
      // Tokens are never empty here, so the position moves forward in every step and the scan
      // ends.
      position_ += token->size();
      pieceStart_ = position_;
    } else {
      ++position_;
    }
    // Reached once, in the step that arrives at the end. If a token closes the text, this reports
    // an empty last piece; an empty text never gets here.
    if (position_ >= text_.size()) consumer_.OnText(text_.substr(pieceStart_));
    return true;
  }

 private:
  void EnsureThereIsAnyToken() const {
    if (tokens_.empty()) {
      throw Common::Error(COMMON_ERROR_LOCATION, 0xE60002,
                          Common::GetLocalizedString(Common::Msg::EmptyTokenListProvided));
    }
  }

  void EnsureThereIsNoEmptyToken() const {
    // Descending order puts the empty text last.
    if (tokens_.back().empty()) {
      throw Common::Error(COMMON_ERROR_LOCATION, 0xE60001,
                          Common::GetLocalizedString(Common::Msg::EmptyTokensNotAllowed));
    }
  }

  // Greatest token first: a token that extends another sorts after it, so the
  // longest match wins.
  const std::wstring* MatchAt(std::size_t position) const {
    const std::size_t rest = text_.size() - position;
    // With "=" and "==" as tokens, "==" is tried first, so "a==b" is cut once, not twice.
    for (const std::wstring& token : tokens_) {
      if (token.size() <= rest && text_.compare(position, token.size(), token) == 0) return &token;
    }
    return nullptr;
  }

  const std::wstring& text_;
  const std::vector<std::wstring> tokens_;  // descending
  TokenAnalyzer& consumer_;
  std::size_t position_ = 0;
  std::size_t pieceStart_ = 0;
};

void Run(const std::wstring& text, TokenAnalyzerDelegate& state) {
  state.Begin();
  const std::set<std::wstring>& tokens = state.GetTokens();
  // Without tokens the whole text is one piece, even when empty. An empty token in the set instead
  // makes the parser's constructor throw, after Begin and without a matching End.
  if (tokens.empty()) {
    state.OnText(text);
  } else {
    TokenParser parser(text, tokens, state);
    while (parser.Step()) {
    }
  }
  state.End();
}

}  // namespace

void AnalyzeTokens(const std::wstring& text, const TokenSyntax& syntax, TokenAnalyzer& analyzer) {
  if (syntax.Escape.empty()) {
    AnalyzerRawState state(analyzer, syntax);
    Run(text, state);
  } else {
    EscapementAwareState state(analyzer, syntax);
    Run(text, state);
  }
}

}  // namespace Core
