/*
 * Checks the registry functions and the key, value and iterator objects behind them, which report
 * failures as Error objects and not by throwing. Many tests put bytes in place or read them back
 * with SetRaw and GetRaw, so that reads and writes are each compared with what the registry really
 * holds. Output variables are often filled with a marker first, to show whether a failing call
 * leaves them alone or a successful one overwrites them. Errors are compared by code and by the
 * path and name they carry.
 */
#include "core/registry/registry_functions.h"

#include <gtest/gtest.h>

#include "core/registry/registry_key.h"
#include "support/machine_fixture.h"
#include "platform/registry/registry_data.h"

using namespace Common;
using Platform::HKEY_LOCAL_MACHINE;

namespace {

// An error that is not set has no node, and the result is then null.
const wchar_t* Param(const Error& error, const char* name) {
  const ErrorNode* node = error.GetNode();
  return node != nullptr ? node->type->GetTextParamW(node, name) : nullptr;
}

// For a missing subkey, path is the key the search began at and name is the relative path that was
// not found, so a search from the root has an empty path. For a missing value, path is its key and
// name the value. A null path limits the check to the code.
void ExpectError(const Error& error, std::uint32_t code, const wchar_t* path, const wchar_t* name) {
  EXPECT_EQ(error.GetCode(), code);
  if (path == nullptr) return;
  ASSERT_NE(Param(error, "path"), nullptr);
  EXPECT_STREQ(Param(error, "path"), path);
  ASSERT_NE(Param(error, "name"), nullptr);
  EXPECT_STREQ(Param(error, "name"), name);
}

// Writes raw bytes below HKLM, bypassing the facility under test.
void SetRaw(const wchar_t* path, const wchar_t* name, std::uint32_t type, const std::string& data) {
  Platform::HKEY key = nullptr;
  ASSERT_EQ(Platform::RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, Platform::Win32::KEY_ALL_ACCESS,
                                     nullptr, &key, nullptr),
            0u);
  ASSERT_EQ(Platform::RegSetValueEx(key, name, 0, type, reinterpret_cast<const std::uint8_t*>(data.data()),
                                    static_cast<std::uint32_t>(data.size())),
            0u);
  Platform::RegCloseKey(key);
}

// Reads in two steps: the first call, without a buffer, delivers type and size, and the second
// fills a string of that size. The open is checked with EXPECT because a fatal assertion is not
// allowed in a function that returns a value.
std::string GetRaw(const wchar_t* path, const wchar_t* name, std::uint32_t& type) {
  Platform::HKEY key = nullptr;
  EXPECT_EQ(Platform::RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, Platform::Win32::KEY_READ, &key), 0u);
  std::uint32_t size = 0;
  Platform::RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
  std::string data(size, '\0');
  Platform::RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<std::uint8_t*>(data.data()), &size);
  Platform::RegCloseKey(key);
  return data;
}

// The machine is a member, so each test starts with a new registry and may reuse key names.
class RegistryFacility : public ::testing::Test {
 protected:
  TestMachine machine_;
};

