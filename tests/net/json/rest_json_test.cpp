// The REST clients' JSON as jsoncpp reads, converts and writes it: the
// forms of logged replies and sent bodies, and the reader's
// messages that the clients' errors carry.
#include "net/json/rest_json.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/error/error.h"

namespace {

const char* const kNoValue = "* Line 1, Column 1\n  Syntax error: value, object or array expected.\n";

Json::Value Read(const std::string& text) {
  Json::Value value;
  std::string messages;
  EXPECT_TRUE(RestJson::Parse(text, value, messages)) << text << ": " << messages;
  return value;
}

TEST(RestJsonParse, FailsWithTheReadersMessages) {
  struct Case {
    std::string text;
    std::string messages;
  };
  const Case cases[] = {
      {"", kNoValue},
      {"not json", kNoValue},
      {"{enabled", "* Line 1, Column 2\n  Missing '}' or object member name\n"},
      {"[1,]", "* Line 1, Column 4\n  Syntax error: value, object or array expected.\n"},
      {"{\"a\":1,}", "* Line 1, Column 8\n  Missing '}' or object member name\n"},
      {"{\n\"a\" 1}", "* Line 2, Column 5\n  Missing ':' after object member name\n"},
      // Past the reader's depth limit the reader throws; its text is the message.
      {std::string(2000, '['), "Exceeded stackLimit in readValue()."},
      // A reply past the bound is refused before the reader sees it.
      {"\"" + std::string(RestJson::kMaxReplySize, 'x') + "\"", "reply too large"},
  };
  for (const Case& c : cases) {
    Json::Value value(7);
    std::string messages;
    EXPECT_FALSE(RestJson::Parse(c.text, value, messages)) << c.text;
    EXPECT_EQ(c.messages, messages) << c.text;
    EXPECT_TRUE(value.isNull()) << c.text;
  }
}

TEST(RestJsonParse, ReadsWhatTheDefaultReaderReads) {
  // Any value at the root, comments, and anything after the first value.
  EXPECT_EQ(RestJson::kMaxReplySize - 2, Read("\"" + std::string(RestJson::kMaxReplySize - 2, 'x') + "\"").asString().size());
  EXPECT_EQ(3, Read("3").asInt());
  EXPECT_EQ("x", Read("\"x\"").asString());
  EXPECT_TRUE(Read("null").isNull());
  EXPECT_EQ(1, Read("// note\n{\"a\":1 /* x */}")["a"].asInt());
  EXPECT_TRUE(Read("{\"a\":false} and more")["a"].isBool());
  EXPECT_EQ(2, Read("{\"a\":1,\"a\":2}")["a"].asInt());
  EXPECT_EQ("\xC3\xA4/", Read("\"\\u00e4\\/\"").asString());
}

TEST(RestJsonReadReply, RaisesTheJsonReplyErrorWithTheMessages) {
  try {
    RestJson::ReadReply("plain text");
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(0x00AC0004u, error.GetCode());
    EXPECT_EQ(RestJson::kReplyNotJson, error.GetCode());
    EXPECT_EQ(L"* Line 1, Column 1\n  Syntax error: value, object or array expected.\n", error.GetText());
  }
  EXPECT_EQ("b", RestJson::ReadReply("{\"a\":\"b\"}")["a"].asString());
}

// jsoncpp's rules: booleans from booleans, numbers
// (non-zero is true) and null; texts from texts, numbers (their decimal
// form), booleans and null (""); integers from numbers in range, booleans and
// null; arrays and objects are none of these.
TEST(RestJsonConversions, FollowJsoncpp) {
  struct Case {
    const char* json;
    const char* text;     // asString, or the exception's text after "!"
    const char* integer;  // asInt as decimal, or "!" and the exception's text
    int boolean;          // asBool: 0, 1, or -1 when it throws
    bool toBoolean;       // isConvertibleTo(booleanValue)
    bool toText;          // isConvertibleTo(stringValue)
  };
  const Case cases[] = {
      {"null", "", "0", 0, true, true},
      {"true", "true", "1", 1, true, true},
      {"false", "false", "0", 0, true, true},
      {"0", "0", "0", 0, true, true},
      {"-3", "-3", "-3", 1, true, true},
      {"2.5", "2.5", "2", 1, true, true},
      {"0.1", "0.10000000000000001", "0", 1, true, true},
      {"1e10", "10000000000.0", "!double out of Int range", 1, true, true},
      {"3000000000", "3000000000", "!LargestUInt out of Int range", 1, true, true},
      {"-3000000000", "-3000000000", "!LargestInt out of Int range", 1, true, true},
      {"\"12\"", "12", "!Value is not convertible to Int.", -1, false, true},
      {"\"true\"", "true", "!Value is not convertible to Int.", -1, false, true},
      {"[]", "!Type is not convertible to string", "!Value is not convertible to Int.", -1, false, false},
      {"{\"a\":1}", "!Type is not convertible to string", "!Value is not convertible to Int.", -1, false, false},
  };
  const auto attempt = [](const std::function<std::string()>& convert) {
    try {
      return convert();
    } catch (const Json::Exception& error) {
      return "!" + std::string(error.what());
    }
  };
  for (const Case& c : cases) {
    const Json::Value value = Read(c.json);
    EXPECT_EQ(c.text, attempt([&] { return value.asString(); })) << c.json;
    EXPECT_EQ(c.integer, attempt([&] { return std::to_string(value.asInt()); })) << c.json;
    EXPECT_EQ(c.boolean == -1 ? "!Value is not convertible to bool." : std::to_string(c.boolean),
              attempt([&] { return std::to_string(value.asBool()); }))
        << c.json;
    EXPECT_EQ(c.toBoolean, value.isConvertibleTo(Json::booleanValue)) << c.json;
    EXPECT_EQ(c.toText, value.isConvertibleTo(Json::stringValue)) << c.json;
  }
}

TEST(RestJsonConversions, MembersOfWhatIsNotAnObjectRaise) {
  const Json::Value reply = Read("{\"list\":[1],\"none\":null}");
  EXPECT_TRUE(reply["missing"].isNull());
  EXPECT_EQ("", reply["none"]["deeper"].asString());
  EXPECT_THROW(reply["list"]["x"], Json::LogicError);
  EXPECT_FALSE(reply.isMember("missing"));
  EXPECT_EQ(2u, reply.size());  // reading through a const value adds nothing
}

TEST(RestJsonStyled, ThreeBlanksAndABlankEachSideOfTheColon) {
  EXPECT_EQ("{\n   \"a\" : 1,\n   \"b\" : \"x/y\"\n}\n", RestJson::Styled(Read("{\"b\":\"x/y\",\"a\":1}")));
  EXPECT_EQ(
      "{\n"
      "   \"a\" : \"\\u00e4\\\"\",\n"
      "   \"b\" : \n"
      "   {\n"
      "      \"e\" : {},\n"
      "      \"ea\" : [],\n"
      "      \"long\" : \n"
      "      [\n"
      "         \"aaaaaaaaaaaaaaaaaaaa\",\n"
      "         \"bbbbbbbbbbbbbbbbbbbbbbbbb\",\n"
      "         \"cccccccccccccccccccccccccc\"\n"
      "      ],\n"
      "      \"short\" : [ 1, 2.5, null, true ]\n"
      "   }\n"
      "}\n",
      RestJson::Styled(Read(R"({"b":{"long":["aaaaaaaaaaaaaaaaaaaa","bbbbbbbbbbbbbbbbbbbbbbbbb",)"
                            R"("cccccccccccccccccccccccccc"],"short":[1,2.5,null,true],"e":{},"ea":[]},)"
                            R"("a":"\u00e4\""})")));
  EXPECT_EQ("{}\n", RestJson::Styled(Json::Value(Json::objectValue)));
  EXPECT_EQ("\"s\"\n", RestJson::Styled(Json::Value("s")));
}

TEST(RestJsonCompact, OneLineALineFeedAndTheSlashAsItIs) {
  Json::Value body(Json::objectValue);
  body["passwordHash"] = "$2a$12$R1H0WRbSWUzuXVGwS0Dqb.GRCygC9xzU6yFYpj0v94IKPsaA/knD2";
  EXPECT_EQ("{\"passwordHash\":\"$2a$12$R1H0WRbSWUzuXVGwS0Dqb.GRCygC9xzU6yFYpj0v94IKPsaA/knD2\"}\n",
            RestJson::Compact(body));
  body["list"].append(1);
  body["list"].append("q\"\\\n\xC3\xA4");
  body["a"] = Json::Value();
  EXPECT_EQ("{\"a\":null,\"list\":[1,\"q\\\"\\\\\\n\\u00e4\"],\"passwordHash\":\"$2a$12$R1H0WRbSWUzuXVGwS0Dqb."
            "GRCygC9xzU6yFYpj0v94IKPsaA/knD2\"}\n",
            RestJson::Compact(body));
}

}  // namespace
