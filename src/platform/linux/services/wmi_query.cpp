/*
 * Turns WQL text into a condition tree and tests instances against it. Parse checks the length,
 * Tokenize cuts the text into tokens, and Parser reads them by recursive descent: Or calls And,
 * And calls Term, and Term calls Or again for parentheses. A failure at any level passes upward as
 * an empty result, so no partly read query gets out. Matches then walks the finished tree once for
 * each instance.
 */
#include "platform/linux/services/wmi_query.h"

#include <cwctype>

#include "platform/system/ascii_text.h"
#include "platform/machine/machine_fold.h"

namespace Platform::WmiQuery {
namespace {

// Both limits bound recursion: the first while parsing nested parentheses, the second in Matches,
// where a long chain of ANDs or ORs makes a deep left branch.
constexpr int kMaxDepth = 16;
constexpr int kMaxComparisons = 64;

// The text holds a word as typed, a string with its escapes resolved, or a symbol. Only Number
// tokens use the number, and a default token is the End mark.
struct Token {
  enum Kind { Word, Text, Number, Symbol, End } kind = End;
  std::wstring text;
  std::int64_t number = 0;
};

bool IsWordStart(wchar_t c) { return IsAsciiLetter(c) || c == L'_'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Splits the text into tokens; none on any character outside the subset.
std::optional<std::vector<Token>> Tokenize(const std::wstring& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    wchar_t c = text[i];
    if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') {
      ++i;
    } else if (IsWordStart(c)) {
      std::size_t start = i;
      while (i < text.size() && (IsWordStart(text[i]) || IsDigit(text[i]))) ++i;
      tokens.push_back({Token::Word, text.substr(start, i - start)});
    } else if (IsDigit(c) || (c == L'-' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      std::size_t start = i++;
      while (i < text.size() && IsDigit(text[i])) ++i;
      // The length includes a minus sign. Eighteen characters fit in 64 bits, so stoll cannot
      // overflow; a negative number may have 17 digits.
      if (i - start > 18) return std::nullopt;
      tokens.push_back({Token::Number, L"", std::stoll(text.substr(start, i - start))});
    } else if (c == L'\'' || c == L'"') {
      std::wstring value;
      ++i;
      for (;; ++i) {
        if (i >= text.size()) return std::nullopt;  // unterminated
        // A backslash takes the next character literally: 'a\'b' gives a'b, and a doubled
        // backslash gives one.
        if (text[i] == L'\\') {
          if (++i >= text.size()) return std::nullopt;
          value += text[i];
        } else if (text[i] == c) {
          ++i;
          break;
        } else {
          value += text[i];
        }
      }
      tokens.push_back({Token::Text, std::move(value)});
    } else if (c == L'<' && i + 1 < text.size() && text[i + 1] == L'>') {
      tokens.push_back({Token::Symbol, L"<>"});
      i += 2;
    } else if (c == L'!' && i + 1 < text.size() && text[i + 1] == L'=') {
      // Stored as "<>", so the parser has one spelling of "not equal" to handle.
      tokens.push_back({Token::Symbol, L"<>"});
      i += 2;
    } else if (c == L'*' || c == L',' || c == L'=' || c == L'(' || c == L')') {
      tokens.push_back({Token::Symbol, std::wstring(1, c)});
      ++i;
    } else {
      return std::nullopt;
    }
  }
  // The closing End token lets the parser look at the current token without a bounds check.
  tokens.push_back(Token{});
  return tokens;
}

// Good for one query: the position only moves forward. The token list must close with an End
// token.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  std::optional<Query> ParseQuery() {
    Query query;
    if (!Keyword(L"SELECT")) return std::nullopt;
    if (Symbol(L"*")) {
      // all properties
    } else {
      do {
        // Refusing reserved words makes "SELECT FROM x" fail here instead of taking FROM as a
        // property.
        if (Peek().kind != Token::Word || IsReserved(Peek().text)) return std::nullopt;
        query.properties.push_back(Take().text);
      } while (Symbol(L","));
    }
    if (!Keyword(L"FROM") || Peek().kind != Token::Word || IsReserved(Peek().text)) return std::nullopt;
    query.className = Take().text;
    if (Keyword(L"WHERE")) {
      query.where = Or(0);
      if (!query.where) return std::nullopt;
    }
    // Anything left over rejects the whole text, as in "SELECT * FROM A B".
    if (Peek().kind != Token::End) return std::nullopt;
    return query;
  }

 private:
  // The list also holds words that no rule here accepts, such as LIKE and NOT, so that they cannot
  // pass as property or class names.
  static bool IsReserved(const std::wstring& word) {
    std::wstring folded = FoldNameCase(word);
    for (const wchar_t* reserved : {L"SELECT", L"FROM", L"WHERE", L"AND", L"OR", L"NOT", L"TRUE",
                                    L"FALSE", L"NULL", L"IS", L"LIKE"}) {
      if (folded == reserved) return true;
    }
    return false;
  }

