/*
 * Escapes and unescapes text components and walks a compound text part by part. Both factories
 * build a StandardEscaper, whose list of special characters steers the work: with an empty list
 * text passes through untouched, otherwise an escape character must be followed by a special one
 * or unescaping raises an error. The splitter keeps its own copies of text and escaper and finds
 * each part in advance, so a malformed escape raises while the splitter is built or moved on, not
 * when the value is read.
 */
#include "discovery/common/escaper.h"

namespace DedIzeriz {
namespace {

constexpr std::size_t kNone = std::wstring::npos;

class StandardEscaper : public Escaper {
 public:
  StandardEscaper(wchar_t escape, std::wstring specials) : escape_(escape), specials_(std::move(specials)) {}

  std::wstring Escape(const std::wstring& text, std::size_t start, std::size_t count) const override {
    if (start >= text.size()) return {};
    const std::wstring range = text.substr(start, count);
    if (specials_.empty()) return range;
    std::wstring escaped;
    escaped.reserve(range.size());
    for (const wchar_t c : range) {
      if (IsSpecial(c)) escaped += escape_;
      escaped += c;
    }
    return escaped;
  }

  std::wstring Unescape(const std::wstring& text, std::size_t start, std::size_t count) const override {
    if (start >= text.size() || count == 0) return {};
    if (specials_.empty()) return text.substr(start, count);
    // Comparing count with what is left avoids computing start + count, which would wrap around
    // for the default count of npos.
    const std::size_t end = count > text.size() - start ? text.size() : start + count;
    std::wstring out;
    UnescapeRange(text, start, end, out);
    return out;
  }

  std::unique_ptr<DataEnumerator<std::wstring>> Split(const std::wstring& text, wchar_t separator) const override;

  std::size_t FindUnescaped(const std::wstring& text, wchar_t c, std::wstring* head) const override {
    std::wstring collected;
    std::size_t position = kNone;
    if (IsSpecial(c)) {
      position = c == escape_ ? FindEscapeChar(text, 0, collected) : FindSpecialChar(text, 0, c, collected);
    } else {
      position = text.find(c);
      collected = Plain(text, 0, position == kNone ? text.size() : position);
    }
    if (head != nullptr) *head = std::move(collected);
    return position;
  }

  std::size_t FindLastUnescaped(const std::wstring& text, wchar_t c, std::wstring* tail) const override {
    const std::size_t position = IsSpecial(c) ? FindLastSpecialChar(text, c) : text.rfind(c);
    if (tail != nullptr) *tail = Plain(text, position == kNone ? 0 : position + 1, text.size());
    return position;
  }

  // Appends the unescaped [start, end) of text to out.
  void UnescapeRange(const std::wstring& text, std::size_t start, std::size_t end, std::wstring& out) const {
    end = std::min(end, text.size());
    std::size_t position = start;
    while (position < end) {
      const std::size_t escape = text.find(escape_, position);
      if (escape == kNone || escape >= end) {
        out.append(text, position, end - position);
        return;
      }
      out.append(text, position, escape - position);
      // The check must come first: it proves that escape + 1 lies inside the range, which was
      // clipped to the text.
      CheckUnescapePos(text, escape + 1, end);
      out += text[escape + 1];
      position = escape + 2;
    }
  }

  // A lone escape character (not starting an escape pair); pairs before it
  // go to collected unescaped.
  std::size_t FindEscapeChar(const std::wstring& text, std::size_t from, std::wstring& collected) const {
    for (std::size_t position = from;;) {
      const std::size_t escape = text.find(escape_, position);
      collected.append(text, position, escape == kNone ? kNone : escape - position);
      if (escape == kNone || escape + 1 == text.size() || !IsSpecial(text[escape + 1])) return escape;
      collected += text[escape + 1];
      position = escape + 2;
      if (position >= text.size()) return kNone;
    }
  }

  // The first c not escaped (after an even run of escape characters).
  std::size_t FindSpecialChar(const std::wstring& text, std::size_t from, wchar_t c, std::wstring& collected) const {
    for (std::size_t start = from;;) {
      const std::size_t found = text.find(c, start);
      // An odd run of escape characters means that the last of them escapes c. In a\/b/c the slash
      // at 2 has a run of one and is collected as text, then the slash at 4 is returned with a/b
      // collected. In a\\/b the run of two is one escaped backslash, so the slash at 3 separates.
      if (found != kNone && found > start && EscapesBefore(text, found, start) % 2 == 1) {
        UnescapeRange(text, start, found + 1, collected);
        start = found + 1;
        continue;
      }
      UnescapeRange(text, start, found == kNone ? text.size() : found, collected);
      return found;
    }
  }

