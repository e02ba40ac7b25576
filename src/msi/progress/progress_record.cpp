/*
 * Parses installer message texts into up to four integers. The two numbered forms share
 * WalkFields, which handles blanks and headers and leaves each value to a callback that advances
 * the cursor and decides whether to go on, finish or refuse. The comma form is split and read by
 * position instead. Each parser clears the record first, so fields not reached stay 0, but a
 * refused text may leave some fields already filled.
 */
#include "msi/progress/progress_record.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/strings/number_parsing.h"
#include "core/strings/string_utils.h"

namespace qmsi {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Moves past "N:" and the blank after it; false when the colon is missing.
// `number` receives N. The cursor stands on a character that is not NUL.
bool ReadFieldHeader(const wchar_t*& cursor, wchar_t& number) {
  number = cursor[0];
  // Field numbers are a single character, so "10: 5" is refused. Reading cursor[1] stays within
  // the text because cursor[0] is not the terminator.
  if (cursor[1] != L':') return false;
  cursor += 2;
  // Takes one blank only. In "2:  5" the value is therefore empty and reads as 0, and the 5 is
  // then refused as a header without a colon.
  if (*cursor == L' ') ++cursor;
  return true;
}

void SkipBlanks(const wchar_t*& cursor) {
  while (*cursor == L' ') ++cursor;
}

void SkipValue(const wchar_t*& cursor) {
  while (*cursor != L'\0' && *cursor != L' ') ++cursor;
}

enum class Field { Next, Complete, Reject };

// Walks "N: value" fields; `onField` reads the value at the cursor and says
// how to go on. The end of the text completes the record.
template <typename OnField>
bool WalkFields(const wchar_t* text, OnField onField) {
  const wchar_t* p = text;
  for (;;) {
    SkipBlanks(p);
    if (*p == L'\0') return true;
    wchar_t number = 0;
    if (!ReadFieldHeader(p, number)) return false;
    switch (onField(number, p)) {
      case Field::Complete:
        return true;
      case Field::Reject:
        return false;
      case Field::Next:
        break;
    }
  }
}

}  // namespace

int ReadRecordNumber(const wchar_t*& cursor) {
  const wchar_t* p = cursor;
  // Moves the cursor to the end of the value before any digit is read, so it serves as the bound
  // for p. For "12abc" the result is 12, and "abc" is not left behind to be taken for a field.
  SkipValue(cursor);
  while (p != cursor && IsSpace(*p)) ++p;
  bool negative = false;
  if (p != cursor && (*p == L'+' || *p == L'-')) negative = *p++ == L'-';
  // Accumulate as a negative number so that INT_MIN fits.
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  std::int64_t value = 0;
  for (; p != cursor && IsDigit(*p); ++p) {
    value = value * 10 - (*p - L'0');
    // The saturated value stays below the minimum however many digits follow, so the clamps below
    // still apply.
    if (value < kMin) value = kMin - 1;  // saturated; keeps the loop bounded
  }
  if (negative) return static_cast<int>(value < kMin ? kMin : value);
  // "2147483648" accumulates to -2147483648, which fits as a negative but is clamped to 2147483647
  // here.
  return static_cast<int>(-value > kMax ? kMax : -value);
}

bool ParseProgressRecord(const wchar_t* text, RecordFields& record) {
  record = RecordFields{};
  return WalkFields(text, [&](wchar_t number, const wchar_t*& p) {
    switch (number) {
      case L'1':
        // The digit must be followed by a blank or the end, so "1: 12" is refused.
        if (!IsDigit(p[0]) || (p[1] != L'\0' && p[1] != L' ')) return Field::Reject;
        record.type = p[0] - L'0';
        ++p;
        return Field::Next;
      case L'2':
        record.field2 = ReadRecordNumber(p);
        // For "1: 2 2: 150" the type is already 2 here, so the record ends with field2 at 150.
        // This early end depends on field 1 coming before field 2.
        return record.type == 2 || record.type == 3 ? Field::Complete : Field::Next;
      case L'3':
        record.field3 = ReadRecordNumber(p);
        return record.type == 1 ? Field::Complete : Field::Next;
      case L'4':
        record.field4 = ReadRecordNumber(p);
        return Field::Complete;
      default:
        return Field::Reject;
    }
  });
}

bool ParseCommonDataRecord(const wchar_t* text, RecordFields& record) {
  record = RecordFields{};
  return WalkFields(text, [&](wchar_t number, const wchar_t*& p) {
    switch (number) {
      case L'1':
        record.type = *p - L'0';
        // Only the first character counts as the type; the rest of the value is skipped so that
        // the walk resumes at a blank.
        SkipValue(p);
        return record.type == 1 ? Field::Reject : Field::Next;
      case L'2':
        record.field2 = ReadRecordNumber(p);
        return Field::Next;
      case L'3':
        record.field3 = ReadRecordNumber(p);
        return Field::Complete;
      default:
        return Field::Reject;
    }
  });
}

bool ParseCommonDataList(const wchar_t* text, RecordFields& record) {
  record = RecordFields{};
  // The position in the list picks the field; the number before ": " is not compared. Fewer than
  // three items leave the remaining fields 0.
  int* const fields[] = {&record.type, &record.field2, &record.field3};
  const std::vector<std::wstring> items = Common::SplitString(text, L',');
  const std::size_t count = std::min(items.size(), std::size(fields));
  for (std::size_t i = 0; i < count; ++i) {
    const std::wstring& item = items[i];
    const std::size_t separator = item.find(L": ");
    if (item.empty() || separator == std::wstring::npos || separator + 2 == item.size()) return false;
    std::uint64_t value = 0;
    // For "2: 1033" the separator is at 1, so the value text starts at 3.
    if (!Common::ParseUInt64(value, item.substr(separator + 2), 10)) return false;
    *fields[i] = static_cast<int>(static_cast<std::uint32_t>(value));
  }
  return true;
}

}  // namespace qmsi
