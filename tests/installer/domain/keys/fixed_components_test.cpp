// The component lists the installer fixes itself.

#include <gtest/gtest.h>

#include "installer/domain/keys/fixed_components.h"

namespace {

TEST(FixedComponents, ListsInTheirOrder) {
  const std::vector<std::wstring> fixed{L"agentForSql", L"commandLine", L"trayMonitor"};
  EXPECT_EQ(OrvaInstaller::GetFixedComponentIds(), fixed);
  // The longer list is the fixed one with mediaBuilder at its end. Vectors compare element by
  // element, so a changed order fails as much as a missing name.
  std::vector<std::wstring> withBuilder = fixed;
  withBuilder.push_back(L"mediaBuilder");
  EXPECT_EQ(OrvaInstaller::GetFixedComponentIdsWithMediaBuilder(), withBuilder);
  EXPECT_EQ(OrvaInstaller::GetAgentForSqlId(), L"agentForSql");
}

}  // namespace
