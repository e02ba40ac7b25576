/*
 * Checks which stretches of a text are taken for links, as ranges whose end is exclusive.
 */
#include "platform/linux/window/controls/url_detect.h"

#include <gtest/gtest.h>

namespace {
using namespace Platform::RichText;

TEST(UrlDetectTest, FindsWebAddressesWithoutTheSentencesPunctuation) {
  struct Case {
    const wchar_t* text;
    std::vector<TextRange> links;
  };
  // In the first case the address starts at 4 and has 25 characters, so it ends at 29, before the
  // full stop.
  const Case cases[] = {
      {L"see https://example.com/a?b=1.", {{4, 29}}},
      {L"HTTP://X.ORG and www.example.com, ok", {{0, 12}, {17, 32}}},
      {L"(http://a.b/c) then", {{1, 13}}},
      {L"no link: http:// alone", {}},
      {L"nohttp://inside", {}},
      {L"mailto:me@example.com\rfile://C:/logs", {{0, 21}, {22, 36}}},
      {L"<https://a.b>", {{1, 12}}},
      {L"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectUrls(c.text), c.links) << c.text;
}

}  // namespace