TEST_F(RegistryFacility, EveryShapeRoundTripsWithItsRegistryType) {
  using namespace Platform::Win32;
  // One row holds a value, the type and bytes it must be stored as, and the alternative that must
  // be active when it is read back.
  struct Case {
    const wchar_t* name;
    RegValueData value;
    bool expand;
    std::uint32_t type;
    std::string stored;
    int index;
  };
  // Text becomes REG_SZ or REG_EXPAND_SZ depending on the expand flag. Types without a shape of
  // their own, such as big-endian numbers, travel as RegRawValue, which carries type and bytes
  // unchanged. Byte strings with embedded zeros are given with their length, since they would
  // otherwise end at the first zero.
  const std::vector<Case> cases = {
      {L"s", std::wstring(L"text"), false, REG_SZ, Platform::StringRegData(L"text"), kRegValueString},
      {L"e", std::wstring(L"%SystemRoot%"), true, REG_EXPAND_SZ, Platform::StringRegData(L"%SystemRoot%"),
       kRegValueString},
      {L"m", std::vector<std::wstring>{L"a", L"bc"}, false, REG_MULTI_SZ, Platform::MultiStringRegData({L"a", L"bc"}),
       kRegValueStrings},
      {L"d", std::uint32_t{0x12345678}, false, REG_DWORD, Platform::DwordRegData(0x12345678), kRegValueDword},
      {L"q", std::uint64_t{0x1122334455667788}, false, REG_QWORD, Platform::QwordRegData(0x1122334455667788),
       kRegValueQword},
      {L"b", std::vector<std::uint8_t>{0, 1, 255}, false, REG_BINARY, std::string("\x00\x01\xff", 3), kRegValueBinary},
      {L"r", RegRawValue{REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}}, false, REG_DWORD_BIG_ENDIAN, std::string("\0\0\0\1", 4),
       kRegValueRaw},
      {L"n", RegRawValue{REG_NONE, {}}, false, REG_NONE, std::string(), kRegValueRaw},
  };
  for (const auto& c : cases) {
    // The first write also creates the Shapes key; nothing else sets it up.
    ASSERT_FALSE(RegistryWriteValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Shapes", c.name, c.value, c.expand).IsSet());
    std::uint32_t type = 0;
    EXPECT_EQ(GetRaw(L"SOFTWARE\\Shapes", c.name, type), c.stored) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    RegValueData read;
    ASSERT_FALSE(RegistryQueryValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Shapes", c.name, read).IsSet());
    // The alternative is checked as well as the content, so a value that came back in another
    // shape would show up by its index.
    EXPECT_EQ(read.which(), c.index) << c.name;
    EXPECT_TRUE(read == c.value) << c.name;
  }
}

TEST_F(RegistryFacility, StringsReadAsWindowsStoresThem) {
  using namespace Platform::Win32;
  // The explicit length of 5 keeps both NULs in the data. The text read back must be "abc" without
  // either of them.
  SetRaw(L"SOFTWARE\\Str", L"TwoNuls", REG_SZ, Platform::UnitsToRegData(std::wstring(L"abc\0\0", 5)));
  SetRaw(L"SOFTWARE\\Str", L"Expand", REG_EXPAND_SZ, Platform::StringRegData(L"%SystemRoot%\\x"));
  // The empty string after "a" ends the list, so "b" is stored but not returned.
  SetRaw(L"SOFTWARE\\Str", L"EmptySecond", REG_MULTI_SZ, Platform::UnitsToRegData(std::wstring(L"a\0\0b\0\0", 6)));
  struct Case {
    const wchar_t* name;
    bool expand;
    RegValueData expected;
  };
  const Case cases[] = {
      {L"TwoNuls", false, std::wstring(L"abc")},
      {L"Expand", false, std::wstring(L"%SystemRoot%\\x")},
      {L"Expand", true, std::wstring(L"C:\\Windows\\x")},
      {L"EmptySecond", false, std::vector<std::wstring>{L"a"}},
  };
  for (const auto& c : cases) {
    RegValueData read;
    ASSERT_FALSE(RegistryQueryValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Str", c.name, read, c.expand).IsSet());
    EXPECT_TRUE(read == c.expected) << c.name << " expand " << c.expand;
  }
  // Written back without expand, the unexpanded text becomes REG_SZ.
  RegValueData read;
  // The value read does not remember that it came from REG_EXPAND_SZ. A caller that wants to keep
  // the type has to pass expand when writing.
  ASSERT_FALSE(RegistryQueryValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Str", L"Expand", read).IsSet());
  ASSERT_FALSE(RegistryWriteValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Str", L"Expand", read).IsSet());
  std::uint32_t type = 0;
  EXPECT_EQ(GetRaw(L"SOFTWARE\\Str", L"Expand", type), Platform::StringRegData(L"%SystemRoot%\\x"));
  EXPECT_EQ(type, REG_SZ);
  // An empty list is one NUL.
  ASSERT_FALSE(RegistryWriteValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Str", L"None", std::vector<std::wstring>{}).IsSet());
  // That NUL is one UTF-16 unit, hence two bytes.
  EXPECT_EQ(GetRaw(L"SOFTWARE\\Str", L"None", type), std::string(2, '\0'));
}

TEST_F(RegistryFacility, MissingKeysAndValuesHaveTheirOwnCodes) {
  std::unique_ptr<WinRegKey> root;
  // A null path and an empty one both open the root itself, whose path is then empty.
  ASSERT_FALSE(OpenRegKey(root, HKEY_LOCAL_MACHINE, nullptr, true).IsSet());
  EXPECT_EQ(root->GetPath(), L"");
  ASSERT_FALSE(OpenRegKey(root, HKEY_LOCAL_MACHINE, L"", false).IsSet());
  std::unique_ptr<WinRegKey> missing;
  ExpectError(OpenRegKey(missing, HKEY_LOCAL_MACHINE, L"SOFTWARE\\Nope", false), kRegistrySubkeyNotFound, L"",
              L"SOFTWARE\\Nope");
  EXPECT_EQ(missing, nullptr);

  // Starts as true so that the false below must come from the call. A key that does not exist is
  // an answer here, not an error.
  bool exists = true;
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Nope", exists).IsSet());
  EXPECT_FALSE(exists);
  EXPECT_FALSE(RegistryDeleteSubkey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Nope").IsSet());

  // The marker must survive both failed reads below: the output is written only on success.
  RegValueData value = std::wstring(L"unchanged");
  ExpectError(RegistryQueryValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Nope", L"v", value), kRegistrySubkeyNotFound, L"",
              L"SOFTWARE\\Nope");
  SetRaw(L"SOFTWARE\\Here", L"v", Platform::Win32::REG_DWORD, Platform::DwordRegData(5));
  ExpectError(RegistryQueryValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Here", L"w", value), kRegistryValueNotFound,
              L"SOFTWARE\\Here", L"w");
  EXPECT_TRUE(value == RegValueData(std::wstring(L"unchanged")));

  // An open key reports a missing subkey as an error when asked to delete it, whereas
  // RegistryDeleteSubkey above accepts the same situation silently.
  std::unique_ptr<RegKey> here;
  ASSERT_FALSE(OpenRegSubkey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Here", here, false).IsSet());
  ExpectError(here->DeleteValue(L"w"), kRegistryValueNotFound, L"SOFTWARE\\Here", L"w");
  std::unique_ptr<RegValue> gone;
  ASSERT_FALSE(here->CreateValue(L"x", gone).IsSet());
  ExpectError(here->DeleteSubkey(L"Sub"), kRegistrySubkeyNotFound, L"SOFTWARE\\Here", L"Sub");
  // A key path that does not open is a failure, not a missing value.
  std::unique_ptr<RegKey> ghost = std::make_unique<WinRegKey>(
      std::make_shared<const Windows::RegistryKey>(HKEY_LOCAL_MACHINE, 2), L"SOFTWARE\\Ghost", false);
  ExpectError(ghost->DeleteValue(L"v"), kRegistryValueDeleteFailed, L"SOFTWARE\\Ghost", L"v");
}

TEST_F(RegistryFacility, DefaultValueOpensOnlyWhenSet) {
  std::unique_ptr<RegKey> key;
  ASSERT_FALSE(CreateRegSubkey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Dflt", key).IsSet());
  std::unique_ptr<RegValue> value;
  // The default value has an empty name and exists only once it has been written, so opening it in
  // a new key fails like any other missing value.
  ExpectError(key->OpenValue(L"", value), kRegistryValueNotFound, L"SOFTWARE\\Dflt", L"");
  ASSERT_FALSE(WriteRegKeyValue(*key, L"", std::wstring(L"d")).IsSet());
  ASSERT_FALSE(key->OpenValue(L"", value).IsSet());
  // The marker shows that GetName really writes the empty name.
  std::wstring name = L"x";
  ASSERT_FALSE(value->GetName(name).IsSet());
  EXPECT_EQ(name, L"");
  // A value iterator over a key whose only value is the default one.
  auto values = key->GetValueIterator();
  ASSERT_TRUE(values->IsValid());
  ASSERT_NE(values->Get(), nullptr);
  values->Get()->GetName(name);
  EXPECT_EQ(name, L"");
  values->Next();
  EXPECT_FALSE(values->IsValid());
  // Past the end Get returns null, so a loop has to test IsValid or the pointer before using the
  // element.
  EXPECT_EQ(values->Get(), nullptr);
  auto subkeys = key->GetSubkeyIterator();
  EXPECT_FALSE(subkeys->IsValid());
  EXPECT_EQ(subkeys->Get(), nullptr);
  EXPECT_EQ(subkeys->GetElement(), nullptr);
}

TEST_F(RegistryFacility, SubkeysAreCreatedOnlyThroughWritableKeys) {
  std::unique_ptr<WinRegKey> writable, readOnly;
  ASSERT_FALSE(OpenRegKey(writable, HKEY_LOCAL_MACHINE, L"SOFTWARE", false).IsSet());
  ASSERT_FALSE(OpenRegKey(readOnly, HKEY_LOCAL_MACHINE, L"SOFTWARE", true).IsSet());
  std::unique_ptr<RegKey> made;
  // Through a read-only key a missing path is not created but reported as not found, with the
  // whole relative path as the name.
  ExpectError(readOnly->CreateSubkey(L"A\\B\\C", made), kRegistrySubkeyNotFound, L"SOFTWARE", L"A\\B\\C");
  ASSERT_FALSE(writable->CreateSubkey(L"A\\B\\C", made).IsSet());
  // The write permission passes on to the new key. The cast relies on the object being a
  // WinRegKey, since made is held through the more general RegKey.
  EXPECT_FALSE(static_cast<WinRegKey&>(*made).IsReadOnly());
  std::wstring name;
  made->GetName(name);
  // The name is the last part of the path, although A and B were created on the way.
  EXPECT_EQ(name, L"C");
  // Subkeys opened through a read-only key stay read-only.
  std::unique_ptr<RegKey> opened;
  ASSERT_FALSE(readOnly->OpenSubkey(L"A\\B", opened).IsSet());
  EXPECT_TRUE(static_cast<WinRegKey&>(*opened).IsReadOnly());
  auto children = opened->GetSubkeyIterator();
  ASSERT_TRUE(children->IsValid());
  // Keys handed out by the iterator inherit the read-only mark in the same way as opened ones.
  auto child = children->Get();
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(static_cast<WinRegKey&>(*child).IsReadOnly());
  // Value writes through a read-only key are still attempted.
  EXPECT_FALSE(WriteRegKeyValue(*opened, L"v", std::uint32_t{1}).IsSet());

  struct NameCase {
    const wchar_t* path;
    const wchar_t* expected;
  };
  // A trailing backslash is ignored and an empty path has an empty name. "Single" is not created
  // anywhere in this test, so its name comes from the path text alone.
  for (const auto& c : {NameCase{L"SOFTWARE\\A\\", L"A"}, NameCase{L"", L""}, NameCase{L"Single", L"Single"}}) {
    WinRegKey key(std::make_shared<const Windows::RegistryKey>(HKEY_LOCAL_MACHINE, 2), c.path, true);
    key.GetName(name);
    EXPECT_EQ(name, c.expected) << c.path;
  }
}

TEST_F(RegistryFacility, DeletingASubkeyRemovesItsTree) {
  std::unique_ptr<RegKey> key;
  ASSERT_FALSE(CreateRegSubkey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree\\A\\B", key).IsSet());
  // Gives the middle key a value as well as a subkey, so the deletion has to cope with both.
  ASSERT_FALSE(RegistryWriteValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree\\A", L"v", std::uint32_t{1}).IsSet());
  ASSERT_FALSE(RegistryDeleteSubkey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree").IsSet());
  bool exists = true;
  ASSERT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree", exists).IsSet());
  EXPECT_FALSE(exists);
}

TEST_F(RegistryFacility, AKeyTheCallerMayNotReadIsAnErrorWithItsCause) {
  std::unique_ptr<RegKey> key;
  ASSERT_FALSE(CreateRegSubkey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Closed", key).IsSet());
  Platform::HKEY handle = nullptr;
  ASSERT_EQ(Platform::RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Closed", 0, Platform::Win32::WRITE_DAC, &handle),
            0u);
  // An empty DACL, unlike none at all, grants access to nobody.
  ASSERT_EQ(Platform::RegSetKeySecurity(handle, Platform::Win32::DACL_SECURITY_INFORMATION,
                                        Platform::SecurityDescriptor{std::nullopt, std::vector<Platform::Ace>{}}),
            0u);
  Platform::RegCloseKey(handle);
  // Even when the call fails, exists is set to false, so a caller must look at the error to tell a
  // closed key from a missing one.
  bool exists = true;
  const Error error = RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Closed", exists);
  EXPECT_FALSE(exists);
  ExpectError(error, kRegistrySubkeyOpenFailed, L"", L"SOFTWARE\\Closed");
  // The cause holds the Win32 code in HRESULT form: access denied is 5, which gives 0x80070005.
  EXPECT_EQ(error.GetCause().GetNode()->type->GetNumberParam(error.GetCause().GetNode(), "code"), 0x80070005u);
}

TEST_F(RegistryFacility, TypedReadsTakeOnlyTheirShape) {
  SetRaw(L"SOFTWARE\\Typed", L"d", Platform::Win32::REG_DWORD, Platform::DwordRegData(7));
  SetRaw(L"SOFTWARE\\Typed", L"s", Platform::Win32::REG_SZ, Platform::StringRegData(L"seven"));
  std::wstring text = L"unchanged";
  // The value is there but is a number, so the code is a type mismatch and not "not found", and
  // the text keeps its marker.
  EXPECT_EQ(RegistryReadValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Typed", L"d", text).GetCode(),
            kRegistryValueTypeMismatch);
  EXPECT_EQ(text, L"unchanged");
  std::uint32_t number = 0;
  EXPECT_FALSE(RegistryReadValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Typed", L"d", number).IsSet());
  EXPECT_EQ(number, 7u);
  std::unique_ptr<RegKey> key;
  ASSERT_FALSE(OpenRegSubkey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Typed", key, true).IsSet());
  EXPECT_FALSE(RegistryReadValue(*key, L"s", text).IsSet());
  EXPECT_EQ(text, L"seven");
  std::vector<std::wstring> list;
  // A single string is not turned into a list of one; the shapes must match exactly.
  EXPECT_EQ(RegistryReadValue(*key, L"s", list).GetCode(), kRegistryValueTypeMismatch);
  EXPECT_EQ(RegistryReadValue(*key, L"missing", number).GetCode(), kRegistryValueNotFound);

  // The same rule applies to a value already in memory. The Try functions answer with a bool,
  // while RegistryObtainVariable returns the mismatch as an error.
  RegValueData held = std::uint32_t{3};
  EXPECT_FALSE(TryGetRegistryString(held, text));
  EXPECT_EQ(RegistryObtainVariable(held, text).GetCode(), kRegistryValueTypeMismatch);
  EXPECT_TRUE(VariantTryGetInt(held, number));
  EXPECT_EQ(number, 3u);
  // A value constructed without content holds the string shape.
  EXPECT_EQ(RegValueData().which(), kRegValueString);
}

TEST(MultiStrings, SplitStopsAtTheFirstEmptyString) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> strings;
  };
  // The closing NULs may be missing: in the third row "b" is taken up to the end of the data. A
  // NUL at the very start already counts as the empty string that ends the list, so nothing is
  // returned.
  const Case cases[] = {
      {std::wstring(L"a\0bc\0\0", 7), {L"a", L"bc"}},
      {std::wstring(L"a\0\0b\0\0", 6), {L"a"}},
      {std::wstring(L"a\0b", 3), {L"a", L"b"}},
      {std::wstring(L"\0a\0", 3), {}},
      {L"", {}},
  };
  for (const auto& c : cases) {
    // The old entry shows that the output is replaced and not appended to, even when the result is
    // empty.
    std::vector<std::wstring> strings{L"old"};
    SplitMultiString(c.text, strings);
    EXPECT_EQ(strings, c.strings);
  }
  EXPECT_EQ(JoinMultiString({}), std::wstring(1, L'\0'));
  // Each string gets its own NUL and one more ends the list, which makes five units here.
  EXPECT_EQ(JoinMultiString({L"a", L"b"}), std::wstring(L"a\0b\0\0", 5));
}

}  // namespace