  const Token& Peek() const { return tokens_[position_]; }
  // Stays on the End token once it is reached, which keeps the position inside the list.
  Token Take() { return tokens_[position_ < tokens_.size() - 1 ? position_++ : position_]; }

  // Moves on only when it matches, so callers can try one word after another. The word must be
  // given in capitals, the folded form.
  bool Keyword(const wchar_t* word) {
    if (Peek().kind != Token::Word || FoldNameCase(Peek().text) != word) return false;
    ++position_;
    return true;
  }

  bool Symbol(const wchar_t* symbol) {
    if (Peek().kind != Token::Symbol || Peek().text != symbol) return false;
    ++position_;
    return true;
  }

  std::unique_ptr<Condition> Join(Condition::Kind kind, std::unique_ptr<Condition> left,
                                  std::unique_ptr<Condition> right) {
    auto joined = std::make_unique<Condition>();
    joined->kind = kind;
    joined->left = std::move(left);
    joined->right = std::move(right);
    return joined;
  }

  // Calling And for each operand makes AND bind tighter: "a=1 OR b=2 AND c=3" becomes Or(a=1,
  // And(b=2, c=3)). Equal operators group from the left.
  std::unique_ptr<Condition> Or(int depth) {
    auto left = And(depth);
    while (left && Keyword(L"OR")) {
      auto right = And(depth);
      if (!right) return nullptr;
      left = Join(Condition::Or, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<Condition> And(int depth) {
    auto left = Term(depth);
    while (left && Keyword(L"AND")) {
      auto right = Term(depth);
      if (!right) return nullptr;
      left = Join(Condition::And, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<Condition> Term(int depth) {
    if (Symbol(L"(")) {
      // The outermost level is 0, so 16 nested parentheses pass and the 17th is refused.
      if (depth >= kMaxDepth) return nullptr;
      auto inner = Or(depth + 1);
      if (!inner || !Symbol(L")")) return nullptr;
      return inner;
    }
    if (Peek().kind != Token::Word || IsReserved(Peek().text)) return nullptr;
    // Counts over the whole query and not per level: the 65th comparison fails it.
    if (++comparisons_ > kMaxComparisons) return nullptr;
    auto comparison = std::make_unique<Condition>();
    comparison->property = Take().text;
    if (Symbol(L"=")) {
      comparison->kind = Condition::Equal;
    } else if (Symbol(L"<>")) {
      comparison->kind = Condition::NotEqual;
    } else {
      return nullptr;
    }
    const Token& value = Peek();
    if (value.kind == Token::Text) {
      comparison->literal = WbemValue::OfText(value.text);
    } else if (value.kind == Token::Number) {
      comparison->literal = WbemValue::OfNumber(value.number);
    } else if (Keyword(L"TRUE") || Keyword(L"FALSE")) {
      // Keyword has already moved past the word, so it is read one position back. The early return
      // avoids the step below, which would skip another token.
      comparison->literal = WbemValue::OfBool(FoldNameCase(tokens_[position_ - 1].text) == L"TRUE");
      return comparison;
    } else {
      return nullptr;
    }
    ++position_;
    return comparison;
  }

  std::vector<Token> tokens_;
  std::size_t position_ = 0;
  int comparisons_ = 0;
};

const WbemValue* FindValue(const WbemProperties& instance, const std::wstring& name) {
  std::wstring folded = FoldNameCase(name);
  for (const auto& [property, value] : instance) {
    if (FoldNameCase(property) == folded) return &value;
  }
  return nullptr;
}

// Text ignores case; numbers and booleans must agree in type as well as value. A true boolean
// therefore does not equal the number 1.
bool Equal(const WbemValue& value, const WbemValue& literal) {
  if (value.type == WbemValue::Text && literal.type == WbemValue::Text) {
    return FoldNameCase(value.text) == FoldNameCase(literal.text);
  }
  bool numeric = value.type == WbemValue::Integer || value.type == WbemValue::Boolean;
  return numeric && value.type == literal.type && value.number == literal.number;
}

}  // namespace

std::optional<Query> Parse(const std::wstring& text) {
  if (text.size() > kMaxQueryLength) return std::nullopt;
  auto tokens = Tokenize(text);
  if (!tokens) return std::nullopt;
  return Parser(std::move(*tokens)).ParseQuery();
}

// Relies on Join having set both branches of every And and Or.
bool Matches(const Condition& condition, const WbemProperties& instance) {
  switch (condition.kind) {
    case Condition::And:
      return Matches(*condition.left, instance) && Matches(*condition.right, instance);
    case Condition::Or:
      return Matches(*condition.left, instance) || Matches(*condition.right, instance);
    default: {
      const WbemValue* value = FindValue(instance, condition.property);
      // A null value is neither equal nor unequal to anything, as in WQL.
      if (value == nullptr || value->type == WbemValue::Null || value->type == WbemValue::Empty) {
        return false;
      }
      bool equal = Equal(*value, condition.literal);
      // A value of another type counts as unequal, so <> holds for it: a boolean property
      // satisfies "<> 1".
      return condition.kind == Condition::Equal ? equal : !equal;
    }
  }
}

}  // namespace Platform::WmiQuery
