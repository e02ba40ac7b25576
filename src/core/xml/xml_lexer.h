#pragma once

// The tokenizer of text XML. It reads through the file's Read in blocks (the
// first asks for 4 bytes only, so a binary document can be read on from just
// after its magic) and keeps only the bytes from the current token on.
//
// White space outside space-preserve mode: a text loses its leading and
// trailing white space, inner runs become one space, and white space between a
// text and a following child element, or between two child elements, becomes
// one space at the end of the text before the child. Attribute values are
// always normalised the same way.

#include "core/fileobj/file_object.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Xml {

enum class TokenKind {
  kEnd = 0,
  kError = 1,
  kElementStart = 2,     // "<name"; Name()
  kTagClose = 3,         // ">" closing a start or end tag
  kEmptyTagClose = 4,    // "/>"
  kEndTag = 5,           // "</name"; Name()
  kAttributeName = 6,    // Name()
  kAttributeEquals = 7,  // "=" with the opening quote
  kText = 8,             // a text piece; Text()
  kBinary = 9,           // the input is the binary form; its magic has been read
};

class Lexer {
 public:
  // Reads the first token.
  explicit Lexer(i_file& file);

  // Reads the next token and returns its kind. After an error, or the
  // binary form's magic, it stays there.
  TokenKind Next();

  TokenKind Kind() const noexcept { return kind_; }
  const std::string& Name() const noexcept { return name_; }
  const std::wstring& Text() const noexcept { return text_; }
  // The text piece, moved out; Text() is empty afterwards.
  std::wstring TakeText() noexcept { return std::move(text_); }

  // xml:space="preserve" keeps white space in content as text.
  void SetSpacePreserve(bool preserve) noexcept { preserve_ = preserve; }

  // Where the current token starts: line from 1, column from 0 (TAB moves to
  // the next multiple of 8; every byte of a multi-byte character counts 1).
  int Line() const noexcept { return line_; }
  int Column() const noexcept { return column_; }

 private:
  enum class State { kStart, kContent, kCData, kTag, kDoubleQuoted, kSingleQuoted };
  enum class Space { kNone, kPending, kSuppress };
  static constexpr int kEndOfInput = -1;

  // One step; kSkip when it consumed something that gives no token.
  enum class Step { kToken, kSkip };
  Step LexStart();
  Step LexContent();
  Step LexTag();
  Step LexValue(char quote);
  Step LexCData();

  Step Emit(TokenKind kind);
  Step Fail();
  Step EmitPiece(std::wstring piece);
  // Decodes `length` bytes from the cursor as a text piece.
  Step EmitBytes(std::size_t length);
  Step EmitReference();
  // Skips past the next `terminator` after `from` bytes; fails at the end
  // of input or at a `forbidden` byte (0: none).
  Step SkipPast(std::size_t from, const char* terminator, char forbidden);
  void ReadName(std::size_t from);

  int Peek(std::size_t offset);
  bool LooksAt(const char* text);
  std::size_t RunLength(std::size_t from, bool (*accept)(int));
  bool Fill();
  void Account(std::size_t upTo);

  i_file& file_;
  std::vector<char> buffer_;
  std::vector<char> block_;  // where each read lands
  std::size_t cursor_ = 0;
  std::size_t tokenStart_ = 0;
  std::size_t accounted_ = 0;
  std::size_t bytesRead_ = 0;
  bool endOfInput_ = false;

  State state_ = State::kStart;
  Space space_ = Space::kSuppress;
  bool preserve_ = false;
  int line_ = 1;
  int column_ = 0;

  TokenKind kind_ = TokenKind::kEnd;
  std::string name_;
  std::wstring text_;
};

}  // namespace Xml
