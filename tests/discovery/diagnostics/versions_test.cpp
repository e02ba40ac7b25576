/*
 * Pins how version text becomes a four-part value and is written back, and how numbers are
 * narrowed and strings joined. ErrorOf turns a raised error into its code, so one table can hold
 * good and bad texts side by side. The later tests compare versions as text, where missing parts
 * count as zero.
 */
#include "discovery/diagnostics/versions.h"

#include <gtest/gtest.h>

namespace {

using namespace DedIzeriz;

// Gives 0 when the text parses, so 0 in the table below means success.
std::uint32_t ErrorOf(const std::wstring& text) {
  try {
    GetVersionFromStringVersion(text);
  } catch (const Common::Error& e) {
    return e.GetCode();
  }
  return 0;
}

TEST(Versions, ParsedFromOneToFourParts) {
  struct Case {
    std::wstring text;
    Version version;
    std::uint32_t error;
  } cases[] = {
      {L"15.0.620.29", {15, 0, 620, 29}, 0},
      {L"4", {4, 0, 0, 0}, 0},
      {L"3.5", {3, 5, 0, 0}, 0},
      {L"65535.0", {65535, 0, 0, 0}, 0},
      {L"1.2.3.4.5", {}, kVersionSize},
      {L"1.x", {}, kNotAVersion},
      {L"65536", {}, kNotAVersion},
      {L"", {}, kVersionSize},
      {L"1..2", {}, kNotAVersion},
      {L"-1.0", {}, kNotAVersion},
      {L"99999999999999999999999", {}, kNotAVersion},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, ErrorOf(c.text)) << c.text.size();
    if (c.error == 0) {
      EXPECT_EQ(c.version, GetVersionFromStringVersion(c.text));
    }
  }
}

TEST(Versions, NormalisedComparedAndWritten) {
  EXPECT_EQ(L"15.0.0.0", NormalizeVersionString(L"15.0"));
  EXPECT_EQ(L"15.0.620.29", NormalizeVersionString(L"15.0.620.29"));
  EXPECT_FALSE(ParseVersion(L"1.2.3").HasValue());
  EXPECT_TRUE(IsVersionLess(L"15.0.620.29", L"15.0.847.32"));
  EXPECT_FALSE(IsVersionLess(L"15.0.620.29", L"15.0.620.29"));
  EXPECT_TRUE(IsVersionLess(L"2.0.0.0", L"3"));
  EXPECT_TRUE(AreVersionsEqual(L"3.5", L"3.5.0.0"));
  EXPECT_EQ(L"3.5.0.0", VersionToString({3, 5, 0, 0}));
}

TEST(Versions, NarrowingReportsTheSizes) {
  std::uint16_t value = 0;
  EXPECT_TRUE(ParseUInt16(L"65535", value));
  EXPECT_EQ(65535, value);
  EXPECT_FALSE(ParseUInt16(L"65536", value));
  try {
    // 70000 is above 65535, the largest 16-bit value; the text gives both sizes in bytes, 8 for
    // the source and 2 for the target.
    NarrowToUInt16(70000, COMMON_ERROR_LOCATION);
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ(kValueOutOfRange, e.GetCode());
    EXPECT_EQ(L"Value 70000 is out of range. Source type size: 8; Target type size: 2.", e.GetText());
  }
  EXPECT_EQ(L"a.b", JoinStrings({L"a", L"b"}, L'.'));
  EXPECT_EQ(L"", JoinStrings({}, L'.'));
}

}  // namespace
