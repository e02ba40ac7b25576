/*
 * Splits a byte stream into XML tokens with a state machine: Next runs the step for the current
 * state until one yields a token. Steps look ahead through Peek, which calls Fill when the buffer
 * runs short, and consume by moving cursor_. The indexes cursor_, tokenStart_ and accounted_ all
 * point into buffer_ and shift together when Fill drops old bytes. White space is not emitted at
 * once outside preserve mode; space_ remembers it until EmitPiece or a tag decides its fate.
 */
#include "core/xml/xml_lexer.h"

#include <algorithm>
#include <cstring>

#include "core/strings/text_conversion.h"
#include "platform/system/ascii_text.h"

namespace Xml {
namespace {

// The first read is just big enough for the binary form's magic.
constexpr std::size_t kFirstRead = 4;
constexpr std::size_t kBlockSize = 32768;
constexpr std::size_t kNotRejected = static_cast<std::size_t>(-1);

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(int c) {
  return c == ':' || c == '_' || Platform::IsAsciiLetter(c);
}
bool IsNameChar(int c) { return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9'); }
// End of input is -1 and fails the lower bound, which is what stops a run there. Bytes from 0x80
// up pass here and are checked later by DecodeUtf8.
bool IsContentByte(int c) { return c >= 0x21 && c != '&' && c != '<'; }
bool IsCDataByte(int c) { return c >= 0x20 && c != ']'; }
bool IsValueByte(int c) { return c >= 0x21 && c != '&' && c != '<'; }
bool IsDoubleQuotedByte(int c) { return IsValueByte(c) && c != '"'; }
bool IsSingleQuotedByte(int c) { return IsValueByte(c) && c != '\''; }


// Strict UTF-8: shortest forms only, no surrogates, no U+FFFE or U+FFFF, no
// control characters but TAB, LF and CR. Returns the offset of the first
// rejected byte, or kNotRejected.
std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t length, std::wstring& out) {
  std::size_t i = 0;
  while (i < length) {
    const unsigned lead = bytes[i];
    if (lead < 0x80) {
      if (lead < 0x20 && !IsSpace(static_cast<int>(lead))) return i;
      out.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    std::size_t trail = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    std::uint32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2;
      cp = lead & 0x0F;
      // Only the first trail byte has narrowed bounds. After E0 a byte below A0 would be an
      // overlong form, after ED one above 9F a surrogate; F0 and F4 likewise exclude overlong
      // forms and values above U+10FFFF.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3;
      cp = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    for (std::size_t k = 1; k <= trail; ++k) {
      if (i + k >= length) return i + k;
      const unsigned byte = bytes[i + k];
      if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return i + k;
      // Each trail byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (byte & 0x3F);
    }
    if (cp == 0xFFFE || cp == 0xFFFF) return i;
    Common::AppendUtf16(out, cp);
    i += trail + 1;
  }
  return kNotRejected;
}

int DigitValue(int c, bool hex) {
  if (hex) return Platform::HexDigitValue(c);
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

}  // namespace

Lexer::Lexer(i_file& file) : file_(file) { Next(); }

TokenKind Lexer::Next() {
  if (kind_ == TokenKind::kError || kind_ == TokenKind::kBinary) return kind_;
  name_.clear();
  text_.clear();
  for (;;) {
    // Brings line and column up to the start of the coming token, which is what Line and Column
    // report. It also frees the consumed bytes for dropping, since Fill keeps whatever is not yet
    // accounted.
    Account(cursor_);
    tokenStart_ = cursor_;
    Step step = Step::kSkip;
    switch (state_) {
      case State::kStart: step = LexStart(); break;
      case State::kContent: step = LexContent(); break;
      case State::kCData: step = LexCData(); break;
      case State::kTag: step = LexTag(); break;
      case State::kDoubleQuoted: step = LexValue('"'); break;
      case State::kSingleQuoted: step = LexValue('\''); break;
    }
    if (step == Step::kToken) return kind_;
  }
}

Lexer::Step Lexer::LexStart() {
  // This test must come first and looks at no more than four bytes, so the file still stands right
  // after the magic when the binary reader takes over.
  if (LooksAt("BXML")) {
    cursor_ += 4;
    return Emit(TokenKind::kBinary);
  }
  state_ = State::kContent;
  if (LooksAt("\xEF\xBB\xBF")) {
    cursor_ += 3;
    accounted_ = cursor_;  // the byte-order mark takes no column
  }
  return Step::kSkip;
}

Lexer::Step Lexer::LexContent() {
  const int c = Peek(0);
  if (c == kEndOfInput) return Emit(TokenKind::kEnd);
  if (IsSpace(c)) {
    const std::size_t length = RunLength(0, IsSpace);
    if (preserve_) return EmitBytes(length);
    cursor_ += length;
    // Only white space after something that counts becomes pending; under kSuppress, at the start
    // of an element, it vanishes. For "a  b" the pieces are "a" and " b", the run having shrunk to
    // the one space EmitPiece puts in front.
    if (space_ == Space::kNone) space_ = Space::kPending;
    return Step::kSkip;
  }
  if (c == '&') return EmitReference();
  if (c == '<') {
    if (LooksAt("<!--")) return SkipPast(4, "-->", 0);
    // A '[' before the closing '>' fails, so a document type with an internal subset is refused.
    if (LooksAt("<!DOCTYPE") && IsSpace(Peek(9))) return SkipPast(10, ">", '[');
    if (LooksAt("<![CDATA[")) {
      // A pending space goes out first, as a piece of its own.
      if (space_ == Space::kPending) return EmitPiece(std::wstring());
      cursor_ += 9;
      state_ = State::kCData;
      space_ = Space::kNone;
      return Step::kSkip;
    }
    if (LooksAt("<?")) return SkipPast(2, "?>", 0);
    if (Peek(1) == '/' && IsNameStart(Peek(2))) {
      ReadName(2);
      // Forgetting a pending space here is what strips trailing white space from an element's
      // text. White space after the end tag counts again.
      space_ = Space::kNone;
      state_ = State::kTag;
      return Emit(TokenKind::kEndTag);
    }
    if (IsNameStart(Peek(1))) {
      // The cursor stays on the '<', so the next call sees the same tag with space_ now kNone and
      // goes on to emit it.
      if (space_ == Space::kPending) return EmitPiece(std::wstring());
      ReadName(1);
      space_ = Space::kSuppress;
      state_ = State::kTag;
      return Emit(TokenKind::kElementStart);
    }
    return Fail();
  }
  if (c < 0x20) return Fail();
  return EmitBytes(RunLength(0, IsContentByte));
}

Lexer::Step Lexer::LexTag() {
  const int c = Peek(0);
  if (IsSpace(c)) {
    cursor_ += RunLength(0, IsSpace);
    return Step::kSkip;
  }
  if (IsNameStart(c)) {
    ReadName(0);
    return Emit(TokenKind::kAttributeName);
  }
  if (c == '=') {
    // White space may stand between '=' and the quote. For an equals sign, one space and a quote,
    // quoteAt is 2 and the cursor moves by 3, to the first byte of the value.
    const std::size_t quoteAt = 1 + RunLength(1, IsSpace);
    const int quote = Peek(quoteAt);
    if (quote != '"' && quote != '\'') return Fail();
    cursor_ += quoteAt + 1;
    state_ = quote == '"' ? State::kDoubleQuoted : State::kSingleQuoted;
    space_ = Space::kSuppress;
    return Emit(TokenKind::kAttributeEquals);
  }
  if (c == '>') {
    ++cursor_;
    state_ = State::kContent;
    return Emit(TokenKind::kTagClose);
  }
  if (c == '/' && Peek(1) == '>') {
    cursor_ += 2;
    state_ = State::kContent;
    // Undoes the kSuppress set by the start tag, so that white space between this element and a
    // following sibling is kept as one space.
    space_ = Space::kNone;
    return Emit(TokenKind::kEmptyTagClose);
  }
  return Fail();
}

Lexer::Step Lexer::LexValue(char quote) {
  const int c = Peek(0);
  if (c == kEndOfInput) return Fail();
  if (c == quote) {
    ++cursor_;
    state_ = State::kTag;
    // Drops a pending space at the end of the value and restores the state in which the element's
    // content must begin. The closing quote gives no token, so an empty value produces no text
    // piece at all.
    space_ = Space::kSuppress;
    return Step::kSkip;
  }
  if (IsSpace(c)) {
    cursor_ += RunLength(0, IsSpace);
    if (space_ == Space::kNone) space_ = Space::kPending;
    return Step::kSkip;
  }
  if (c == '&') return EmitReference();
  if (c == '<' || c < 0x20) return Fail();
  return EmitBytes(RunLength(0, quote == '"' ? IsDoubleQuotedByte : IsSingleQuotedByte));
}

Lexer::Step Lexer::LexCData() {
  const int c = Peek(0);
  if (c == kEndOfInput) return Fail();
  if (c == '\t' || c == '\n') {
    ++cursor_;
    return EmitPiece(std::wstring(1, static_cast<wchar_t>(c)));
  }
  // Dropping CR turns CR LF into the single LF emitted above.
  if (c == '\r') {
    ++cursor_;
    return Step::kSkip;
  }
  if (c == ']') {
    if (Peek(1) == ']' && Peek(2) == '>') {
      cursor_ += 3;
      state_ = State::kContent;
      return EmitPiece(std::wstring());
    }
    // Only one bracket is consumed, so "]]]>" yields "]" and then the end of the section.
    ++cursor_;
    return EmitPiece(L"]");
  }
  if (c < 0x20) return Fail();
  return EmitBytes(RunLength(0, IsCDataByte));
}

Lexer::Step Lexer::Emit(TokenKind kind) {
  kind_ = kind;
  return Step::kToken;
}

Lexer::Step Lexer::Fail() { return Emit(TokenKind::kError); }

// Every text piece passes through here, the one place where a pending space becomes a character.
Lexer::Step Lexer::EmitPiece(std::wstring piece) {
  if (space_ == Space::kPending) piece.insert(piece.begin(), L' ');
  space_ = Space::kNone;
  text_ = std::move(piece);
  return Emit(TokenKind::kText);
}

Lexer::Step Lexer::EmitBytes(std::size_t length) {
  std::wstring piece;
  // The bytes are already buffered, because the length comes from RunLength. It reads on across
  // blocks until a byte is refused, so a block boundary never splits a character.
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.data() + cursor_);
  if (const std::size_t rejected = DecodeUtf8(bytes, length, piece); rejected != kNotRejected) {
    // Moves the reported position from the start of the piece to the rejected byte.
    Account(cursor_ + rejected);
    return Fail();
  }
  cursor_ += length;
  return EmitPiece(std::move(piece));
}

Lexer::Step Lexer::EmitReference() {
  static constexpr struct {
    const char* text;
    wchar_t character;
  } kEntities[] = {{"&lt;", L'<'}, {"&gt;", L'>'}, {"&amp;", L'&'}, {"&apos;", L'\''}, {"&quot;", L'"'}};
  for (const auto& entity : kEntities) {
    if (LooksAt(entity.text)) {
      cursor_ += std::strlen(entity.text);
      return EmitPiece(std::wstring(1, entity.character));
    }
  }
  if (Peek(1) != '#') return Fail();
  const bool hex = Peek(2) == 'x';
  std::size_t at = hex ? 3 : 2;
  std::uint32_t value = 0;
  bool anyDigit = false;
  for (int digit; (digit = DigitValue(Peek(at), hex)) >= 0; ++at) {
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    // Checking after each digit keeps the value far from overflowing 32 bits, however many digits
    // follow.
    if (value > 0x10FFFF) return Fail();
    anyDigit = true;
  }
  if (!anyDigit || Peek(at) != ';') return Fail();
  // For "&#65;" the digits end at offset 4, the semicolon, so five bytes are consumed.
  cursor_ += at + 1;
  std::wstring piece;
  Common::AppendUtf16(piece, value);
  return EmitPiece(std::move(piece));
}

// Leaves space_ alone, so white space on both sides of a comment still merges into one space.
// Starting after `from` bytes keeps the opening "<!--" from lending its dashes to the terminator.
Lexer::Step Lexer::SkipPast(std::size_t from, const char* terminator, char forbidden) {
  cursor_ += from;
  const std::size_t length = std::strlen(terminator);
  for (;;) {
    if (LooksAt(terminator)) {
      cursor_ += length;
      return Step::kSkip;
    }
    const int c = Peek(0);
    if (c == kEndOfInput || (forbidden != 0 && c == forbidden)) return Fail();
    ++cursor_;
    // Long skipped sections need not stay in the buffer.
    if (cursor_ - tokenStart_ >= kBlockSize) {
      // Counting must precede the move of tokenStart_, as Fill drops only bytes behind both marks.
      // A later failure is then reported from this point, not from the start of the section.
      Account(cursor_);
      tokenStart_ = cursor_;
    }
  }
}

void Lexer::ReadName(std::size_t from) {
  // The caller has already checked the first character. RunLength may refill and shift both
  // buffer_ and cursor_, so the pointer into the buffer is formed only after it returns.
  const std::size_t length = 1 + RunLength(from + 1, IsNameChar);
  name_.assign(buffer_.data() + cursor_ + from, length);
  cursor_ += from + length;
}

int Lexer::Peek(std::size_t offset) {
  // The index is computed anew each round because Fill can lower cursor_.
  while (cursor_ + offset >= buffer_.size()) {
    if (!Fill()) return kEndOfInput;
  }
  return static_cast<unsigned char>(buffer_[cursor_ + offset]);
}

bool Lexer::LooksAt(const char* text) {
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    if (Peek(i) != static_cast<unsigned char>(text[i])) return false;
  }
  return true;
}

// The predicate must refuse kEndOfInput, or the loop would never end.
std::size_t Lexer::RunLength(std::size_t from, bool (*accept)(int)) {
  std::size_t length = 0;
  while (accept(Peek(from + length))) ++length;
  return length;
}

bool Lexer::Fill() {
  if (endOfInput_) return false;
  // Drop the bytes before the current token once they outweigh the rest, so
  // a long token is not moved again on every refill.
  const std::size_t drop = std::min(tokenStart_, accounted_);
  if (drop > 0 && drop >= buffer_.size() - drop) {
    // With 40000 bytes buffered, 15000 droppable ones stay and 20000 go. All three indexes must
    // fall by the same amount to keep pointing at the same bytes.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(drop));
    cursor_ -= drop;
    tokenStart_ -= drop;
    accounted_ -= drop;
  }
  // A short first read is topped up to exactly four bytes before whole blocks are requested.
  const std::size_t want = bytesRead_ < kFirstRead ? kFirstRead - bytesRead_ : kBlockSize;
  if (block_.empty()) block_.resize(kBlockSize);
  std::size_t count = 0;
  file_.Read(block_.data(), want, count);
  count = std::min(count, want);
  buffer_.insert(buffer_.end(), block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(count));
  bytesRead_ += count;
  // An empty read ends the input for good, whether the file is finished or has failed; the lexer
  // does not tell these apart.
  if (count == 0) endOfInput_ = true;
  return count != 0;
}

void Lexer::Account(std::size_t upTo) {
  for (; accounted_ < upTo; ++accounted_) {
    switch (buffer_[accounted_]) {
      // Column 3 moves to 8, and column 8 to 16.
      case '\t': column_ = (column_ / 8 + 1) * 8; break;
      case '\n': ++line_; column_ = 0; break;
      default: ++column_; break;
    }
  }
}

}  // namespace Xml
