/*
 * Tests GUID formatting, parsing and generation, then the two text helpers in Core. Parsing and
 * generation report failure by their result and leave the object as it was, while ToGuid throws.
 * The syntax helper checks only the shape of a text, so it accepts texts that ToGuid refuses.
 * Cases that trigger safe assertions hold a guard object which silences them for its scope.
 */
#include "core/system/guid.h"

#include <gtest/gtest.h>

#include <set>

#include "core/error/assertion_config.h"
#include "core/error/error.h"

using Common::Guid;

namespace {

// Keeps the safe assertions that some cases provoke quiet.
class QuietAssertions {
 public:
  // The configuration is shared by the whole process, so the old one is saved here and put back by
  // the destructor, even when a test returns early.
  QuietAssertions() : saved_(Common::ReadSafeAssertConfig()) {
    Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_DISABLED, nullptr});
  }
  ~QuietAssertions() { Common::SetSafeAssertConfigForTesting(saved_); }

 private:
  Common::SafeAssertConfig saved_;
};

// The copy has no bound of its own, so at most eight bytes may be given. With fewer, the rest keep
// what a new Guid holds.
Guid Make(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::initializer_list<std::uint8_t> d4) {
  Guid guid;
  guid.Data1 = d1;
  guid.Data2 = d2;
  guid.Data3 = d3;
  std::copy(d4.begin(), d4.end(), guid.Data4);
  return guid;
}

}  // namespace

TEST(Guid, TextFormIsUpperCaseHyphenatedAndRoundTrips) {
  // Small values show the zero padding: 0x12 becomes 00000012. The first two bytes of Data4 form
  // the fourth group and the other six the last.
  const Guid small = Make(0x12, 0x34, 0x56, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ("00000012-0034-0056-0102-030405060708", small.ToString());
  const Guid large = Make(0xDEADBEEF, 0xABCD, 0xEF01, {0xFF, 0xFE, 0xA0, 0x0B, 0xC0, 0xDE, 0x99, 0x10});
  EXPECT_EQ("DEADBEEF-ABCD-EF01-FFFE-A00BC0DE9910", large.ToString());
  Guid parsed;
  ASSERT_TRUE(parsed.Parse(large.ToString().c_str()));
  EXPECT_EQ(large, parsed);
}

TEST(Guid, ParseConvertsAllElevenFieldsOrLeavesTheGuidAlone) {
  struct Case {
    const char* text;
    bool converts;
  };
  const Case cases[] = {
      {"0000000a-0000-4000-8000-00000000000F", true},
      {"0000000A-0000-4000-8000-00000000000f", true},
      {"0000000a-0000-4000-8000-00000000000F trailing", true},  // scanf stops after the fields
      {"0000000g-0000-4000-8000-000000000000", false},
      {"0000000a 0000 4000 8000 00000000000F", false},
      {"{0000000a-0000-4000-8000-00000000000F}", false},
      {"0000000a-0000-4000-8000-0000000000", false},
      {"", false},
  };
  // These values differ from what the failing texts would store in any field, so a partial
  // conversion shows.
  const Guid before = Make(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11});
  for (const Case& c : cases) {
    Guid guid = before;
    EXPECT_EQ(c.converts, guid.Parse(c.text)) << c.text;
    if (c.converts)
      EXPECT_EQ(Make(0xA, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x0F}), guid) << c.text;
    else
      EXPECT_EQ(before, guid) << c.text;
  }
  // A null text also raises a safe assertion, so the guard is needed from here on.
  QuietAssertions quiet;
  Guid guid = before;
  EXPECT_FALSE(guid.Parse(nullptr));
  EXPECT_EQ(before, guid);
}

TEST(Guid, GeneratedGuidsAreVersionFourWithTheRfcVariant) {
  std::set<std::string> seen;
  for (int i = 0; i < 500; ++i) {
    Guid guid;
    ASSERT_TRUE(guid.Generate());
    const std::string text = guid.ToString();
    // Index 14 is the first digit of the third group (8 + 1 + 4 + 1) and holds the version. Index
    // 19 starts the fourth group, where the variant bits 10 allow only 8, 9, A or B.
    EXPECT_EQ('4', text[14]) << text;
    EXPECT_NE(std::string::npos, std::string("89AB").find(text[19])) << text;
    seen.insert(text);
  }
  EXPECT_EQ(500u, seen.size());
}

TEST(Guid, GenerateOfAnotherKindFailsAndChangesNothing) {
  QuietAssertions quiet;
  Guid guid = Make(1, 2, 3, {});
  EXPECT_FALSE(guid.Generate(1));
  EXPECT_EQ(Make(1, 2, 3, {}), guid);
}

TEST(GuidText, SyntaxCheckAcceptsTwoShapesOfLettersAndDigits) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // Only length, separator positions and character classes count, so z passes as a letter and
  // blanks may replace the hyphens. An opening brace needs its closing one.
  const Case cases[] = {
      {"0000000a-0000-4000-8000-00000000000F", true},
      {"{0000000a-0000-4000-8000-00000000000F}", true},
      {"0000000a 0000 4000 8000 00000000000F", true},
      {"zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", true},
      {"0000000a-0000-4000-8000-00000000000", false},    // 35 characters
      {"0000000a-0000-4000-8000-00000000000F0", false},  // 37 characters
      {"0000000a_0000-4000-8000-00000000000F", false},
      {"0000000a-00004-000-8000-00000000000F", false},
      {"{0000000a-0000-4000-8000-00000000000F]", false},
      {"00000\xC3\xA9-0000-4000-8000-00000000000F", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.accepted, Core::ParseGuidText(c.text)) << (c.text ? c.text : "(null)");
}

TEST(GuidText, ToGuidConvertsOnlyTheHyphenatedHexadecimalForm) {
  EXPECT_EQ(Make(0xA, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x0F}),
            Core::ToGuid("0000000a-0000-4000-8000-00000000000F"));
  // The first three texts pass the syntax check above and still cannot be converted, so that check
  // alone does not promise a GUID.
  for (const std::string text : {"{0000000a-0000-4000-8000-00000000000F}",
                                 "0000000a 0000 4000 8000 00000000000F",
                                 "0000000g-0000-4000-8000-000000000000",
                                 "0000000a-0000-4000-8000-00000000000", ""}) {
    try {
      Core::ToGuid(text);
      ADD_FAILURE() << "converted " << text;
    } catch (const Common::Error& error) {
      EXPECT_EQ(0xE60005u, error.GetCode());
      // Widening byte by byte is enough, as these texts are ASCII.
      const std::wstring wide(text.begin(), text.end());
      EXPECT_EQ(L"Failed to convert string '" + wide + L"' to GUID.", error.GetText());
    }
  }
  // The length of 38 takes in the zero and the x after 36 good characters. Parsing the C string
  // alone would stop at the zero and succeed, so the full length has to count.
  EXPECT_THROW(Core::ToGuid(std::string("0000000a-0000-4000-8000-00000000000F\0x", 38)), Common::Error);
}
