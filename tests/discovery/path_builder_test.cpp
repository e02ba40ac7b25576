/*
 * Pins how a builder joins a base and components into a path and how each kind of builder treats
 * separators inside a component. AddChild returns a new builder and leaves its parent as it was,
 * so one parent can serve several children.
 */
#include "discovery/common/path_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace DedIzeriz;

TEST(PathBuilder, ComponentsAreEscapedAndJoined) {
  // The backslash builder lets a component hold several levels, as in Microsoft\NET, while the
  // slash builder escapes both characters: x/y becomes x\/y.
  struct Case {
    std::unique_ptr<PathBuilder> (*make)(const std::wstring&);
    std::wstring base;
    std::vector<std::wstring> components;
    std::wstring path;
  } cases[] = {
      {CreateBackslashPathBuilder, L"SOFTWARE", {L"Microsoft\\NET"}, L"SOFTWARE\\Microsoft\\NET"},
      {CreateBackslashPathBuilder, L"", {L"a", L"b", L"c"}, L"a\\b\\c"},
      {CreateSlashPathBuilder, L"", {L"x/y"}, L"x\\/y"},
      {CreateSlashPathBuilder, L"root", {L"a\\b", L"c"}, L"root/a\\\\b/c"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PathBuilder> builder = c.make(c.base);
    // The assignment destroys the previous builder, so a child must not depend on its parent
    // staying alive.
    for (const auto& component : c.components) builder = builder->AddChild(component);
    EXPECT_EQ(c.path, builder->GetPath());
  }
}

TEST(PathBuilder, AnEmptyComponentIsRefusedAndTheParentStaysUsable) {
  const auto parent = CreateBackslashPathBuilder(L"SOFTWARE");
  try {
    parent->AddChild(L"");
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ(kEmptyPathComponent, e.GetCode());
  }
  EXPECT_EQ(L"SOFTWARE\\X", parent->AddChild(L"X")->GetPath());
  EXPECT_EQ(L"SOFTWARE", parent->GetPath());
}

TEST(PathBuilder, ToolsNeedAnEscaperAndMayAddARoot) {
  PathBuilderTools none;
  EXPECT_THROW(PathBuilder(none, L"x"), Common::Error);
  PathBuilderTools rooted;
  rooted.ComponentEscaper = CreateStandardEscaper();
  rooted.Root = L"HKLM";
  // The third argument is the offset at which the base begins: skipping one character of xSOFTWARE
  // leaves SOFTWARE, and the root goes in front.
  EXPECT_EQ(L"HKLM\\SOFTWARE\\A", PathBuilder(rooted, L"xSOFTWARE", 1).AddChild(L"A")->GetPath());
}

}  // namespace
