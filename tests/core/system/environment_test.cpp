/*
 * Checks that a variable's UTF-8 value arrives as wide text, and that an unset variable, a null
 * name and a 40000-character name each give an empty string.
 */
#include "core/system/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(GetEnvVariable, ReadsTheProcessEnvironment) {
  ::setenv("ORVA_TEXT_TEST_VALUE", "va\xC3\xA9lue", 1);
  EXPECT_EQ(Common::GetEnvVariable(L"ORVA_TEXT_TEST_VALUE"), L"va\u00E9lue");
  ::unsetenv("ORVA_TEXT_TEST_VALUE");
  EXPECT_EQ(Common::GetEnvVariable(L"ORVA_TEXT_TEST_VALUE"), L"");
  EXPECT_EQ(Common::GetEnvVariable(L"ORVA_TEXT_TEST_NEVER_SET"), L"");
  EXPECT_EQ(Common::GetEnvVariable(nullptr), L"");
  EXPECT_EQ(Common::GetEnvVariable(std::wstring(40000, L'A').c_str()), L"");
}

}  // namespace
