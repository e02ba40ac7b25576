/*
 * Splits a command line into arguments with a one-character lookahead. Next reads a unit, resolves
 * escapes and leaves the result in class_ and char_; Run skips separators and ReadToken collects
 * one argument, handing quoted stretches to ReadUntilQuote. The quoting state changes while units
 * are classified, so the input is read strictly once from left to right.
 */
#include "core/strings/command_line_tokenizer.h"

#include "core/i18n/catalog.h"
#include "core/error/error.h"

namespace Common {
namespace {

constexpr std::uint32_t kParseFailedCode = 10;

enum CharClass { kOrdinary = 0, kQuote = 1, kSeparator = 2, kEnd = 3 };
enum QuoteState { kUnquoted = 0, kInSingleQuotes = 1, kInDoubleQuotes = 2 };

[[noreturn]] void ThrowParseFailed(ErrorLocation location) {
  throw Error(location, kParseFailedCode, GetLocalizedString(Msg::CommandLineParseFailed));
}

// Holds only a pointer, so the text must outlive it. After Get, PeekAt(0) is the next unit;
// callers must not peek past the terminator.
class TokenIterator {
 public:
  explicit TokenIterator(const wchar_t* text) : text_(text) {}
  bool AtEnd() const { return text_[position_] == L'\0'; }
  std::size_t Position() const { return position_; }
  wchar_t PeekAt(std::size_t offset) const { return text_[position_ + offset]; }
  // The unit at the position, moving past it; fails at the terminator.
  wchar_t Get() {
    if (AtEnd()) ThrowParseFailed(COMMON_ERROR_LOCATION);
    return text_[position_++];
  }

 private:
  const wchar_t* text_;
  std::size_t position_ = 0;
};

class Tokenizer {
 public:
  Tokenizer(const wchar_t* text, int mode) : input_(text), shellMode_(mode == kCommandLineShellMode) {}

  std::vector<std::wstring> Run() {
    Next();
    while (class_ != kEnd) {
      while (class_ == kSeparator) Next();
      if (class_ == kEnd) break;
      ReadToken();
    }
    // Moves the result out, so a Tokenizer is good for one Run.
    return std::move(tokens_);
  }

 private:
  void Next() {
    if (input_.AtEnd()) {
      class_ = kEnd;
      char_ = L'\0';
      return;
    }
    std::size_t index = input_.Position();
    wchar_t c = input_.Get();
    // While an escape is active no new one may start, otherwise the second backslash of a pair
    // would be taken as another escape.
    if (c == L'\\' && !escaped_) StartEscape(index);
    if (escaped_) {
      // The backslash is dropped; the unit after it is taken literally.
      index = input_.Position();
      c = input_.Get();
    }
    class_ = Classify(c);
    char_ = c;
    // escapeEnd_ is the index of the last backslash of the run. For three backslashes and a quote
    // at 0 to 3 it is 2: the first call yields the backslash at 1 and stays escaped, the second
    // yields the quote at 3 as a literal and ends the escape.
    if (escaped_ && index >= escapeEnd_) escaped_ = false;
  }

  void StartEscape(std::size_t index) {
    if (!shellMode_) {
      std::size_t run = 0;
      while (input_.PeekAt(run) == L'\\') ++run;
      // Backslashes are escapes only when the run leads up to a double quote, so a path such as
      // C:\\dir passes unchanged.
      if (input_.PeekAt(run) == L'"') SetEscape(index + run);
    } else if (quote_ == kUnquoted) {
      SetEscape(index);
    } else if (quote_ == kInDoubleQuotes && (input_.PeekAt(0) == L'\\' || input_.PeekAt(0) == L'"')) {
      SetEscape(index);
    }
  }

  void SetEscape(std::size_t end) {
    escaped_ = true;
    escapeEnd_ = end;
  }

  // Updates quote_ as a side effect, so it must run exactly once per unit. The escape test comes
  // first to keep an escaped quote or blank from changing the state.
  CharClass Classify(wchar_t c) {
    if (escaped_) return kOrdinary;
    if (c == L' ' || c == L'\t') return quote_ == kUnquoted ? kSeparator : kOrdinary;
    if (c == L'"') {
      if (quote_ == kInSingleQuotes) return kOrdinary;
      quote_ = quote_ == kUnquoted ? kInDoubleQuotes : kUnquoted;
      return kQuote;
    }
    if (c == L'\'' && (quote_ == kInSingleQuotes || (shellMode_ && quote_ == kUnquoted))) {
      quote_ = quote_ == kUnquoted ? kInSingleQuotes : kUnquoted;
      return kQuote;
    }
    return kOrdinary;
  }

  void ReadToken() {
    // Added before anything is read, so a pair of quotes with nothing inside still gives an empty
    // argument. Quoted and plain stretches join: a"b c"d becomes "ab cd".
    std::wstring& token = tokens_.emplace_back();
    while (class_ != kSeparator && class_ != kEnd) {
      if (class_ == kQuote) {
        ReadUntilQuote(token);
      } else {
        token.push_back(char_);
        Next();
      }
    }
  }

  // Called with the opening quote current; returns with the character after
  // the closing quote current. A quote right after the closing one reopens
  // quoting and stands for itself.
  void ReadUntilQuote(std::wstring& token) {
    for (;;) {
      Next();
      if (class_ == kEnd) ThrowParseFailed(COMMON_ERROR_LOCATION);
      if (class_ != kQuote) {
        token.push_back(char_);
        continue;
      }
      // The unit after a closing quote decides: in "a""b" it is another quote, which is stored and
      // reading goes on, giving a"b.
      Next();
      if (class_ != kQuote) return;
      token.push_back(char_);
    }
  }

  TokenIterator input_;
  const bool shellMode_;
  QuoteState quote_ = kUnquoted;
  bool escaped_ = false;
  std::size_t escapeEnd_ = 0;
  std::vector<std::wstring> tokens_;
  CharClass class_ = kEnd;
  wchar_t char_ = L'\0';
};

}  // namespace

std::unique_ptr<TokenEnumerator> TokenizeCommandLine(const wchar_t* text, int mode) {
  return CreateTokenEnumerator(Tokenizer(text ? text : L"", mode).Run());
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& text, int mode) {
  // Parsing stops at the first zero unit, even if the string is longer.
  return Tokenizer(text.c_str(), mode).Run();
}

}  // namespace Common
