/*
 * Checks how a tree of components is read from the text properties of a specification unit and
 * walked. The adjacency text lists parents with their children, and the walk starts below "root",
 * giving each name with its depth, counted from 1. Malformed entries and cycles are skipped
 * without an error, while a missing property or reading past the end raises one. The helpers build
 * the unit and collect a whole walk into a list that can be compared.
 */
#include "installer/framework/tree/components_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "installer/domain/specification/specification_errors.h"
#include "installer/domain/specification/specification_unit_impl.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

using Walk = std::vector<std::pair<std::wstring, std::uint64_t>>;

SpecificationUnitPtr GuiTree(const std::wstring& adjacency, const std::wstring& groups = L"") {
  auto unit = std::make_shared<SpecificationUnitImpl>();
  unit->SetProperty("id", L"guiTree");
  unit->SetProperty("adjacencyList", adjacency);
  // The property is set even when the text is empty, because the tree refuses a unit without it.
  unit->SetProperty("groups", groups);
  return unit;
}

Walk WalkOf(const std::wstring& adjacency) {
  ComponentsTree tree(GuiTree(adjacency));
  Walk walk;
  // Validity is tested before the first read, since a tree without children of root starts at its
  // end.
  for (auto entry = tree.Begin(); entry->IsValid(); entry->Next()) walk.push_back(entry->Value());
  return walk;
}

TEST(ComponentsTreeTest, WalksDepthFirstFromTheChildrenOfRoot) {
  struct Case {
    const char* name;
    std::wstring adjacency;
    Walk expected;
  };
  // A name is skipped when it is already on the path above it, not when it was merely seen before;
  // that is why S appears under both A and B. In the cycle case C leaves out A but keeps D, D
  // leaves out root, and B leaves out itself. A skipped entry also loses its children: with "A: C:
  // D" dropped, A stays a leaf, and E never shows because B hangs under nothing.
  const std::vector<Case> cases = {
      {"pre-order", L"root: A, B; A: C, D; B: E", {{L"A", 1}, {L"C", 2}, {L"D", 2}, {L"B", 1}, {L"E", 2}}},
      {"blanks and an empty child", L" root :A ,, B ;B:  E ", {{L"A", 1}, {L"B", 1}, {L"E", 2}}},
      {"two colons are skipped", L"root: A; A: C: D; B: E", {{L"A", 1}}},
      {"no colon is skipped", L"root: A; A C", {{L"A", 1}}},
      {"a parent written twice keeps its first list", L"root: A; root: B", {{L"A", 1}}},
      {"no root", L"A: B", {}},
      {"empty text", L"", {}},
      {"a name under two parents, each time with its subtree", L"root: A, B; A: S; B: S; S: T",
       {{L"A", 1}, {L"S", 2}, {L"T", 3}, {L"B", 1}, {L"S", 2}, {L"T", 3}}},
      {"a cycle is skipped", L"root: A, B; A: C; C: A, D; D: root; B: B",
       {{L"A", 1}, {L"C", 2}, {L"D", 3}, {L"B", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WalkOf(c.adjacency), c.expected);
  }
}

TEST(ComponentsTreeTest, ValuePastTheEndIsAnInternalError) {
  ComponentsTree tree(GuiTree(L"root: A"));
  auto walk = tree.Begin();
  walk->Next();
  EXPECT_FALSE(walk->IsValid());
  try {
    walk->Value();
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kInternalErrorCode);
  }
  walk->Next();  // stays at the end
  EXPECT_FALSE(walk->IsValid());
}

TEST(ComponentsTreeTest, GroupsAreTrimmedAndCollapsed) {
  ComponentsTree tree(GuiTree(L"root: agents", L"Extras, Agents , Extras,,"));
  // The empty pieces after the last commas are dropped, and the set keeps "Extras" once.
  EXPECT_EQ(tree.GetGroups(), (std::set<std::wstring>{L"Agents", L"Extras"}));
  EXPECT_TRUE(ComponentsTree(GuiTree(L"root: A")).GetGroups().empty());
}

TEST(ComponentsTreeTest, BothPropertiesAreRequired) {
  for (const char* missing : {"adjacencyList", "groups"}) {
    SCOPED_TRACE(missing);
    auto unit = std::make_shared<SpecificationUnitImpl>();
    // Sets only the property that is not under test, so the error can come only from the missing
    // one.
    unit->SetProperty(std::string(missing) == "groups" ? "adjacencyList" : "groups", L"root: A");
    try {
      ComponentsTree tree(unit);
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kPropertyNotFoundCode);
    }
  }
}

}  // namespace
}  // namespace EnterpriseInstaller
