/*
 * Turns reply bytes into a PipeHttpReply with a state machine that moves one byte at a time. Parse
 * counts the bytes and feeds Consume, whose state_ runs through the status line (0 to 13), the
 * header lines (14 to 19) and the blank line (20), then a counted body (21) or chunks (22 to 32).
 * InterpretItem notes the two headers that choose the kind of body, so it has to run before state
 * 20. Nothing resets the state, so one parser object serves one reply.
 */
#include "agent/pipe/pipe_http_reply_parser.h"

#include <cstring>

namespace Tlv {
namespace {

constexpr unsigned char kCr = '\r';
constexpr unsigned char kLf = '\n';
// Version numbers and status codes never need more; more digits are garbage.
constexpr int kMaxNumber = 999;
// A chunk size never needs more hexadecimal digits than its limit has.
constexpr std::size_t kMaxChunkSizeText = 8;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(unsigned char c) { return IsDigit(c) || IsAlpha(c); }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

bool IsToken(unsigned char c) {
  // The range test must come first: strchr also finds the terminating zero, and bytes from 0x80 up
  // are never token characters.
  if (c >= 0x80 || c < 0x20 || c == 0x7F) return false;
  return std::strchr("\t \"(),/:;<=>?@[\\]{}", c) == nullptr;
}

bool EqualsNoCase(const std::string& text, const char* word) {
  const std::size_t length = std::strlen(word);
  if (text.size() != length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = static_cast<unsigned char>(word[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The leading decimal digits; -1 when they pass the limit.
std::int64_t LeadingDecimal(const std::string& text, std::int64_t limit) {
  std::int64_t value = 0;
  for (const char c : text) {
    if (!IsDigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    // Tested after each digit, so the value stays near ten times the limit at most and cannot
    // overflow, however long the text is.
    if (value > limit) return -1;
  }
  return value;
}

// Stops at the first character that is not hexadecimal: "1A" gives 1 * 16 + 10 = 26. Empty text
// gives 0, which state 25 relies on after a trailer line. There is no limit here; the cap on the
// text's length in state 22 keeps the value in range.
std::int64_t LeadingHex(const std::string& text) {
  std::int64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return value;
}

// The number is at most 999 on entry, so the sum cannot overflow. 99 followed by 9 is accepted;
// 100 followed by 0 is refused.
bool AddDigit(int& number, unsigned char c) {
  number = number * 10 + (c - '0');
  return number <= kMaxNumber;
}

}  // namespace

PipeHttpReplyParser::Result PipeHttpReplyParser::Parse(PipeHttpReply& reply, const char* begin, const char* end) {
  // Stops at the byte that settles the result, so bytes behind a complete reply are ignored. An
  // empty range returns the result so far.
  for (const char* at = begin; at != end && final_ == kIncomplete; ++at) {
    // Counted before use: byte 1048576 is still parsed, and the one after it ends in kError.
    if (++consumed_ > kMaxPipeReplySize) {
      final_ = kError;
      break;
    }
    final_ = Consume(reply, static_cast<unsigned char>(*at));
  }
  return final_;
}

// Runs when a header value ends, and again with the joined value after a continuation line. A
// later Content-Length replaces an earlier one, while chunked_ stays set once it is set. False
// means the announced length passes the limit.
bool PipeHttpReplyParser::InterpretItem(const PipeHttpReply::Item& item) {
  if (EqualsNoCase(item.name, "Content-Length")) {
    contentLength_ = LeadingDecimal(item.value, static_cast<std::int64_t>(kMaxPipeReplySize));
    return contentLength_ >= 0;
  }
  if (EqualsNoCase(item.name, "Transfer-Encoding") && EqualsNoCase(item.value, "chunked")) chunked_ = true;
  return true;
}

PipeHttpReplyParser::Result PipeHttpReplyParser::Consume(PipeHttpReply& reply, unsigned char c) {
  // AddDigit works on an int, so state 10 extends this copy and writes it back.
  int status = static_cast<int>(reply.statusCode);
  switch (state_) {
    case 0: case 1: case 2: case 3: {
      static constexpr char kHttp[] = "HTTP";
      if (c != static_cast<unsigned char>(kHttp[state_])) return kError;
      ++state_;
      return kIncomplete;
    }
    case 4:
      if (c != '/') return kError;
      reply.majorVersion = reply.minorVersion = 0;
      state_ = 5;
      return kIncomplete;
    case 5:
      if (!IsDigit(c)) return kError;
      reply.majorVersion = c - '0';
      state_ = 6;
      return kIncomplete;
    case 6:
      if (IsDigit(c)) return AddDigit(reply.majorVersion, c) ? kIncomplete : kError;
      if (c != '.') return kError;
      state_ = 7;
      return kIncomplete;
    case 7:
      if (!IsDigit(c)) return kError;
      reply.minorVersion = c - '0';
      state_ = 8;
      return kIncomplete;
    case 8:
      if (IsDigit(c)) return AddDigit(reply.minorVersion, c) ? kIncomplete : kError;
      if (c != ' ') return kError;
      reply.statusCode = 0;
      state_ = 9;
      return kIncomplete;
    case 9:
      if (!IsDigit(c)) return kError;
      reply.statusCode = c - '0';
      state_ = 10;
      return kIncomplete;
    case 10:
      if (IsDigit(c)) {
        if (!AddDigit(status, c)) return kError;
        reply.statusCode = static_cast<unsigned int>(status);
        return kIncomplete;
      }
      // The code must lie between 100 and 999: 99 fails here, 1000 already failed in AddDigit. The
      // blank is required even when no reason phrase follows.
      if (c != ' ' || reply.statusCode < 100) return kError;
      state_ = 11;
      return kIncomplete;
    case 11:
      if (c >= 0x80) return kError;
      // An empty reason phrase ends the status line at once.
      if (c == kCr) {
        state_ = 13;
        return kIncomplete;
      }
      reply.statusText.push_back(static_cast<char>(c));
      state_ = 12;
      return kIncomplete;
    case 12:
      if (c == kCr) {
        state_ = 13;
        return kIncomplete;
      }
      if (c >= 0x80) return kError;
      reply.statusText.push_back(static_cast<char>(c));
      return kIncomplete;
    case 13:
      if (c != kLf) return kError;
      state_ = 14;
      return kIncomplete;
    case 14:
      if (c == kCr) {
        state_ = 20;
        return kIncomplete;
      }
      // A leading blank continues the previous header, so one must exist; states 15 and 18 append
      // to items.back().
      if (IsBlank(c) && !reply.items.empty()) {
        state_ = 15;
        return kIncomplete;
      }
      if (!IsToken(c)) return kError;
      reply.items.emplace_back();
      reply.items.back().name.push_back(static_cast<char>(c));
      state_ = 16;
      return kIncomplete;
    case 15:
      if (IsBlank(c)) return kIncomplete;
      if (c == kCr) {
        state_ = 19;
        return kIncomplete;
      }
      if (c < 0x21 || c == 0x7F) return kError;
      // The line break and the leading blanks are dropped, so "ab" continued by " cd" becomes
      // "abcd".
      reply.items.back().value.push_back(static_cast<char>(c));
      state_ = 18;
      return kIncomplete;
    case 16:
      if (c == ':') {
        state_ = 17;
        return kIncomplete;
      }
      if (!IsToken(c)) return kError;
      reply.items.back().name.push_back(static_cast<char>(c));
      return kIncomplete;
    case 17:
      // Optional white space after the colon; the value starts after it.
      if (IsBlank(c)) return kIncomplete;
      state_ = 18;
      // This byte is the value's first, or the carriage return of an empty value, so state 18 must
      // see it. The call goes one level deep, since state 18 does not call back.
      return Consume(reply, c);
    case 18:
      if (c == kCr) {
        state_ = 19;
        return InterpretItem(reply.items.back()) ? kIncomplete : kError;
      }
      if (c < 0x20 || c == 0x7F) return kError;
      reply.items.back().value.push_back(static_cast<char>(c));
      return kIncomplete;
    case 19:
      if (c != kLf) return kError;
      state_ = 14;
      return kIncomplete;
    case 20:
      // Chunked coding wins over a Content-Length, which is then not used.
      if (chunked_) {
        state_ = 22;
        return kIncomplete;
      }
      // Without a body this line feed is the last byte of the reply. Waiting for another would
      // keep the client polling until its timeout.
      if (contentLength_ == 0) return c == kLf ? kComplete : kError;
      state_ = 21;
      return kIncomplete;
    case 21:
      reply.content.push_back(static_cast<char>(c));
      // Completes on the last announced byte: a length of 3 counts 2, 1, 0.
      return --contentLength_ == 0 ? kComplete : kIncomplete;
    case 22:
      if (IsAlnum(c)) {
        chunkSizeText_.push_back(static_cast<char>(c));
        return chunkSizeText_.size() > kMaxChunkSizeText ? kError : kIncomplete;
      }
      if (c == ';') state_ = 23;
      else if (c == kCr) state_ = 25;
      else return kError;
      return kIncomplete;
    // Chunk extensions are checked but not stored. State 23 is before the "=", state 24 after it,
    // where a second "=" is an error.
    case 23:
    case 24:
      if (IsAlnum(c) || c == ' ') return kIncomplete;
      if (state_ == 23 && c == '=') state_ = 24;
      else if (c == kCr) state_ = 25;
      else return kError;
      return kIncomplete;
    case 25:
      if (c != kLf) return kError;
      // Trailer lines also end here. The size text was cleared, so they read as size 0 and lead
      // back to state 26, which looks for the next trailer or the final blank line.
      chunkSize_ = LeadingHex(chunkSizeText_);
      chunkSizeText_.clear();
      // Hexadecimal 100000 equals the limit and passes; 100001 fails.
      if (chunkSize_ > static_cast<std::int64_t>(kMaxPipeReplySize)) return kError;
      state_ = chunkSize_ > 0 ? 32 : 26;
      return kIncomplete;
    case 26:
      if (c == kCr) state_ = 27;
      else if (IsAlpha(c)) state_ = 28;
      else return kError;
      return kIncomplete;
    case 27:
      return c == kLf ? kComplete : kError;
    case 28:
      if (IsAlnum(c)) return kIncomplete;
      if (c != ':') return kError;
      state_ = 29;
      return kIncomplete;
    case 29:
      if (IsAlnum(c) || c == ' ') return kIncomplete;
      if (c != kCr) return kError;
      state_ = 25;
      return kIncomplete;
    case 30:
      if (c != kCr) return kError;
      state_ = 31;
      return kIncomplete;
    case 31:
      if (c != kLf) return kError;
      state_ = 22;
      return kIncomplete;
    case 32:
      reply.content.push_back(static_cast<char>(c));
      // The data must be followed by its own line end (states 30 and 31) before the next size is
      // read.
      if (--chunkSize_ == 0) state_ = 30;
      return kIncomplete;
    default:
      return kError;
  }
}

}  // namespace Tlv
