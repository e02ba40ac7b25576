// The message shown for a failed reply of the registration servers.
#include "cloud/registration/server_message.h"

#include <gtest/gtest.h>

namespace {

// The body is read only when it is a JSON object; anything else is shown unchanged. A 500 with an
// object gives no message, while a 502 with plain text keeps its text.
TEST(ExtractServerMessageTest, EachKindOfReplyGivesItsMessage) {
  struct Case {
    const char* name;
    std::int32_t status;
    std::string body;
    std::wstring message;
  };
  // In an object, a non-empty error_description comes first, then the text of the innermost
  // suberror under origin. The walk goes outer, middle, inner and shows "inner". If the innermost
  // has only a code the message is empty, with no return to the outer text. A suberror that is a
  // string is not entered, so "outer" stays.
  const Case cases[] = {
      {"a server failure hides its body", 500, R"({"error_description":"stack trace"})", L""},
      {"error_description wins over origin", 400,
       R"({"error_description":"code refused","origin":{"text":"outer"}})", L"code refused"},
      {"an empty error_description falls back to origin", 400,
       R"({"error_description":"","origin":{"text":"outer"}})", L"outer"},
      {"the innermost suberror's text", 409,
       R"({"origin":{"text":"outer","suberror":{"text":"middle","suberror":{"text":"inner"}}}})", L"inner"},
      {"an innermost suberror without text", 409, R"({"origin":{"text":"outer","suberror":{"code":7}}})", L""},
      {"a suberror that is no object ends the walk", 409,
       R"({"origin":{"text":"outer","suberror":"plain"}})", L"outer"},
      {"origin null", 400, R"({"origin":null})", L""},
      {"an empty object", 400, "{}", L""},
      {"plain text is shown as it is", 502, "Bad gateway from the proxy", L"Bad gateway from the proxy"},
      {"JSON that is no object is shown as it is", 400, R"(["a","b"])", LR"(["a","b"])"},
      {"a JSON text is shown as it is", 400, R"("just text")", LR"("just text")"},
      {"an empty body", 404, "", L""},
      {"UTF-8 text becomes wide text", 400, "{\"error_description\":\"\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0\"}",
       L"\u041e\u0448\u0438\u0431\u043a\u0430"},
  };
  for (const Case& c : cases) {
    // The message is compared as wide text, so the UTF-8 case also checks the conversion: twelve
    // bytes in the body become six characters.
    EXPECT_EQ(c.message, OrvaInstaller::ExtractServerMessage(c.status, c.body)) << c.name;
  }
}

}  // namespace
