#include "ui/widgets/factory/format_size.h"

#include <charconv>
#include <stdexcept>

#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"

namespace WTLWidgets {

namespace {

struct SizeUnit {
  Common::MessageKey text;
  int shift;
};

SizeUnit UnitOf(std::uint64_t magnitude) {
  if (magnitude <= 1023) return {Common::Msg::SizeBytes, 0};
  if (magnitude <= 0xFFFFF) return {Common::Msg::SizeKilobytes, 10};
  if (magnitude <= 0x3FFFFFFF) return {Common::Msg::SizeMegabytes, 20};
  if (magnitude > 0xFFFFFFFFFFull) return {Common::Msg::SizeTerabytes, 40};
  return {Common::Msg::SizeGigabytes, 30};
}

std::locale UserDefaultLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    // The environment names a locale the system does not have.
    return std::locale::classic();
  }
}

}  // namespace

std::wstring FormatSize(std::int64_t bytes) {
  static const std::locale userLocale = UserDefaultLocale();
  return FormatSize(bytes, userLocale);
}

std::wstring FormatSize(std::int64_t bytes, const std::locale& locale) {
  // The magnitude in unsigned arithmetic, so the most negative count has one.
  std::uint64_t magnitude = bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
  SizeUnit unit = UnitOf(magnitude);
  auto hundredths = static_cast<unsigned>(((static_cast<unsigned __int128>(magnitude) * 100) >> unit.shift) % 100);
  double value = static_cast<double>(magnitude >> unit.shift);
  if (hundredths != 0) value += hundredths / 100.0;
  if (bytes < 0) value = -value;
  // "%g" without any locale (six significant digits, as printf writes it),
  // then the locale's separator; %g never groups digits.
  char number[64];
  auto written = std::to_chars(number, number + sizeof number, value, std::chars_format::general, 6);
  std::string text(number, written.ptr);
  char separator = std::use_facet<std::numpunct<char>>(locale).decimal_point();
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return Common::Utf8ToWString(text) + Common::GetLocalizedString(unit.text);
}

}  // namespace WTLWidgets
