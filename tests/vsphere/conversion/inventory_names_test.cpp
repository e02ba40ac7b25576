// Names as the server sends them (UTF-8 or not, with percent escapes) and
// datastore paths.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "vsphere/conversion/inventory_names.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::DecodeName;

TEST(InventoryNamesTest, DecodesUtf8ThenEscapes) {
  // Escapes stand for bytes, not characters: %D0%90 gives two bytes that together are U+0410. An
  // escape cut off by the end of the name, as in "a%2", stays as text. The last case passes a
  // length because a plain literal would end at the null character.
  const std::pair<std::string, std::wstring> cases[] = {
      {"vm1", L"vm1"},
      {"a%2fb", L"a/b"},
      {"a%2Fb%25", L"a/b%"},
      {"\xD0\x90\xD0\xBB\xD1\x8C\xD1\x82", L"\u0410\u043b\u044c\u0442"},
      {"%D0%90b", L"\u0410b"},
      {"a%2", L"a%2"},
      {"a%", L"a%"},
      {"", L""},
      // Not UTF-8: the bytes become characters before the escapes are decoded.
      {"caf\xE9%21", L"caf\u00e9!"},
      {"\xFF\xFE", L"\u00ff\u00fe"},
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(DecodeName(name), expected) << name;
}

TEST(InventoryNamesTest, AMalformedEscapeIsTheUriError) {
  // The symbol reported is the first character that is no hex digit: z in "a%zz", g in "%2g". The
  // third name is split into two literals so that the 0 is not read as part of the hex escape
  // \xE9.
  for (const auto& [name, symbol] : {std::pair{"a%zz", L"z"}, std::pair{"%2g", L"g"}, std::pair{"x%\xE9" "0", L"\u00e9"}}) {
    try {
      DecodeName(name);
      ADD_FAILURE() << name;
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), 0x260005u) << name;
      const wchar_t* got = error.GetNode()->type->GetTextParamW(error.GetNode(), "symbol");
      // Building a wstring from null is undefined, so the test must stop here when the parameter
      // is absent.
      ASSERT_NE(got, nullptr) << name;
      EXPECT_EQ(std::wstring(got), symbol) << name;
    }
  }
}

TEST(InventoryNamesTest, DatastorePaths) {
  EXPECT_EQ(VirtualWareRaw::MakeDatastorePath("ds1"), "[ds1]");
  EXPECT_EQ(VirtualWareRaw::MakeDatastoreFilePath("ds1", "vm/vm.vmx"), "[ds1] vm/vm.vmx");
  // Empty parts get no special form: the brackets and the blank are written regardless.
  EXPECT_EQ(VirtualWareRaw::MakeDatastoreFilePath("", ""), "[] ");
}

}  // namespace
}  // namespace VsphereTest
