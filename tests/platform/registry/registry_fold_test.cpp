#include "platform/linux/registry/registry_fold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine_fold.h"

using Platform::FoldUnitCase;
using Platform::RegistryStore::FoldedBytes;

namespace {

// The folded form unit by unit, as the look-ups' indexes hold it.
std::string FoldedOneByOne(std::wstring_view text) {
  std::string bytes;
  for (const wchar_t unit : text) {
    const auto folded = static_cast<std::uint16_t>(FoldUnitCase(unit));
    bytes += static_cast<char>(folded >> 8);
    bytes += static_cast<char>(folded & 0xFF);
  }
  return bytes;
}

// Names are folded several units at a time while they are ASCII: every
// length around those groups, with each unit that is not plain (letters at
// the edges of a-z, the first units past ASCII, a surrogate) at each place,
// must fold as unit by unit.
TEST(RegistryFold, NamesFoldAsUnitByUnitAtEveryLengthAndPlace) {
  const std::vector<wchar_t> odd = {L'a', L'z', L'`', L'{', L'@', L'[', 0x7F, 0x80, 0xE9, 0xFF, 0x3B1, 0xD83D, 0xFFFF};
  for (std::size_t length = 0; length <= 19; ++length) {
    std::wstring name;
    for (std::size_t i = 0; i < length; ++i) name += static_cast<wchar_t>(L'a' + (i * 7) % 26);
    SCOPED_TRACE(length);
    EXPECT_EQ(FoldedBytes(name).View(), FoldedOneByOne(name));
    for (std::size_t at = 0; at < length; ++at) {
      for (const wchar_t unit : odd) {
        std::wstring changed = name;
        changed[at] = unit;
        ASSERT_EQ(FoldedBytes(changed).View(), FoldedOneByOne(changed)) << "unit " << unsigned(unit) << " at " << at;
      }
    }
  }
}

TEST(RegistryFold, PathsJoinTheirComponentsWithAFoldedSeparator) {
  const std::vector<std::wstring> path = {L"HKEY_LOCAL_MACHINE", L"Software", L"Caf\u00e9", L"x"};
  EXPECT_EQ(FoldedBytes(path).View(), FoldedOneByOne(L"HKEY_LOCAL_MACHINE\\Software\\Caf\u00e9\\x"));
  EXPECT_EQ(FoldedBytes(std::vector<std::wstring>{}).View(), "");
}

}  // namespace
