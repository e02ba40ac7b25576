/*
 * Covers how reply bodies become JSON objects, how parse failures are told, and how text is copied
 * to a caller's buffer. A failed parse raises an error with a code but no message, and the detail
 * goes to the log, which the tests catch. For a hidden body neither the text nor the parser's
 * quote of it may show up there.
 */
#include "agent/requests/json_reply.h"

#include <gtest/gtest.h>

#include "agent/stand_in/agent_fixture.h"

namespace Tlv {
namespace {

// Turns the outcome into a number, 0 for a parsed body, and checks on the way that the exception
// itself carries no detail.
int ParseCode(const std::string& body) {
  try {
    ParseJsonReply(body);
    return 0;
  } catch (const TlvErrorException& error) {
    EXPECT_EQ(error.Message(), "");
    EXPECT_EQ(error.HttpCode(), 0);
    return error.Rc();
  }
}

TEST(JsonReplyTest, OnlyObjectsAreAcceptedAndTheDetailGoesToTheLog) {
  AgentTest::LogCapture log;
  EXPECT_EQ(ParseCode("{\"a\":1}"), 0);
  EXPECT_EQ(ParseCode("[1]"), kIncorrectResponse);
  // "[1]" is valid JSON of the wrong kind, so the parser has nothing to say and the line ends
  // after the colon. The empty body further down is a syntax error, and there some parser text
  // must follow.
  EXPECT_TRUE(log.Has("level=err; message=can't parse the response '[1]': "));
  EXPECT_EQ(ParseCode(""), kIncorrectResponse);
  const auto lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("level=err; message=can't parse the response '': ", 0), 0u);
  EXPECT_GT(lines.back().size(), std::string("level=err; message=can't parse the response '': ").size());
}

TEST(JsonReplyTest, ReadObjectTakesOnlyObjectsAndGivesPicojsonsText) {
  struct Case {
    std::string body;
    bool hidden;
    bool object;
    std::string error;  // the whole text, or its start when it ends in "near: "
  };
  const Case cases[] = {
      {"{\"a\":1}", false, true, ""},
      {"[1]", false, false, ""},
      {"\"text\"", true, false, ""},
      {"{\"a\":secret-1}", false, false, "syntax error at line 1 near: "},
      // A hidden body's parser text stops before it quotes the body.
      {"{\"a\":secret-1}", true, false, "syntax error at line 1"},
      {"{\n\"a\":\nsecret-1}", true, false, "syntax error at line 3"},
  };
  for (const Case& c : cases) {
    picojson::value value;
    std::string error;
    EXPECT_EQ(ReadObject(c.body, value, error, c.hidden), c.object) << c.body;
    // What follows "near: " is the parser's quote of the body, so only the start is compared, plus
    // the presence of the word that hidden cases must leave out.
    if (c.error.ends_with("near: ")) {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      EXPECT_NE(error.find("secret-1"), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, c.error) << c.body;
    }
  }
}

TEST(JsonReplyTest, AHiddenReplyKeepsItsTextOutOfTheLog) {
  AgentTest::LogCapture log;
  EXPECT_THROW(ParseObjectReply("{\"access_token\":secret-1}", true), TlvErrorException);
  // Exactly one line: a second one could carry the text that the first one masks.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines().back(), "level=err; message=can't parse json '*****': syntax error at line 1");
}

TEST(JsonReplyTest, GetStringOrEmptyReadsOnlyStrings) {
  picojson::value value;
  for (const char* text : {"null", "12", "{\"a\":\"b\"}", "[\"a\"]", "true"}) {
    picojson::parse(value, std::string(text));
    EXPECT_EQ(GetStringOrEmpty(value), "") << text;
  }
  picojson::parse(value, std::string("\"\""));
  EXPECT_EQ(GetStringOrEmpty(value), "");
  // The escape for U+00E9 comes out as its two UTF-8 bytes, c3 a9.
  picojson::parse(value, std::string("\"x\\u00e9\""));
  EXPECT_EQ(GetStringOrEmpty(value), "x\xc3\xa9");
}

TEST(CopyOutTest, TooSmallBufferRaisesCode11AndStaysUntouched) {
  char buffer[8] = "zzzzzzz";
  std::size_t needed = 0;
  try {
    // Five bytes hold the letters but not the terminating zero. The needed size, 5 + 1 = 6, is
    // stored even though the call throws, so a caller can retry with a buffer that fits.
    CopyOut("abcde", buffer, 5, &needed);
    FAIL() << "copied into a small buffer";
  } catch (const TlvErrorException& error) {
    EXPECT_EQ(error.Rc(), kBufferTooSmall);
  }
  EXPECT_EQ(needed, 6u);
  EXPECT_STREQ(buffer, "zzzzzzz");
  CopyOut("abcde", buffer, 6, &needed);
  EXPECT_STREQ(buffer, "abcde");
}

}  // namespace
}  // namespace Tlv
