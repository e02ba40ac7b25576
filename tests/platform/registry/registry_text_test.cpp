/*
 * Checks the text side of the registry: parsing root names, exporting a key as .reg text, and
 * importing such text. The export test sends its text through encoding and decoding and imports it
 * into a machine where the key was deleted, so the values can come only from the text. The failure
 * tests pin down the line number that an import reports, counted from 1. Set prepares keys under
 * the machine root, and a TestMachine must exist before it runs.
 */
#include "platform/registry/registry_text.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "platform/registry/registry_data.h"

using namespace Platform;
using namespace Platform::Win32;

namespace {

// Returns void because the ASSERT macros leave the function with a bare return. A failure
// therefore ends only this helper, and the calling test runs on with the failure recorded.
void Set(const wchar_t* path, const wchar_t* name, std::uint32_t type, const std::string& data,
         REGSAM view = 0) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, name, 0, type, reinterpret_cast<const std::uint8_t*>(data.data()),
                          static_cast<std::uint32_t>(data.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(RegistryPath, RootsAndNames) {
  struct Case {
    const wchar_t* path;
    bool ok;
    HKEY root;
    const wchar_t* rootName;
    const wchar_t* subKey;
  };
  // Short and full root names in either case give the full upper-case name. A single backslash at
  // the end is dropped, and a bare root has an empty subkey. The HKCC root and a path that names a
  // remote server are refused.
  const Case cases[] = {
      {L"HKLM\\SOFTWARE\\X", true, HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE", L"SOFTWARE\\X"},
      {L"hkey_current_user\\Software\\", true, HKEY_CURRENT_USER, L"HKEY_CURRENT_USER", L"Software"},
      {L"HKCR", true, HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT", L""},
      {L"HKU\\.DEFAULT", true, HKEY_USERS, L"HKEY_USERS", L".DEFAULT"},
      {L"HKCC\\System", false, nullptr, L"", L""},
      {L"\\\\server\\HKLM\\SOFTWARE", false, nullptr, L"", L""},
  };
  for (const auto& c : cases) {
    HKEY root = nullptr;
    std::wstring rootName, subKey;
    ASSERT_EQ(ParseRegistryPath(c.path, root, rootName, subKey), c.ok) << c.path;
    // For a refused path only the result counts; the outputs are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(root, c.root);
    EXPECT_EQ(rootName, c.rootName);
    EXPECT_EQ(subKey, c.subKey);
  }
}

TEST(RegFile, ExportThenImportRestoresEveryValueExactly) {
  TestMachine machine;
  struct Value {
    const wchar_t* path;
    const wchar_t* name;
    std::uint32_t type;
    std::string data;
  };
  // Several entries do not fit the plain notation of their type: text with a line break, text
  // without a terminator and a one-byte REG_DWORD. They must survive with type and exact bytes,
  // not as a tidied value.
  const std::vector<Value> values = {
      {L"SOFTWARE\\Exp", L"Plain", REG_SZ, StringRegData(L"quote \" backslash \\ \u00e9")},
      {L"SOFTWARE\\Exp", L"", REG_SZ, StringRegData(L"default")},
      {L"SOFTWARE\\Exp", L"TwoLines", REG_SZ, StringRegData(L"a\r\nb")},
      {L"SOFTWARE\\Exp", L"NoNul", REG_SZ, UnitsToRegData(L"abc")},
      {L"SOFTWARE\\Exp", L"Dword", REG_DWORD, DwordRegData(0x00ABCDEF)},
      {L"SOFTWARE\\Exp", L"ShortDword", REG_DWORD, std::string("\x01", 1)},
      {L"SOFTWARE\\Exp", L"Qword", REG_QWORD, QwordRegData(1)},
      {L"SOFTWARE\\Exp", L"Long", REG_BINARY, std::string(200, '\x5a')},
      {L"SOFTWARE\\Exp", L"Empty", REG_BINARY, std::string()},
      {L"SOFTWARE\\Exp", L"Custom", 0x1234, std::string("\x00\x01", 2)},
      {L"SOFTWARE\\Exp\\Sub\\Deeper", L"Multi", REG_MULTI_SZ, MultiStringRegData({L"x", L"y"})},
  };
  for (const auto& v : values) Set(v.path, v.name, v.type, v.data);
  std::wstring text;
  ASSERT_EQ(ExportRegistryText(L"HKLM\\SOFTWARE\\Exp", 0, text), ERROR_SUCCESS);
  EXPECT_EQ(text.rfind(L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Exp]\r\n", 0), 0u);
  // Measures each line up to its CRLF and steps over those two units. The 200-byte value makes
  // this matter, since its hex digits alone take 400 units and have to be wrapped.
  for (std::size_t start = 0, end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
    EXPECT_LE(end - start, 80u) << std::string(text.begin() + start, text.begin() + end);

  ASSERT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Exp"), ERROR_SUCCESS);
  std::wstring decoded;
  ASSERT_TRUE(DecodeRegFile(EncodeRegFile(text), decoded));
  std::size_t line = 0;
  ASSERT_EQ(ImportRegistryText(decoded, 0, &line), ERROR_SUCCESS) << line;
  for (const auto& v : values) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, v.path, 0, KEY_READ, &key), ERROR_SUCCESS);
    std::uint32_t type = 0, size = 0;
    ASSERT_EQ(RegQueryValueEx(key, v.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << v.name;
    std::string data(size, '\0');
    ASSERT_EQ(RegQueryValueEx(key, v.name, nullptr, &type, reinterpret_cast<std::uint8_t*>(data.data()), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, v.type) << v.name;
    EXPECT_EQ(data, v.data) << v.name;
    RegCloseKey(key);
  }
}

TEST(RegFile, ImportDeletesAndReportsTheBadLine) {
  TestMachine machine;
  Set(L"SOFTWARE\\Gone\\Child", L"v", REG_DWORD, DwordRegData(1));
  Set(L"SOFTWARE\\Keep", L"old", REG_DWORD, DwordRegData(1));
  // This text uses bare LF line ends, a comment, a minus before a key to delete it with its child,
  // and a minus as data to delete one value.
  const std::wstring good =
      L"Windows Registry Editor Version 5.00\n\n; comment\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\n"
      L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keep]\n\"old\"=-\n\"new\"=dword:0000002a\n";
  ASSERT_EQ(ImportRegistryText(good, 0, nullptr), ERROR_SUCCESS);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Gone", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Keep", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, L"old", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueEx(key, L"new", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);

  struct Case {
    std::wstring text;
    std::size_t line;
  };
  const std::wstring header = L"Windows Registry Editor Version 5.00\r\n";
  const Case cases[] = {
      {L"Not a registry file\r\n", 1},
      {L"", 1},
      {header + L"\"v\"=dword:1\r\n", 2},
      {header + L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\r\n\"v\"=dword:123456789\r\n", 3},
      {header + L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\r\n\"v\"=hex:1,2\r\n", 3},
      {header + L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\r\n\"v=\"x\"\r\n", 3},
      {header + L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\r\n\"v\"=hex(zz):00\r\n", 3},
      {header + L"[HKEY_NOWHERE\\K]\r\n", 2},
      {header + L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\K\r\n", 2},
  };
  for (const auto& c : cases) {
    std::size_t line = 0;
    EXPECT_EQ(ImportRegistryText(c.text, 0, &line), ERROR_INVALID_DATA) << c.line;
    EXPECT_EQ(line, c.line);
  }
  std::wstring text;
  // After the two-byte mark one byte is left, which is half of a UTF-16 unit, so decoding must
  // fail.
  EXPECT_FALSE(DecodeRegFile(std::string("\xFF\xFE\x41", 3), text));
  // Here the line break is in the value's name. In the export test above it was in the data, which
  // could be exported.
  Set(L"SOFTWARE\\Broken", L"Two\nLines", REG_SZ, StringRegData(L"x"));
  EXPECT_EQ(ExportRegistryText(L"HKLM\\SOFTWARE\\Broken", 0, text), ERROR_INVALID_DATA);
}

TEST(RegFile, ContinuedHexValuesJoinTheirLines) {
  TestMachine machine;
  const std::wstring head = L"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Cont]\r\n";
  struct Case {
    const char* name;
    std::wstring body;
    std::string data;     // of "v" when the import succeeds
    std::size_t badLine;  // 0: succeeds
  };
  const Case cases[] = {
      {"blanks around pieces", L"\"v\"=hex:01,02,\\\r\n  03,\t\\ \r\n\t04\r\n", "\x01\x02\x03\x04", 0},
      {"blank before the backslash", L"\"v\"=hex:01, \\\n  02\n", "\x01\x02", 0},
      {"typed hex", L"\"v\"=hex(3):0a,\\\r\n 0b\r\n", "\x0a\x0b", 0},
      {"lines counted past a continued value", L"\"v\"=hex:01,\\\r\n02\r\n\"w\"=dword:zz\r\n", "", 5},
      {"bad byte on a later line", L"\"v\"=hex:01,\\\r\n zz\r\n", "", 3},
      {"only hex values continue", L"\"d\"=dword:00000001\\\r\n\"e\"=dword:2\r\n", "", 3},
      {"empty line ends the value", L"\"v\"=hex:01,\\\r\n\r\n02\r\n", "", 3},
      {"continued to the end", L"\"v\"=hex:01,\\", "", 3},
  };
  for (const Case& c : cases) {
    std::size_t line = 0;
    const LSTATUS rc = ImportRegistryText(head + c.body, 0, &line);
    if (c.badLine != 0) {
      EXPECT_EQ(rc, ERROR_INVALID_DATA) << c.name;
      EXPECT_EQ(line, c.badLine) << c.name;
      continue;
    }
    ASSERT_EQ(rc, ERROR_SUCCESS) << c.name << " line " << line;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Cont", 0, KEY_READ, &key), ERROR_SUCCESS);
    // The longest expected value has 4 bytes, so 16 are enough. The size comes back as the real
    // length and limits the comparison.
    std::uint8_t data[16] = {};
    std::uint32_t size = sizeof data;
    EXPECT_EQ(RegQueryValueEx(key, L"v", nullptr, nullptr, data, &size), ERROR_SUCCESS) << c.name;
    RegCloseKey(key);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), c.data) << c.name;
  }
}

}  // namespace
