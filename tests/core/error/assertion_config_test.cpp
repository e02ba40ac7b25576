/*
 * Checks how the text of the assertion setting becomes flags, and how the log file value becomes
 * an open stream. The two steps are tested apart: the parser only says whether the log file value
 * is to be read, and the resolver picks the stream. Both take null for an unset value.
 */
#include "core/error/assertion_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/temp_folder.h"

using namespace Common;

TEST(SafeAssertSetting, ValuesSelectFlagsAndLogFileReading) {
  const std::string blanks(122, ' ');
  struct Case {
    const char* value;
    std::uint32_t flags;
    bool readLogFile;
  };
  // A bad hexadecimal value falls back to the defaults, but an unknown word disables assertions.
  // readLogFile follows the choice of the log, not the final flags: "log stak" ends disabled and
  // still gives true. In hexadecimal, bit 0x04 decides, so 0x24 gives true and 0x20 false.
  const Case cases[] = {
      {nullptr, SAFE_ASSERT_DEFAULT_FLAGS, false},
      {"", SAFE_ASSERT_DEFAULT_FLAGS, false},
      // Hexadecimal form: the first two characters are skipped wherever "0x" stands.
      {"0x20", 0x20, false},
      {"0X4e", 0x4E, true},
      {"0x04", 0x04, true},
      {"0xFFFFFFFF", SAFE_ASSERT_DISABLED, true},
      {"0x0", SAFE_ASSERT_DEFAULT_FLAGS, false},
      {"0x", SAFE_ASSERT_DEFAULT_FLAGS, false},
      {"0x2g", SAFE_ASSERT_DEFAULT_FLAGS, false},
      {"0x100000000", SAFE_ASSERT_DEFAULT_FLAGS, false},
      {"  0x24", 0x24, true},
      {"10x", SAFE_ASSERT_DEFAULT_FLAGS, false},
      // Word form.
      {"log stack", SAFE_ASSERT_LOG | SAFE_ASSERT_STACK, true},
      {"break debug event msgbox abort", 0x3B, false},
      {"  debug   debug ", SAFE_ASSERT_DEBUG, false},
      {"   ", 0, false},
      {"log stak", SAFE_ASSERT_DISABLED, true},
      {"bogus log", SAFE_ASSERT_DISABLED, true},
      {"0", SAFE_ASSERT_DISABLED, false},
      {"LOG", SAFE_ASSERT_DISABLED, false},
  };
  for (const Case& c : cases) {
    const SafeAssertSetting setting = ParseSafeAssertSetting(c.value);
    EXPECT_EQ(c.flags, setting.flags) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(c.readLogFile, setting.readLogFile) << (c.value ? c.value : "(unset)");
  }
  // Only the first 127 characters are read: a word cut there is another word.
  EXPECT_EQ(SAFE_ASSERT_ABORT, ParseSafeAssertSetting((blanks + "abort").c_str()).flags);
  // With 122 blanks, "abort" ends exactly at character 127. One more blank pushes its last letter
  // out, and "abor" is an unknown word.
  EXPECT_EQ(SAFE_ASSERT_DISABLED, ParseSafeAssertSetting((blanks + " abort").c_str()).flags);
  EXPECT_EQ(SAFE_ASSERT_ABORT, ParseSafeAssertSetting((blanks + "abort" + " bogus").c_str()).flags);
}

TEST(SafeAssertSetting, LogTargetFollowsTheLogFileValue) {
  std::FILE* current = stderr;
  // An unset value keeps the current stream. The last of these four shows that a file that cannot
  // be opened does the same.
  EXPECT_EQ(current, ResolveSafeAssertLogTarget(nullptr, current));
  EXPECT_EQ(stdout, ResolveSafeAssertLogTarget("stdout", current));
  EXPECT_EQ(stderr, ResolveSafeAssertLogTarget("stderr", stdout));
  EXPECT_EQ(stdout, ResolveSafeAssertLogTarget("/no/such/folder/asserts.log", stdout));

  const TestSupport::TempFolder folder("orva-assert-target");
  const std::string path = folder.Path("asserts.log");
  std::FILE* file = ResolveSafeAssertLogTarget(path.c_str(), stderr);
  ASSERT_NE(nullptr, file);
  ASSERT_NE(stderr, file);
  std::fputs("line\n", file);
  std::fclose(file);
  // A second opening appends.
  file = ResolveSafeAssertLogTarget(path.c_str(), stderr);
  std::fputs("more\n", file);
  std::fclose(file);
  char text[32] = {};
  std::FILE* check = std::fopen(path.c_str(), "r");
  ASSERT_NE(nullptr, check);
  // Two lines of five bytes each make 10. One byte of the zeroed buffer is left unread, so the
  // text stays terminated for the comparison below.
  EXPECT_EQ(10u, std::fread(text, 1, sizeof(text) - 1, check));
  std::fclose(check);
  EXPECT_STREQ("line\nmore\n", text);
}
