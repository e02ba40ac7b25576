/*
 * Pins down which texts the record parsers and the number reader accept, as tables of input
 * against expected result. ExpectRecords takes the parser as a function pointer of one signature,
 * so the progress record and both common data forms share one row type and one checking loop.
 * Fields that a text leaves out are expected as zero. The number reader has its own table because
 * it also reports how far it moved the caller's cursor.
 */
#include "msi/progress/progress_record.h"

#include <gtest/gtest.h>

#include <string>

#include "core/strings/text_conversion.h"

namespace qmsi {
namespace {

struct RecordCase {
  const wchar_t* text;
  bool parsed;
  RecordFields fields;  // checked only when parsed
};

void ExpectRecords(bool (*parse)(const wchar_t*, RecordFields&), std::initializer_list<RecordCase> cases) {
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(Common::WideToUtf8String(c.text));
    // The nines are a sentinel. A parser that returned true without writing an absent field would
    // leave a 9 behind, so "1: 3 2: 7" with {3, 7, 0, 0} also shows that the last two fields are
    // cleared.
    RecordFields fields{9, 9, 9, 9};
    EXPECT_EQ(parse(c.text, fields), c.parsed);
    if (c.parsed) {
      EXPECT_EQ(fields, c.fields);
    }
  }
}

TEST(ProgressRecordTest, ParsesFieldsUntilTheRecordOfItsTypeIsComplete) {
  ExpectRecords(&ParseProgressRecord,
                {
                    {L"1: 2 2: 150", true, {2, 150, 0, 0}},
                    {L"1: 0 2: 5000 3: 1 4: 0", true, {0, 5000, 1, 0}},
                    {L"1: 1 2: 10 3: 1", true, {1, 10, 1, 0}},
                    {L"1: 3 2: 7", true, {3, 7, 0, 0}},
                    // Complete records ignore what follows, even a bad field.
                    {L"1: 2 2: 150 3: 9 9: x", true, {2, 150, 0, 0}},
                    {L"1: 1 2: 10 3: 1 4: 5 7: 0", true, {1, 10, 1, 0}},
                    {L"1: 0 2: 1 3: 0 4: 1 5: 1", true, {0, 1, 0, 1}},
                    // The end of the text ends the record.
                    {L"1: 0 2: 400", true, {0, 400, 0, 0}},
                    {L"1: 0 2: 400 ", true, {0, 400, 0, 0}},
                    {L"", true, {0, 0, 0, 0}},
                    {L"1: 0 2: -5 3: 0", true, {0, -5, 0, 0}},
                    // Field 1 must be one digit.
                    {L"1: x 2: 1", false, {}},
                    {L"1: 12 2: 1", false, {}},
                    {L"1: ", false, {}},
                    // Unknown field numbers and broken headers.
                    {L"1: 0 5: 1", false, {}},
                    {L"1: 0 2: 1 0: 1", false, {}},
                    {L"1 2", false, {}},
                    {L"x", false, {}},
                });
}

TEST(ProgressRecordTest, ReadRecordNumberReadsLikeWcstolUpToTheNextBlank) {
  struct Case {
    const wchar_t* text;
    int value;
    std::size_t consumed;
  };
  // The cursor runs to the next blank, not to the last digit: "12abc 4" gives 12 but moves 5
  // characters. A leading tab is skipped as part of the run, a leading space ends it at once.
  // Values beyond 32 bits clamp, so 2147483648 reads as 2147483647.
  const Case cases[] = {
      {L"150 2: 3", 150, 3},
      {L"-42", -42, 3},
      {L"+7", 7, 2},
      {L"\t12", 12, 3},
      {L"12abc 4", 12, 5},
      {L"abc", 0, 3},
      {L"", 0, 0},
      {L" 5", 0, 0},  // the run before the blank is empty
      {L"2147483647", 2147483647, 10},
      {L"2147483648", 2147483647, 10},
      {L"99999999999999999999", 2147483647, 20},
      {L"-2147483648", -2147483647 - 1, 11},
      {L"-99999999999999999999", -2147483647 - 1, 21},
  };
  for (const Case& c : cases) {
    const wchar_t* cursor = c.text;
    EXPECT_EQ(ReadRecordNumber(cursor), c.value) << Common::WideToUtf8String(c.text);
    EXPECT_EQ(static_cast<std::size_t>(cursor - c.text), c.consumed) << Common::WideToUtf8String(c.text);
  }
}

// Type 1 is refused here, while the comma form accepts "T: 1". The type is computed as character
// minus L'0', so A gives 65 - 48 = 17.
TEST(CommonDataRecordTest, NumberedFormRefusesCaptionRecords) {
  ExpectRecords(&ParseCommonDataRecord, {
                                            {L"1: 0 2: 1033 3: 1252", true, {0, 1033, 1252, 0}},
                                            {L"1: 2 2: 0", true, {2, 0, 0, 0}},
                                            {L"1: 2 2: 1 3: 0 9: 9", true, {2, 1, 0, 0}},
                                            {L"1: 1 2: 0", false, {}},
                                            {L"1: 0 4: 1", false, {}},
                                            // No digit test on the type.
                                            {L"1: A 2: 3", true, {L'A' - L'0', 3, 0, 0}},
                                        });
}

// Large numbers wrap here instead of clamping: 4294967295 comes back as -1, where ReadRecordNumber
// would stop at 2147483647. A fourth value is ignored, but an empty, missing or non-numeric one
// refuses the whole list.
TEST(CommonDataRecordTest, CommaFormTakesTheValuesAfterTheSeparators) {
  ExpectRecords(&ParseCommonDataList, {
                                          {L"T: 0, L: 1033, C: 1252", true, {0, 1033, 1252, 0}},
                                          {L"T: 2, V: 1", true, {2, 1, 0, 0}},
                                          {L"T: 1", true, {1, 0, 0, 0}},
                                          {L"T: 0, L: 1, C: 2, X: 3", true, {0, 1, 2, 0}},
                                          {L"T: 4294967295", true, {-1, 0, 0, 0}},
                                          {L"T: 2,, V: 1", false, {}},
                                          {L"T: 2, V: ", false, {}},
                                          {L"T: 2, V", false, {}},
                                          {L"T: 2, V: x", false, {}},
                                          {L"T: 2,", false, {}},
                                      });
}

}  // namespace
}  // namespace qmsi
