#include "installer/framework/disk/format_size.h"

#include <cstdio>

#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"

namespace OrvaInstaller {

namespace {

struct Unit {
  std::uint64_t limit;  // the largest magnitude shown in this unit
  unsigned shift;
  Common::MessageKey key;
};

}  // namespace

std::wstring FormatSize(std::int64_t bytes) {
  namespace Msg = Common::Msg;
  static const Unit kUnits[] = {{1023, 0, Msg::SizeBytes},
                                {0xFFFFF, 10, Msg::SizeKilobytes},
                                {0x3FFFFFFF, 20, Msg::SizeMegabytes},
                                {(std::uint64_t{1} << 40) - 1, 30, Msg::SizeGigabytes},
                                {UINT64_MAX, 40, Msg::SizeTerabytes}};
  // The magnitude of the most negative count still fits unsigned.
  const std::uint64_t magnitude = bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
  const Unit* unit = kUnits;
  while (magnitude > unit->limit) ++unit;
  const std::uint64_t whole = magnitude >> unit->shift;
  const std::uint64_t remainder = magnitude & ((std::uint64_t{1} << unit->shift) - 1);
  // Two decimals of the remainder, cut rather than rounded so that a size
  // never shows above what it is.
  const std::uint64_t hundredths = unit->shift == 0 ? 0 : (remainder * 100) >> unit->shift;
  double value = static_cast<double>(whole) + static_cast<double>(hundredths) / 100.0;
  if (bytes < 0) value = -value;
  char number[64];
  std::snprintf(number, sizeof number, "%g", value);
  return Common::Utf8ToWString(number) + Common::GetLocalizedString(unit->key);
}

}  // namespace OrvaInstaller
