/*
 * Evaluates a condition text to true, false, none or error. The text is first cut into tokens,
 * then a recursive descent parser computes the result while it reads, without building a tree, and
 * asks the context for properties and states as it meets them. A fault in either stage is thrown
 * as SyntaxError and turned into the error result in EvaluateCondition. Both sides of a logical
 * operator are always read, so a malformed right side is an error even when the left side already
 * decides.
 */
#include "platform/linux/msi/engine/condition.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/system/ascii_text.h"
#include "platform/linux/msi/engine/names.h"

namespace Platform::MsiEngine {
namespace {

constexpr std::size_t kMaxConditionLength = 4096;
// Parentheses and NOT are what make the parser recurse, so this bounds its use of the stack.
// Deeper nesting makes the condition an error.
constexpr int kMaxDepth = 64;

enum class TokenKind { End, Open, Close, Operator, String, Integer, Name, Not, And, Or, Xor, Eqv, Imp };

struct Token {
  TokenKind kind = TokenKind::End;
  std::wstring text;
};

enum class ValueKind { Integer, String, Property };

// An integer carries its text as well, for comparison with a string. A property carries text
// alone, and Compare decides whether that reads as a number.
struct Value {
  ValueKind kind = ValueKind::String;
  std::wstring text;
  std::int64_t number = 0;
};

struct SyntaxError {};

bool IsNameStart(wchar_t c) { return IsAsciiLetter(c) || c == L'_'; }
bool IsNameChar(wchar_t c) { return IsNameStart(c) || (c >= L'0' && c <= L'9') || c == L'.'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// At most ten digits are accepted, so the 64-bit sum cannot overflow before the range check. The
// range is -2147483647 to 2147483647; 2147483648, a lone minus and an empty text all give no
// value.
std::optional<std::int64_t> AsInteger(std::wstring_view text) {
  std::size_t at = 0;
  bool negative = !text.empty() && text[0] == L'-';
  if (negative) ++at;
  if (at == text.size() || text.size() - at > 10) return std::nullopt;
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (!IsDigit(text[at])) return std::nullopt;
    value = value * 10 + (text[at] - L'0');
  }
  if (value > 0x7FFFFFFF) return std::nullopt;
  return negative ? -value : value;
}

std::vector<Token> Tokenize(std::wstring_view text) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    wchar_t c = text[at];
    if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') {
      ++at;
    } else if (c == L'(' || c == L')') {
      tokens.push_back({c == L'(' ? TokenKind::Open : TokenKind::Close, {}});
      ++at;
    } else if (c == L'"') {
      // Literals have no escape: the next quote ends the text, and a missing one is a syntax
      // error.
      std::size_t end = text.find(L'"', at + 1);
      if (end == std::wstring_view::npos) throw SyntaxError{};
      tokens.push_back({TokenKind::String, std::wstring(text.substr(at + 1, end - at - 1))});
      at = end + 1;
    } else if (c == L'~' || c == L'=' || c == L'<' || c == L'>') {
      std::size_t start = at;
      // The tilde stays part of the operator's text, as in "~<=", and CompareStrings and
      // CompareNumbers strip it later. A tilde with no operator right behind it is an error.
      if (c == L'~') ++at;
      if (at == text.size()) throw SyntaxError{};
      wchar_t first = text[at];
      wchar_t second = at + 1 < text.size() ? text[at + 1] : 0;
      if (first == L'=') {
        at += 1;
      } else if (first == L'<' && (second == L'>' || second == L'=' || second == L'<')) {
        at += 2;
      } else if (first == L'>' && (second == L'<' || second == L'=' || second == L'>')) {
        at += 2;
      } else if (first == L'<' || first == L'>') {
        at += 1;
      } else {
        throw SyntaxError{};
      }
      tokens.push_back({TokenKind::Operator, std::wstring(text.substr(start, at - start))});
    } else if (IsDigit(c) || (c == L'-' && at + 1 < text.size() && IsDigit(text[at + 1]))) {
      std::size_t start = at++;
      while (at < text.size() && IsDigit(text[at])) ++at;
      tokens.push_back({TokenKind::Integer, std::wstring(text.substr(start, at - start))});
    } else if (IsNameStart(c) || c == L'%' || c == L'&' || c == L'!' || c == L'$' || c == L'?') {
      std::size_t start = at++;
      // A prefix needs a name directly after it: $Comp is accepted, while $1 and a lone $ are
      // errors.
      if (!IsNameStart(c) && (at == text.size() || !IsNameStart(text[at]))) throw SyntaxError{};
      while (at < text.size() && IsNameChar(text[at])) ++at;
      std::wstring word(text.substr(start, at - start));
      // Keywords match as whole words in any case. The prefix is part of the word, so ANDROID and
      // $AND are both names.
      std::wstring upper = UpperAscii(word);
      TokenKind kind = upper == L"NOT"   ? TokenKind::Not
                       : upper == L"AND" ? TokenKind::And
                       : upper == L"OR"  ? TokenKind::Or
                       : upper == L"XOR" ? TokenKind::Xor
                       : upper == L"EQV" ? TokenKind::Eqv
                       : upper == L"IMP" ? TokenKind::Imp
                                         : TokenKind::Name;
      tokens.push_back({kind, std::move(word)});
    } else {
      throw SyntaxError{};
    }
  }
  // The parser looks at the next token without a bounds check and relies on this end mark being
  // there.
  tokens.push_back({TokenKind::End, {}});
  return tokens;
}

