/*
 * Creates, prints and parses GUIDs, and checks their text form. Guid::Parse alone is lenient, as
 * scanf is, so ToGuid puts the strict shape check of ParseGuidText in front of it and turns a
 * failure of either into an error.
 */
#include "core/system/guid.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/format.h"
#include "core/system/random.h"
#include "core/error/safe_assert.h"
#include "platform/system/ascii_text.h"

namespace Common {
namespace {

// Generate fills the whole object with random bytes, which relies on there being no padding
// between the fields.
static_assert(sizeof(Guid) == 16, "a GUID is 16 bytes without padding");

// Shared by printing and scanning, so the argument types in ToString and Parse must both fit these
// conversions.
constexpr char kTextFormat[] = "%08lX-%04hX-%04hX-%02X%02X-%02X%02X%02X%02X%02X%02X";
// 32 digits and 4 hyphens; the terminator is not counted.
constexpr std::size_t kTextLength = 36;

}  // namespace

bool Guid::Generate(int kind) {
  if (!SAFE_ASSERT(kind == 0))
    return false;
  // Filled apart from this object, so a failed random source leaves the current value as it was.
  Guid random;
  if (!GenerateRandomBytes(&random, sizeof(random)))
    return false;
  // Sets the top two bits to binary 10, the RFC 4122 variant: 0xFF becomes 0xBF.
  random.Data4[0] = static_cast<std::uint8_t>((random.Data4[0] & 0x3F) | 0x80);
  // Sets the top four bits to version 4: 0xABCD becomes 0x4BCD.
  random.Data3 = static_cast<std::uint16_t>((random.Data3 & 0x0FFF) | 0x4000);
  *this = random;
  return true;
}

std::string Guid::ToString() const {
  char text[kTextLength + 1];
  std::snprintf(text, sizeof(text), kTextFormat, static_cast<unsigned long>(Data1),
                static_cast<unsigned short>(Data2), static_cast<unsigned short>(Data3),
                unsigned{Data4[0]}, unsigned{Data4[1]}, unsigned{Data4[2]}, unsigned{Data4[3]},
                unsigned{Data4[4]}, unsigned{Data4[5]}, unsigned{Data4[6]}, unsigned{Data4[7]});
  return text;
}

bool Guid::Parse(const char* text) {
  if (!SAFE_ASSERT(text))
    return false;
  // Scanning goes into locals of the exact types the format demands, and the fields are assigned
  // only after all 11 conversions succeed.
  unsigned long data1 = 0;
  unsigned short data2 = 0;
  unsigned short data3 = 0;
  unsigned int data4[8] = {};
  const int fields = std::sscanf(text, kTextFormat, &data1, &data2, &data3, &data4[0], &data4[1],
                                 &data4[2], &data4[3], &data4[4], &data4[5], &data4[6], &data4[7]);
  if (fields != 11)
    return false;
  Data1 = static_cast<std::uint32_t>(data1);
  Data2 = data2;
  Data3 = data3;
  for (std::size_t i = 0; i < 8; ++i)
    Data4[i] = static_cast<std::uint8_t>(data4[i]);
  return true;
}

}  // namespace Common

namespace Core {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || Platform::IsAsciiLetter(c);
}

// The 36-character shape: groups of 8, 4, 4, 4 and 12, separated by "-" or " ".
bool HasGuidShape(const char* text) {
  // With the four separators the groups cover exactly 36 characters. A terminator is neither a
  // separator nor alphanumeric, so a short text ends the scan there.
  static constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
  for (std::size_t group = 0; group < std::size(kGroups); ++group) {
    if (group > 0) {
      if (*text != '-' && *text != ' ')
        return false;
      ++text;
    }
    // Letters beyond F pass too, since this checks only the shape.
    for (std::size_t i = 0; i < kGroups[group]; ++i, ++text)
      if (!IsAsciiAlnum(*text))
        return false;
  }
  return true;
}

}  // namespace

bool ParseGuidText(const char* text) {
  if (!text)
    return false;
  const std::size_t length = std::strlen(text);
  if (length == 36)
    return HasGuidShape(text);
  // The length test comes first, so index 37 is read only when it exists; the shape check then
  // starts behind the opening brace.
  return length == 38 && text[0] == '{' && text[37] == '}' && HasGuidShape(text + 1);
}

Common::Guid ToGuid(const std::string& text) {
  Common::Guid guid;
  // The C-string functions stop at the first zero character, so without this test anything behind
  // it would be ignored.
  const bool wholeText = text.find('\0') == std::string::npos;
  // The order matters: Parse alone would accept short groups such as "1-2-3-0405-060708090A0B". A
  // braced or blank-separated text passes the shape check but fails in Parse, whose format expects
  // hyphens and no braces.
  if (!wholeText || !ParseGuidText(text.c_str()) || !guid.Parse(text.c_str())) {
    throw Common::Error(
        COMMON_ERROR_LOCATION, 0xE60005,
        Common::Format(Common::GetLocalizedString(Common::Msg::StringToGuidConversionFailed), text)
            .c_str());
  }
  return guid;
}

}  // namespace Core
