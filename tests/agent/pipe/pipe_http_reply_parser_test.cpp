/*
 * Tests the incremental HTTP reply parser with one table of replies, fed first in a single call
 * and then byte by byte. Parse adds to the reply it is given and returns kIncomplete until the
 * reply ends or breaks a rule. The parser object holds the position between calls, so each reply
 * needs its own parser and its own PipeHttpReply. Further tests cover the stored header items, the
 * behaviour after a final result and the size limits.
 */
#include "agent/pipe/pipe_http_reply_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tlv {
namespace {

using Parser = PipeHttpReplyParser;

// For kError only the result is compared, so status and content are left at their defaults in
// those cases.
struct Case {
  const char* name;
  std::string reply;
  Parser::Result result;
  unsigned int status = 0;
  std::string content;
};

std::string Content(const PipeHttpReply& reply) { return std::string(reply.content.begin(), reply.content.end()); }

const std::vector<Case>& Cases() {
  // Chunk sizes are hexadecimal, so "a" announces the ten bytes 0123456789, and the extension
  // after the semicolon is skipped. Chunked coding wins over Content-Length, which is why a length
  // of 99 does no harm there. An incomplete reply already exposes the content read so far, such as
  // "hel". The size text 0000000001 is refused for its length although its value is only 1.
  static const std::vector<Case> cases = {
      {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Parser::kComplete, 200, "hello"},
      {"lower-case length", "HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabc", Parser::kComplete, 200, "abc"},
      {"no body headers", "HTTP/1.1 204 No Content\r\nServer: x\r\n\r\n", Parser::kComplete, 204, ""},
      {"chunked 5 and 0", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
       Parser::kComplete, 200, "hello"},
      {"lower-case chunked", "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       Parser::kComplete, 200, "abc"},
      {"chunk extension and trailer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na;name=value\r\n0123456789\r\n2\r\nxy\r\n0\r\n"
       "Trailer: v1\r\n\r\n",
       Parser::kComplete, 200, "0123456789xy"},
      {"chunked wins over length",
       "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nz\r\n0\r\n\r\n",
       Parser::kComplete, 200, "z"},
      {"folded header", "HTTP/1.1 200 OK\r\nX-Long: a\r\n \tb\r\nContent-Length: 1\r\n\r\n!", Parser::kComplete, 200,
       "!"},
      {"no space after colon", "HTTP/1.1 200 OK\r\nContent-Length:2\r\n\r\nok", Parser::kComplete, 200, "ok"},
      {"several spaces after colon", "HTTP/1.1 200 OK\r\nContent-Length: \t 2\r\n\r\nok", Parser::kComplete, 200,
       "ok"},
      {"empty reason phrase", "HTTP/1.1 503 \r\nContent-Length: 2\r\n\r\nno", Parser::kComplete, 503, "no"},
      {"503 with text", "HTTP/1.0 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy", Parser::kComplete, 503,
       "busy"},
      {"headers only so far", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", Parser::kIncomplete, 200, "hel"},
      {"chunk not ended", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", Parser::kIncomplete,
       200, "hello"},
      {"two-digit status", "HTTP/1.1 20 OK\r\n\r\n", Parser::kError, 0, ""},
      {"four-digit status", "HTTP/1.1 2000 OK\r\n\r\n", Parser::kError, 0, ""},
      {"not http", "HTTX/1.1 200 OK\r\n\r\n", Parser::kError, 0, ""},
      {"version without dot", "HTTP/1 200 OK\r\n\r\n", Parser::kError, 0, ""},
      {"huge version", "HTTP/1.99999 200 OK\r\n\r\n", Parser::kError, 0, ""},
      {"separator in name", "HTTP/1.1 200 OK\r\nBad Name: x\r\n\r\n", Parser::kError, 0, ""},
      {"control byte in value", "HTTP/1.1 200 OK\r\nName: a\x01\r\n\r\n", Parser::kError, 0, ""},
      {"fold before any header", "HTTP/1.1 200 OK\r\n folded\r\n\r\n", Parser::kError, 0, ""},
      {"no LF after blank line", "HTTP/1.1 200 OK\r\n\r\rX", Parser::kError, 0, ""},
      {"length beyond the limit", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", Parser::kError, 0, ""},
      {"chunk beyond the limit", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffff\r\n", Parser::kError, 0, ""},
      {"chunk size text too long", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0000000001\r\n",
       Parser::kError, 0, ""},
      {"chunk without CRLF", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nzX", Parser::kError, 0, ""},
      {"non-ascii status text", "HTTP/1.1 200 \xc3\xa9\r\n\r\n", Parser::kError, 0, ""},
  };
  return cases;
}

TEST(PipeHttpReplyParser, ParsesEveryReplyForm) {
  for (const Case& c : Cases()) {
    PipeHttpReply reply;
    Parser parser;
    EXPECT_EQ(parser.Parse(reply, c.reply.data(), c.reply.data() + c.reply.size()), c.result) << c.name;
    // What a failed parse leaves in the reply is not specified here.
    if (c.result == Parser::kError) continue;
    EXPECT_EQ(reply.statusCode, c.status) << c.name;
    EXPECT_EQ(Content(reply), c.content) << c.name;
  }
}

TEST(PipeHttpReplyParser, ByteByByteGivesTheSameReply) {
  for (const Case& c : Cases()) {
    PipeHttpReply whole;
    Parser().Parse(whole, c.reply.data(), c.reply.data() + c.reply.size());
    PipeHttpReply pieces;
    Parser parser;
    Parser::Result result = Parser::kIncomplete;
    // Parser and reply are the same for all bytes. The result of the last call is compared, so an
    // error found early, as in a two-digit status, has to persist while the remaining bytes are
    // fed.
    for (std::size_t i = 0; i < c.reply.size(); ++i) result = parser.Parse(pieces, &c.reply[i], &c.reply[i] + 1);
    EXPECT_EQ(result, c.result) << c.name;
    if (c.result == Parser::kError) continue;
    EXPECT_EQ(Content(pieces), Content(whole)) << c.name;
    // Equal item counts show that a header split across calls is not stored twice.
    EXPECT_EQ(pieces.items.size(), whole.items.size()) << c.name;
  }
}

TEST(PipeHttpReplyParser, KeepsVersionsStatusAndItems) {
  // The minor version is read as a whole number, so 1.10 gives 10. Blanks before a value are
  // dropped. A line starting with a blank continues the value above it and is no item of its own,
  // so "a" and " b" become "ab" in the third item.
  const std::string text = "HTTP/1.10 404 Not Found\r\nA: 1\r\nB:  two words\r\nX-Long: a\r\n b\r\n\r\n";
  PipeHttpReply reply;
  ASSERT_EQ(Parser().Parse(reply, text.data(), text.data() + text.size()), Parser::kComplete);
  EXPECT_EQ(reply.majorVersion, 1);
  EXPECT_EQ(reply.minorVersion, 10);
  EXPECT_EQ(reply.statusCode, 404u);
  EXPECT_EQ(reply.statusText, "Not Found");
  ASSERT_EQ(reply.items.size(), 3u);
  EXPECT_EQ(reply.items[1].name, "B");
  EXPECT_EQ(reply.items[1].value, "two words");
  EXPECT_EQ(reply.items[2].value, "ab");
}

TEST(PipeHttpReplyParser, FinalResultsStayAndBytesAfterTheReplyAreIgnored) {
  // One byte is announced, so the content ends at "1" and "trailing" is left unread.
  const std::string text = "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n1trailing";
  PipeHttpReply reply;
  Parser parser;
  EXPECT_EQ(parser.Parse(reply, text.data(), text.data() + text.size()), Parser::kComplete);
  EXPECT_EQ(Content(reply), "1");
  // A finished parser does not start again: new bytes give the same result and leave the reply
  // unchanged. The next reply needs a new parser.
  EXPECT_EQ(parser.Parse(reply, text.data(), text.data() + 3), Parser::kComplete);
  EXPECT_EQ(Content(reply), "1");
}

TEST(PipeHttpReplyParser, AnnouncedLengthIsNeverReserved) {
  const std::string text = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\nab";
  PipeHttpReply reply;
  EXPECT_EQ(Parser().Parse(reply, text.data(), text.data() + text.size()), Parser::kIncomplete);
  // A million bytes are announced but two have arrived. Memory has to grow with the received bytes
  // and not with the number in the header.
  EXPECT_LT(reply.content.capacity(), 1000u);
}

TEST(PipeHttpReplyParser, AReplyLongerThanTheLimitIsAnError) {
  // Each filler line is well formed and adds 112 bytes: 10 for the name and separator, 100 for the
  // value and 2 for the line end. No blank line ever ends the headers, so only the total size can
  // cause the error.
  std::string text = "HTTP/1.1 200 OK\r\n";
  while (text.size() <= kMaxPipeReplySize) text += "X-Filler: " + std::string(100, 'f') + "\r\n";
  PipeHttpReply reply;
  EXPECT_EQ(Parser().Parse(reply, text.data(), text.data() + text.size()), Parser::kError);
}

}  // namespace
}  // namespace Tlv
