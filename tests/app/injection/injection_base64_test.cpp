#include "app/injection/injection_base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::string> Decode(const std::string& text) {
  std::vector<std::uint8_t> buffer((3 * text.size() + 6) / 4);
  const std::uint8_t* end = Injection::DecodeBase64(buffer.data(), text.data(), text.data() + text.size());
  if (end == nullptr) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(end - buffer.data()));
}

TEST(InjectionBase64, DecodesTheUrlSafeAlphabetWithItsPaddingRules) {
  const struct {
    const char* text;
    std::optional<std::string> decoded;
  } cases[] = {
      {"", std::string()},
      {"YWJj", std::string("abc")},
      {"YQ", std::string("a")},                  // two characters give one byte
      {"YQ=", std::string("a")},                 // "=" ends the data
      {"YQ==", std::nullopt},                    // a second "=" is invalid
      {"YWI", std::string("ab")},                // three give two bytes
      {"YWJj=", std::string("abc")},             // "=" after a whole group
      {"Y", std::nullopt},                       // one pending character
      {"Y=", std::nullopt},
      {"Y W\tJ\r\nj ", std::string("abc")},      // the four blanks are skipped anywhere
      {"YQ= \t\r\n", std::string("a")},
      {"YQ=x", std::nullopt},                    // only blanks after "="
      {"-_-_", std::string("\xfb\xff\xbf", 3)},  // "-" and "_" are 62 and 63
      {"+/+/", std::nullopt},                    // the standard alphabet's two are not
      {"YW*j", std::nullopt},
      {"YW\xc3\xa9j", std::nullopt},             // bytes of 0x80 and more
      {"YWJjZA", std::string("abcd")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.text), c.decoded) << '"' << c.text << '"';
  }
}

TEST(InjectionBase64, EncodedEntriesDecodeBackSegmentBySegment) {
  const std::vector<std::string> entries = {"https://cloud.example.com", "key=value", std::string("\xff\x00~", 3)};
  const std::string text = Injection::EncodeInjectedText(entries);
  EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
  std::vector<std::string> decoded;
  std::size_t start = 0;
  for (std::size_t tilde; (tilde = text.find('~', start)) != std::string::npos; start = tilde + 1) {
    decoded.push_back(*Decode(text.substr(start, tilde - start)));
  }
  decoded.push_back(*Decode(text.substr(start)));
  EXPECT_EQ(decoded, entries);
}

}  // namespace