// For anything but an integer, having text is what counts: a property set to "0" is true, while
// the literal 0 is false.
bool Truth(const Value& value) { return value.kind == ValueKind::Integer ? value.number != 0 : !value.text.empty(); }

// The comparison operators both kinds of operands share; empty for the
// others.
template <typename T>
std::optional<bool> CompareOrdered(const T& left, const T& right, std::wstring_view op) {
  if (op == L"=") return left == right;
  if (op == L"<>") return left != right;
  if (op == L"<") return left < right;
  if (op == L">") return left > right;
  if (op == L"<=") return left <= right;
  if (op == L">=") return left >= right;
  return std::nullopt;
}

// The operands are copies, so they can be upper-cased here. With "abcd" on the left, "><" finds
// "bc" anywhere, "<<" needs a start such as "ab", and the remaining operator ">>" an end such as
// "cd". An empty right side satisfies all three.
bool CompareStrings(std::wstring left, std::wstring right, std::wstring_view op) {
  if (op.front() == L'~') {
    left = UpperAscii(left);
    right = UpperAscii(right);
    op.remove_prefix(1);
  }
  if (const std::optional<bool> ordered = CompareOrdered(left, right, op)) return *ordered;
  if (op == L"><") return left.find(right) != std::wstring::npos;
  if (op == L"<<") return left.compare(0, right.size(), right) == 0 && left.size() >= right.size();
  return left.size() >= right.size() && left.compare(left.size() - right.size(), right.size(), right) == 0;
}

bool CompareNumbers(std::int64_t left, std::int64_t right, std::wstring_view op) {
  if (op.front() == L'~') op.remove_prefix(1);
  if (const std::optional<bool> ordered = CompareOrdered(left, right, op)) return *ordered;
  // The last three operators work on the 32-bit pattern. For 327683, which is 5 * 65536 + 3, "<<
  // 5" compares the high half and ">> 3" the low half, and both are true; "><" asks for a common
  // bit.
  auto l = static_cast<std::uint32_t>(left);
  auto r = static_cast<std::uint32_t>(right);
  if (op == L"><") return (l & r) != 0;
  if (op == L"<<") return (l >> 16) == r;
  return (l & 0xFFFF) == r;
}

// A quoted string on either side forces a text comparison; otherwise numbers are used when both
// sides read as such. With property A set to 10, A > 9 is true, but A > "9" is false because "1"
// sorts before "9".
bool Compare(const Value& left, const Value& right, std::wstring_view op) {
  if (left.kind == ValueKind::String || right.kind == ValueKind::String) {
    return CompareStrings(left.text, right.text, op);
  }
  auto l = left.kind == ValueKind::Integer ? std::optional<std::int64_t>(left.number) : AsInteger(left.text);
  auto r = right.kind == ValueKind::Integer ? std::optional<std::int64_t>(right.number) : AsInteger(right.text);
  if (l && r) return CompareNumbers(*l, *r, op);
  // Two properties that are not both numbers are compared as text. An unset property has no number
  // either, so against a literal it is false for A < 5 and true for A <> 5.
  bool literalInteger = left.kind == ValueKind::Integer || right.kind == ValueKind::Integer;
  if (!literalInteger) return CompareStrings(left.text, right.text, op);
  // A text against a number is only ever unequal.
  std::wstring_view plain = op.front() == L'~' ? op.substr(1) : op;
  return plain == L"<>";
}

class Parser {
 public:
  // The context is held by reference and must outlive the parser.
  Parser(std::vector<Token> tokens, const ConditionContext& context) : tokens_(std::move(tokens)), context_(context) {}

