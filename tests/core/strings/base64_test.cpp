/*
 * Checks Base64 encoding against known vectors and decoding under strict and lenient rules.
 * Encoding goes through the pointer form, which returns the end of its output, and the form that
 * returns a string. Decoding is checked the same way, through the low-level calls and through
 * DecodeBase64, which fills a vector from narrow or wide text.
 */
#include "core/strings/base64.h"

#include <gtest/gtest.h>

namespace {

std::string Encode(const std::string& bytes, bool pad) {
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  std::string out((bytes.size() + 2) / 3 * 4, '?');
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  char* end = Common::EncodeBase64(out.data(), data, data + bytes.size(), Common::kBase64Alphabet, pad);
  // Without padding the result is shorter than the buffer, as "f" fills 2 of 4 characters, so the
  // returned end sets the length.
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

TEST(EncodeBase64, Rfc4648Vectors) {
  struct Case {
    std::string bytes, padded, unpadded;
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"f", "Zg==", "Zg"},
      {"fo", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v"},
      {"foob", "Zm9vYg==", "Zm9vYg"},
      {"fooba", "Zm9vYmE=", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
      {std::string("\xFB\xFF\x00", 3), "+/8A", "+/8A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.bytes, true), c.padded);
    EXPECT_EQ(Encode(c.bytes, false), c.unpadded);
    EXPECT_EQ(Common::EncodeBase64(c.bytes.data(), c.bytes.size()), c.padded);
  }
}

struct Base64DecodeCase {
  std::wstring text;
  bool strict;
  bool ok;
  std::string bytes;  // when ok
};

TEST(Base64DecodeWide, StrictAndLenientRules) {
  // Strict mode wants complete padding, while lenient mode accepts "Zg" and "Zg=". Both refuse a
  // lone "Z", whose 6 bits cannot make a byte, and data after the padding. Spaces, tabs and line
  // breaks are skipped, but a vertical tab is an error.
  const std::vector<Base64DecodeCase> cases = {
      {L"", true, true, ""},
      {L"Zm9vYmFy", true, true, "foobar"},
      {L"Zg==", true, true, "f"},
      {L"Zm8=", true, true, "fo"},
      {L" Zm\r\n9v\tYg = = ", true, true, "foob"},
      {L"+/8A", true, true, std::string("\xFB\xFF\x00", 3)},
      {L"Zg=", true, false, ""},
      {L"Zg=", false, true, "f"},
      {L"Zg", true, false, ""},
      {L"Zg", false, true, "f"},
      {L"Zm8", false, true, "fo"},
      {L"Z", false, false, ""},
      {L"Z===", false, false, ""},
      {L"=", false, false, ""},
      {L"Zm9v=", true, false, ""},
      {L"Zm8==", true, false, ""},
      {L"Zg==Zg==", true, false, ""},
      {L"Zg==x", false, false, ""},
      {L"Zm9v\u00E9", true, false, ""},
      {L"Zm9v\u0141", true, false, ""},
      {L"Zm-v", true, false, ""},
      {L"Zm9v\v", true, false, ""},
  };
  for (const auto& c : cases) {
    std::uint8_t out[16] = {};
    const std::uint8_t* end = Base64DecodeWide(out, c.text.data(), c.text.data() + c.text.size(),
                                               Common::kBase64DecodeTable.data(), c.strict);
    const std::string label(c.text.begin(), c.text.end());
    // Null means failure; empty input succeeds with an end equal to out.
    ASSERT_EQ(end != nullptr, c.ok) << label << (c.strict ? " strict" : " lenient");
    if (c.ok) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), end - out), c.bytes) << label;
    }
  }
}

TEST(DecodeBase64, StrictRoundTripOfAllByteValues) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  // Lengths 256 down to 251 cover every remainder modulo 3, and so every padding length.
  for (std::size_t size = 0; size <= 5; ++size) {
    const std::string part = bytes.substr(0, bytes.size() - size);
    const std::string text = Common::EncodeBase64(part.data(), part.size());
    std::vector<std::uint8_t> decoded;
    ASSERT_TRUE(Common::DecodeBase64(std::string_view(text), decoded));
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), part);
    const std::wstring wide(text.begin(), text.end());
    // The vector still holds the narrow result, so decoding must replace its contents rather than
    // append.
    ASSERT_TRUE(Common::DecodeBase64(std::wstring_view(wide), decoded));
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), part);
  }
  // A failed decode must clear what the vector held before.
  std::vector<std::uint8_t> decoded{1, 2};
  EXPECT_FALSE(Common::DecodeBase64(std::string_view("Zg=\xC3\xA9"), decoded));
  EXPECT_TRUE(decoded.empty());
  std::uint8_t out[4];
  const char narrow[] = "Zm8";
  // Three characters carry 18 bits, which make two bytes; the two spare bits are dropped.
  EXPECT_EQ(Common::Base64Decode(out, narrow, narrow + 3, Common::kBase64DecodeTable.data(), false), out + 2);
}

}  // namespace
