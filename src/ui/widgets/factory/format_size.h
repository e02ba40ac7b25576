#pragma once
#include <cstdint>
#include <locale>
#include <string>

// A byte count as the pages show it: bytes up to 1023, then KB, MB, GB and TB
// (binary units) with at most two decimals, "%g" style (six significant
// digits, no trailing zeros), the unit text from the catalog.
namespace WTLWidgets {

// The decimal separator is the user's default locale's. The process's C
// locale is never changed: the number is formatted with a locale object of
// its own. Negative counts are the positive text with a minus sign.
std::wstring FormatSize(std::int64_t bytes);
// The same with the decimal separator of the given locale.
std::wstring FormatSize(std::int64_t bytes, const std::locale& locale);

}  // namespace WTLWidgets
