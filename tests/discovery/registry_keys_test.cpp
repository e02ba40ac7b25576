/*
 * Checks subkey enumeration, key existence and the mapping of numbers to registry roots. Keys are
 * seeded through a value below HKEY_LOCAL_MACHINE on a TestMachine, then read back through an
 * enumerator that is drained by All.
 */
#include "discovery/common/registry_keys.h"

#include <gtest/gtest.h>

#include "registry_seed.h"
#include "support/machine_fixture.h"

namespace {

using namespace DedIzeriz;
using Names = std::vector<std::wstring>;

Names All(DataEnumerator<std::wstring>& e) {
  Names names;
  // A new enumerator already stands on its first element, so the value is read before moving on.
  for (; e.IsValid(); e.MoveNext()) names.push_back(e.GetValue());
  return names;
}

TEST(RegistryKeys, SubkeysByTheirOwnNames) {
  TestMachine machine;
  // The key b exists just as the parent of deep. The listing must name b but not deep, and gives A
  // first although b was seeded first.
  Seed(L"SOFTWARE\\Orva\\Test\\b\\deep", L"v", 1u);
  Seed(L"SOFTWARE\\Orva\\Test\\A", L"v", 1u);
  Seed(L"SOFTWARE\\Orva\\Empty", L"v", 1u);
  auto subkeys = Registry::EnumerateSubkeys(L"SOFTWARE\\Orva\\Test", Platform::HKEY_LOCAL_MACHINE);
  EXPECT_EQ((Names{L"A", L"b"}), All(*subkeys));
  // All has moved the enumerator past its end, where reading a value throws.
  EXPECT_THROW(subkeys->GetValue(), Common::Error);

  auto none = Registry::EnumerateSubkeys(L"SOFTWARE\\Orva\\Empty", Platform::HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(none->IsValid());
  try {
    none->GetValue();
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ(kInvalidEnumerator, e.GetCode());
  }
  // A missing key throws, whereas an existing key without subkeys gives an enumerator that is
  // invalid from the start.
  EXPECT_THROW(Registry::EnumerateSubkeys(L"SOFTWARE\\Orva\\Missing", Platform::HKEY_LOCAL_MACHINE), Common::Error);
  EXPECT_FALSE(Registry::KeyExists(L"SOFTWARE\\Orva\\Missing", Platform::HKEY_LOCAL_MACHINE));
  EXPECT_TRUE(Registry::KeyExists(L"SOFTWARE\\Orva\\Empty", Platform::HKEY_LOCAL_MACHINE));
}

TEST(RegistryKeys, RootTypes) {
  const auto factory = CreateLocalRegistryRootHolderFactory();
  EXPECT_EQ(Platform::HKEY_LOCAL_MACHINE, factory->Create(0)->GetRoot());
  EXPECT_EQ(Platform::HKEY_CLASSES_ROOT, factory->Create(1)->GetRoot());
  EXPECT_EQ(Platform::HKEY_CURRENT_USER, factory->Create(2)->GetRoot());
  EXPECT_EQ(Platform::HKEY_USERS, factory->Create(3)->GetRoot());
  try {
    // Numbers 0 to 3 name roots, so 4 is the first one beyond the range.
    factory->Create(4);
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ(kUnknownRegistryRoot, e.GetCode());
    EXPECT_EQ(L"The registry's branch type '4' is unknown.", e.GetText());
  }
}

}  // namespace