  bool Run() {
    bool result = Expression(0);
    // Tokens left over, as in "A B" or after a stray closing parenthesis, make the whole condition
    // an error.
    if (Peek().kind != TokenKind::End) throw SyntaxError{};
    return result;
  }

 private:
  const Token& Peek() const { return tokens_[at_]; }
  // Stays on the end mark once it is reached, so reading too far never leaves the list.
  const Token& Take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }

  // XOR, EQV and IMP share the weakest level and are applied from left to right: 0 IMP 0 XOR 1 is
  // (0 IMP 0) XOR 1, which is false.
  bool Expression(int depth) {
    if (depth > kMaxDepth) throw SyntaxError{};
    bool value = Or(depth);
    while (true) {
      TokenKind kind = Peek().kind;
      if (kind != TokenKind::Xor && kind != TokenKind::Eqv && kind != TokenKind::Imp) return value;
      Take();
      bool right = Or(depth);
      value = kind == TokenKind::Xor ? value != right : kind == TokenKind::Eqv ? value == right : !value || right;
    }
  }

  bool Or(int depth) {
    bool value = And(depth);
    while (Peek().kind == TokenKind::Or) {
      Take();
      // Read into a variable first: inside the || itself, a true left side would skip the call and
      // leave its tokens unread.
      bool right = And(depth);
      value = value || right;
    }
    return value;
  }

  bool And(int depth) {
    bool value = Not(depth);
    while (Peek().kind == TokenKind::And) {
      Take();
      // Read ahead of the && for the same reason as in Or.
      bool right = Not(depth);
      value = value && right;
    }
    return value;
  }

  // Binds looser than a comparison, so NOT A = 1 means NOT (A = 1).
  bool Not(int depth) {
    if (Peek().kind == TokenKind::Not) {
      Take();
      if (depth > kMaxDepth) throw SyntaxError{};
      return !Not(depth + 1);
    }
    return Comparison(depth);
  }

  // Comparisons do not chain, and a parenthesised result cannot be compared, so both A = B = C and
  // (A) = 1 end as syntax errors.
  bool Comparison(int depth) {
    if (Peek().kind == TokenKind::Open) {
      Take();
      bool value = Expression(depth + 1);
      if (Take().kind != TokenKind::Close) throw SyntaxError{};
      return value;
    }
    Value left = Term();
    if (Peek().kind != TokenKind::Operator) return Truth(left);
    std::wstring op = Take().text;
    Value right = Term();
    return Compare(left, right, op);
  }

  Value Term() {
    const Token& token = Take();
    Value value;
    switch (token.kind) {
      case TokenKind::String:
        value.kind = ValueKind::String;
        value.text = token.text;
        return value;
      case TokenKind::Integer: {
        auto number = AsInteger(token.text);
        // A literal out of range is an error, whereas a property with the same digits is merely
        // treated as text.
        if (!number) throw SyntaxError{};
        value.kind = ValueKind::Integer;
        value.number = *number;
        value.text = token.text;
        return value;
      }
      case TokenKind::Name:
        return NamedValue(token.text);
      default:
        throw SyntaxError{};
    }
  }

  Value NamedValue(const std::wstring& name) {
    Value value;
    wchar_t prefix = name.front();
    if (prefix == L'%') {
      value.kind = ValueKind::Property;  // the machine's environment is not consulted
      return value;
    }
    if (prefix == L'&' || prefix == L'!' || prefix == L'$' || prefix == L'?') {
      value.kind = ValueKind::Integer;
      // The callback gets the prefix and the bare name apart. Without a callback the state is
      // unknown, not an error.
      value.number = context_.state ? context_.state(prefix, name.substr(1)) : Win32::INSTALLSTATE_UNKNOWN;
      value.text = std::to_wstring(value.number);
      return value;
    }
    value.kind = ValueKind::Property;
    // A missing callback reads as an empty property, which is false on its own.
    value.text = context_.property ? context_.property(name) : std::wstring();
    return value;
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  const ConditionContext& context_;
};

}  // namespace

MSICONDITION EvaluateCondition(std::wstring_view text, const ConditionContext& context) {
  if (text.size() > kMaxConditionLength) return Win32::MSICONDITION_ERROR;
  try {
    std::vector<Token> tokens = Tokenize(text);
    // The end mark alone means the text was empty or blank, which is reported as none rather than
    // false.
    if (tokens.size() == 1) return Win32::MSICONDITION_NONE;
    return Parser(std::move(tokens), context).Run() ? Win32::MSICONDITION_TRUE : Win32::MSICONDITION_FALSE;
  } catch (const SyntaxError&) {
    return Win32::MSICONDITION_ERROR;
  }
}

}  // namespace Platform::MsiEngine
