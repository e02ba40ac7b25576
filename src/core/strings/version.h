#pragma once

#include <cstdint>
#include <string>

namespace Common {

// A four-part version number with the text it was written as.
class Version {
 public:
  // The empty version: text "" and all numbers 0.
  Version() = default;

  // Keeps the text; each number is what "%u.%u.%u.%u" scans, 0 where the scan
  // stopped. Characters after the fourth number are ignored.
  static Version FromString(const std::string& text);
  // The text narrowed to the low byte of each unit, then as FromString.
  static Version FromWideString(const std::wstring& text);
  // Text "%u.%u.%u.%u" of the numbers.
  static Version FromNumbers(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint32_t revision);

  // -1, 0 or 1 by the numbers (major first); the texts are not compared.
  int Compare(const Version& other) const;
  // The text, each byte widened to one unit.
  std::wstring ToWideString() const;

  const std::string& GetText() const { return text_; }
  std::uint32_t GetMajor() const { return major_; }
  std::uint32_t GetMinor() const { return minor_; }
  std::uint32_t GetBuild() const { return build_; }
  std::uint32_t GetRevision() const { return revision_; }

 private:
  std::string text_;
  std::uint32_t major_ = 0;
  std::uint32_t minor_ = 0;
  std::uint32_t build_ = 0;
  std::uint32_t revision_ = 0;
};

}  // namespace Common
