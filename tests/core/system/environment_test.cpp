#include "core/system/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/system/controller_types.h"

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

TEST(ControllerTypeToString, NamesFromTheTable) {
  const std::vector<std::pair<int, std::wstring>> cases = {
      {0, L"IDE"}, {1, L"SCSI"}, {2, L"SATA"}, {3, L"NVME"}, {4, L"Unknown"}, {-1, L"Unknown"},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(VirtualWareRaw::ControllerTypeToString(type), name);
}

}  // namespace