  std::size_t FindLastSpecialChar(const std::wstring& text, wchar_t c) const {
    for (std::size_t limit = kNone;;) {
      const std::size_t found = text.rfind(c, limit);
      if (found == kNone) return kNone;
      const std::size_t run = EscapesBefore(text, found, 0);
      // An even run leaves c unescaped. When c is the escape character itself, it must also not
      // open a pair with the character after it.
      if (run % 2 == 0 && (c != escape_ || found + 1 == text.size() || !IsSpecial(text[found + 1]))) return found;
      // Nothing is left before the run, and the subtraction below would wrap around.
      if (found < run + 1) return kNone;
      // Goes on before the whole run. In a/b\/c the slash at 4 has a run of one, so the limit
      // becomes 2 and the slash at 1 is found.
      limit = found - run - 1;
    }
  }

  bool IsSpecial(wchar_t c) const { return specials_.find(c) != kNone; }
  bool HasSpecials() const { return !specials_.empty(); }
  wchar_t EscapeChar() const { return escape_; }

 private:
  // The index of the special character at position; raises when there is none.
  std::size_t CheckUnescapePos(const std::wstring& text, std::size_t position, std::size_t end) const {
    if (position >= end)
      throw Common::Error(COMMON_ERROR_LOCATION, kUnexpectedEndOfEscapedString, L"An unexpected end of the escaped string.");
    const std::size_t index = specials_.find(text[position]);
    if (index == kNone)
      throw Common::Error(COMMON_ERROR_LOCATION, kUnbalancedEscapeSymbol, L"An unbalanced escape symbol has been found.");
    return index;
  }

  std::size_t EscapesBefore(const std::wstring& text, std::size_t position, std::size_t floor) const {
    std::size_t run = 0;
    while (position > floor + run && text[position - run - 1] == escape_) ++run;
    return run;
  }

  std::wstring Plain(const std::wstring& text, std::size_t start, std::size_t end) const {
    // Without special characters UnescapeRange must not run: it would raise at any character equal
    // to escape_.
    if (!HasSpecials()) return text.substr(start, end - start);
    std::wstring out;
    UnescapeRange(text, start, end, out);
    return out;
  }

  wchar_t escape_;
  std::wstring specials_;
};

// The parts of a text between separators, found by one of three sources.
class EscaperSplitResult : public DataEnumerator<std::wstring> {
 public:
  enum class Source { Generic, Plain, Special };

  EscaperSplitResult(std::wstring text, wchar_t separator, StandardEscaper escaper, Source source)
      : text_(std::move(text)), separator_(separator), escaper_(std::move(escaper)), source_(source) {
    if (!text_.empty()) {
      first_ = 0;
      last_ = Find(0);
    }
  }

  bool IsValid() override { return first_ != kNone; }
  std::wstring GetValue() override {
    if (!IsValid()) Detail::ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    return current_;
  }
  void MoveNext() override {
    if (!IsValid()) Detail::ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    // No separator ended the current part, so it was the last one. A trailing separator does end a
    // part: a/ gives a and then an empty part.
    if (last_ == kNone) {
      first_ = kNone;
      return;
    }
    // Find appends to current_ for two of the three sources, so the previous part has to go first.
    current_.clear();
    first_ = last_ + 1;
    last_ = Find(first_);
  }

 private:
  std::size_t Find(std::size_t from) {
    switch (source_) {
      case Source::Special:
        return separator_ == escaper_.EscapeChar() ? escaper_.FindEscapeChar(text_, from, current_)
                                                   : escaper_.FindSpecialChar(text_, from, separator_, current_);
      case Source::Generic: {
        const std::size_t found = text_.find(separator_, from);
        escaper_.UnescapeRange(text_, from, found == kNone ? text_.size() : found, current_);
        return found;
      }
      case Source::Plain:
        break;
    }
    const std::size_t found = text_.find(separator_, from);
    current_ = text_.substr(from, found == kNone ? kNone : found - from);
    return found;
  }

  std::wstring text_;
  wchar_t separator_;
  StandardEscaper escaper_;
  Source source_;
  std::wstring current_;
  // first_ is the start of the current part, or kNone once the walk is over. last_ is the
  // separator that ends the part, or kNone when the part runs to the end of the text.
  std::size_t first_ = kNone;
  std::size_t last_ = kNone;
};

std::unique_ptr<DataEnumerator<std::wstring>> StandardEscaper::Split(const std::wstring& text,
                                                                     wchar_t separator) const {
  using Source = EscaperSplitResult::Source;
  const Source source = IsSpecial(separator) ? Source::Special : HasSpecials() ? Source::Generic : Source::Plain;
  return std::make_unique<EscaperSplitResult>(text, separator, *this, source);
}

}  // namespace

std::unique_ptr<Escaper> CreateStandardEscaper() { return std::make_unique<StandardEscaper>(L'\0', L""); }

std::unique_ptr<Escaper> CreateStandardEscaper(wchar_t separator, wchar_t escape) {
  std::wstring specials(1, separator);
  // One character may play both roles and is then escaped by doubling: with / as both, a//b/c
  // splits into a/b and c.
  if (escape != separator) specials += escape;
  return std::make_unique<StandardEscaper>(escape, specials);
}

}  // namespace DedIzeriz
