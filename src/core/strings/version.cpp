#include "core/strings/version.h"

#include <cstdio>
#include <memory>
#include <tuple>

#include "core/strings/text_conversion.h"

namespace Common {

Version Version::FromString(const std::string& text) {
  Version version;
  version.text_ = text;
  // The zeros matter because sscanf leaves unmatched parts untouched: "10.0.5" gives 10, 0, 5 and
  // 0.
  unsigned parts[4] = {0, 0, 0, 0};
  std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  version.major_ = parts[0];
  version.minor_ = parts[1];
  version.build_ = parts[2];
  version.revision_ = parts[3];
  return version;
}

Version Version::FromWideString(const std::wstring& text) {
  const std::unique_ptr<char[]> narrow(WideToAsciiArray(text.c_str(), text.size()));
  // The length is passed explicitly, so the stored text keeps the unit count of the input, even
  // with zero units inside.
  return FromString(std::string(narrow.get(), text.size()));
}

Version Version::FromNumbers(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint32_t revision) {
  Version version;
  version.major_ = major;
  version.minor_ = minor;
  version.build_ = build;
  version.revision_ = revision;
  // Four numbers of up to 10 digits, three dots and the terminator need 44 bytes.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", major, minor, build, revision);
  version.text_ = buffer;
  return version;
}

int Version::Compare(const Version& other) const {
  const auto mine = std::tie(major_, minor_, build_, revision_);
  const auto theirs = std::tie(other.major_, other.minor_, other.build_, other.revision_);
  if (mine < theirs) return -1;
  return mine == theirs ? 0 : 1;
}

std::wstring Version::ToWideString() const {
  const std::unique_ptr<wchar_t[]> wide(AsciiToWideArray(text_.c_str(), text_.size()));
  return std::wstring(wide.get(), text_.size());
}

}  // namespace Common
