/*
 * Drives the registry calls on a simulated machine and compares status codes, sizes, ordering,
 * views and access checks with what Windows answers. A TestMachine is alive before the first
 * registry call in each test, either from the fixture or as the first local, and it outlives the
 * handles, which close as the test's locals go out of scope. Tests mostly build keys with Create
 * and store bytes with SetRaw. They then look at the result through GetRaw, the two enumerators or
 * a direct call. Reopening the same path under another case, view or access mask is the usual way
 * to show what a call really did.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/machine_fixture.h"
#include "platform/registry/registry_data.h"

using namespace Platform;
using namespace Platform::Win32;

namespace {

// Owns one handle for a scope. Pass it by reference: a copy would hold the same handle and close
// it a second time. Use each object for one open, since writing a second handle into it would lose
// the first.
struct Key {
  HKEY handle = nullptr;
  ~Key() {
    // A handle that is still null means the open failed or was never tried, so there is nothing to
    // close.
    if (handle != nullptr) RegCloseKey(handle);
  }
};

// Opens the key when it exists already and creates it otherwise. The disposition argument is null,
// so a caller cannot tell which happened. View flags such as KEY_WOW64_32KEY go in through the
// access mask.
LSTATUS Create(HKEY root, const wchar_t* path, Key& key, REGSAM access = KEY_ALL_ACCESS) {
  return RegCreateKeyEx(root, path, 0, nullptr, 0, access, nullptr, &key.handle, nullptr);
}

// Passes the byte count exactly as given and adds no terminator, which lets tests store text that
// is unterminated or has an odd number of bytes.
LSTATUS SetRaw(HKEY key, const wchar_t* name, std::uint32_t type, const std::string& data) {
  return RegSetValueEx(key, name, 0, type, reinterpret_cast<const std::uint8_t*>(data.data()),
                       static_cast<std::uint32_t>(data.size()));
}

// Asks twice: first without a buffer to learn the size, then with a string of that size. When the
// first call fails, its code is returned and data keeps its old content.
LSTATUS GetRaw(HKEY key, const wchar_t* name, std::uint32_t& type, std::string& data) {
  std::uint32_t size = 0;
  LSTATUS rc = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return rc;
  // For an empty value this makes a zero-length string whose data() is still not null, so the
  // second call goes through the buffer path with size 0.
  data.assign(size, '\0');
  rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<std::uint8_t*>(data.data()), &size);
  // The second call writes the size again, and the string follows that figure rather than the
  // first one.
  data.resize(size);
  return rc;
}

// Walks the indexes from 0 until a call fails. Any failure ends the walk, so an error looks the
// same as the end of the list. The buffer fits a key name of 255 units plus its NUL.
std::vector<std::wstring> Subkeys(HKEY key) {
  std::vector<std::wstring> names;
  wchar_t name[256];
  for (std::uint32_t i = 0;; ++i) {
    // The length goes in as the buffer's capacity and comes out as the name's length without its
    // NUL. It must be reset each round, or a short name would shrink the room offered to the next
    // one.
    std::uint32_t length = 256;
    if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

// Works like Subkeys, with the same 256-unit buffer. A longer value name would end the list early,
// so the test that stores a 300-unit name lists the values before it does so.
std::vector<std::wstring> ValueNames(HKEY key) {
  std::vector<std::wstring> names;
  wchar_t name[256];
  for (std::uint32_t i = 0;; ++i) {
    std::uint32_t length = 256;
    if (RegEnumValue(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own machine
// and need not clean up after the others.
class RegistryTest : public ::testing::Test {
 protected:
  TestMachine machine_;
};

TEST_F(RegistryTest, ValuesRoundTripByteForByteWithTheirType) {
  struct Case {
    const wchar_t* name;
    std::uint32_t type;
    std::string data;
  };
  // The text entries show that stored bytes are not repaired: a missing terminator, two
  // terminators and a three-byte string must come back as written. Strings with a NUL inside pass
  // an explicit length, because the plain constructor would stop at that NUL.
  const std::vector<Case> cases = {
      {L"Text", REG_SZ, StringRegData(L"h\u00e9llo \U0001F600")},
      {L"NoTerminator", REG_SZ, UnitsToRegData(L"abc")},
      {L"TwoNuls", REG_SZ, UnitsToRegData(std::wstring(L"abc\0\0", 5))},
      {L"OddLength", REG_SZ, std::string("abc")},
      {L"Expand", REG_EXPAND_SZ, StringRegData(L"%SystemRoot%\\x")},
      {L"Multi", REG_MULTI_SZ, MultiStringRegData({L"a", L"bc"})},
      {L"Dword", REG_DWORD, DwordRegData(0xDEADBEEF)},
      {L"Qword", REG_QWORD, QwordRegData(0x0123456789ABCDEFull)},
      {L"Binary", REG_BINARY, std::string("\x00\x01\xff", 3)},
      {L"Empty", REG_BINARY, std::string()},
      {L"None", REG_NONE, std::string("\x07", 1)},
      {L"Custom", 0x12345, std::string("xyz")},
      {L"", REG_SZ, StringRegData(L"default")},
  };
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Test", key), ERROR_SUCCESS);
  for (const auto& c : cases) ASSERT_EQ(SetRaw(key.handle, c.name, c.type, c.data), ERROR_SUCCESS);
  // Reading starts only after all values are written, so a write that disturbed an earlier value
  // would show up here.
  for (const auto& c : cases) {
    std::uint32_t type = 0;
    std::string data;
    ASSERT_EQ(GetRaw(key.handle, c.name, type, data), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
  // A null name is the default value.
  std::uint32_t type = 0;
  std::string data;
  EXPECT_EQ(GetRaw(key.handle, nullptr, type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, StringRegData(L"default"));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirCase) {
  Key created, opened;
  // The last letter is an accented capital and is opened below in lower case, so folding has to
  // reach beyond ASCII.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor\\MixedCase\u00c9", created), ERROR_SUCCESS);
  ASSERT_EQ(SetRaw(created.handle, L"ValueName", REG_DWORD, DwordRegData(7)), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"software\\VENDOR\\mixedcase\u00e9", 0, KEY_READ,
                         &opened.handle),
            ERROR_SUCCESS);
  std::uint32_t type = 0;
  std::string data;
  EXPECT_EQ(GetRaw(opened.handle, L"VALUENAME", type, data), ERROR_SUCCESS);
  // Setting through another case changes the value, not its name.
  ASSERT_EQ(SetRaw(created.handle, L"valuename", REG_DWORD, DwordRegData(8)), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(opened.handle), std::vector<std::wstring>{L"ValueName"});
  Key vendor;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\vendor", 0, KEY_READ, &vendor.handle),
            ERROR_SUCCESS);
  EXPECT_EQ(Subkeys(vendor.handle), std::vector<std::wstring>{L"MixedCase\u00c9"});
  // A name too long to fold on the stack, non-ASCII units in it.
  std::wstring longName, otherCase;
  // Each position differs only in case, and the direction changes: positions 0 and 1 are lower
  // case in longName and upper case in otherCase, position 2 is the reverse. Neither string is
  // already folded, so both must be converted to match.
  for (int i = 0; i < 300; ++i) {
    longName += i % 3 == 0 ? L'\u00e9' : i % 3 == 1 ? L'k' : L'Q';
    otherCase += i % 3 == 0 ? L'\u00c9' : i % 3 == 1 ? L'K' : L'q';
  }
  ASSERT_EQ(SetRaw(created.handle, longName.c_str(), REG_DWORD, DwordRegData(9)), ERROR_SUCCESS);
  EXPECT_EQ(GetRaw(opened.handle, otherCase.c_str(), type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, DwordRegData(9));
  std::uint32_t value = 0, size = sizeof value;
  // Repeats the lookup through a path instead of an open handle, so the long name is matched by
  // this call as well.
  EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor\\MixedCase\u00c9", otherCase.c_str(), RRF_RT_REG_DWORD,
                        &type, reinterpret_cast<std::uint8_t*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 9u);
}

TEST_F(RegistryTest, SubkeysListInWindowsOrderAndValuesInCreationOrder) {
  Key parent;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Order", parent), ERROR_SUCCESS);
  // The creation order differs from the sorted order, so a list in creation order would fail. The
  // underscore is 0x5F, between 'Z' (0x5A) and 'a' (0x61): comparing lower-cased names would put
  // "_x" first instead of last.
  for (const wchar_t* name : {L"b", L"_x", L"A", L"c", L"B2"}) {
    Key child;
    ASSERT_EQ(Create(parent.handle, name, child), ERROR_SUCCESS);
  }
  // Upper-cased: "A" < "B" < "B2" < "C" < "_X" ('_' sorts after letters).
  EXPECT_EQ(Subkeys(parent.handle), (std::vector<std::wstring>{L"A", L"b", L"B2", L"c", L"_x"}));
  // These names are in neither ascending nor descending order, which sets creation order apart
  // from sorting.
  for (const wchar_t* name : {L"zeta", L"alpha", L"Mid"})
    ASSERT_EQ(SetRaw(parent.handle, name, REG_SZ, StringRegData(L"1")), ERROR_SUCCESS);
  // Rewriting keeps the place; deleting and writing again moves to the end.
  ASSERT_EQ(SetRaw(parent.handle, L"zeta", REG_DWORD, DwordRegData(2)), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValue(parent.handle, L"alpha"), ERROR_SUCCESS);
  ASSERT_EQ(SetRaw(parent.handle, L"alpha", REG_SZ, StringRegData(L"2")), ERROR_SUCCESS);
  // "zeta" stays first although its type and data changed, while "alpha" gave up the second place
  // when it was deleted and came back behind "Mid".
  EXPECT_EQ(ValueNames(parent.handle), (std::vector<std::wstring>{L"zeta", L"Mid", L"alpha"}));
}

TEST_F(RegistryTest, BufferSizesFollowWindows) {
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Sizes", key), ERROR_SUCCESS);
  const std::string data = StringRegData(L"twelve");  // 14 bytes
  ASSERT_EQ(SetRaw(key.handle, L"v", REG_SZ, data), ERROR_SUCCESS);
  struct Case {
    bool withBuffer;
    std::uint32_t size;
    LSTATUS expected;
    std::uint32_t sizeAfter;
  };
  // Six letters and a NUL are seven units of two bytes, hence 14. Without a buffer the call is a
  // size query and succeeds; with 13 bytes it fails but still reports the 14 needed; with 100
  // bytes the size drops to the 14 used.
  for (const Case c : {Case{false, 0, ERROR_SUCCESS, 14}, Case{true, 13, ERROR_MORE_DATA, 14},
                       Case{true, 14, ERROR_SUCCESS, 14}, Case{true, 100, ERROR_SUCCESS, 14}}) {
    std::uint8_t buffer[100] = {};
    std::uint32_t size = c.size, type = 0;
    EXPECT_EQ(RegQueryValueEx(key.handle, L"v", nullptr, &type, c.withBuffer ? buffer : nullptr, &size),
              c.expected);
    EXPECT_EQ(size, c.sizeAfter);
    EXPECT_EQ(type, REG_SZ);
  }
  std::uint8_t buffer[4];
  // A buffer without a size gives the call no limit to write within, so it is refused.
  EXPECT_EQ(RegQueryValueEx(key.handle, L"v", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
  // With every output null the call only tests whether the value exists, which is how later tests
  // use it.
  EXPECT_EQ(RegQueryValueEx(key.handle, L"missing", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

  // Names: the buffer must hold the name and its NUL.
  wchar_t name[8];
  // The name "v" needs two units with its NUL. A length of 1 is too small although the letter
  // alone would fit, and on success the length comes back as 1 because the NUL is not counted.
  std::uint32_t length = 1;
  EXPECT_EQ(RegEnumValue(key.handle, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  length = 2;
  EXPECT_EQ(RegEnumValue(key.handle, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(length, 1u);
  // The call before left 1 here. Restoring the full capacity makes sure the next result comes from
  // the index, which is past the only value, and not from a short buffer.
  length = 8;
  EXPECT_EQ(RegEnumValue(key.handle, 1, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
}

// An empty value's bytes have no address of their own: each reader answers
// size 0 and leaves the caller's buffer as it was.
TEST_F(RegistryTest, AnEmptyValueReadIntoABufferFillsNothing) {
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Empty", key), ERROR_SUCCESS);
  ASSERT_EQ(SetRaw(key.handle, L"e", REG_BINARY, std::string()), ERROR_SUCCESS);
  struct Case {
    const char* reader;
    // Gives the three calls one shape, a data pointer and a size pointer, so that the loop can put
    // the same demands on each.
    std::function<LSTATUS(std::uint8_t*, std::uint32_t*)> read;
  };
  const Case cases[] = {
      {"RegQueryValueEx",
       [&](std::uint8_t* data, std::uint32_t* size) {
         return RegQueryValueEx(key.handle, L"e", nullptr, nullptr, data, size);
       }},
      {"RegGetValue",
       [](std::uint8_t* data, std::uint32_t* size) {
         return RegGetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Empty", L"e", RRF_RT_ANY, nullptr, data, size);
       }},
      {"RegEnumValue",
       [&](std::uint8_t* data, std::uint32_t* size) {
         // Four units are ample for the name "e", so a failure can come only from the data side.
         wchar_t name[4];
         std::uint32_t length = 4;
         return RegEnumValue(key.handle, 0, name, &length, nullptr, nullptr, data, size);
       }},
  };
  for (const Case& c : cases) {
    // Even a buffer with no room must succeed, because an empty value needs none; ERROR_MORE_DATA
    // would be wrong here.
    for (const std::uint32_t room : {0u, 4u}) {
      std::uint8_t buffer[4] = {1, 2, 3, 4};
      std::uint32_t size = room;
      EXPECT_EQ(c.read(buffer, &size), ERROR_SUCCESS) << c.reader << " " << room;
      EXPECT_EQ(size, 0u) << c.reader << " " << room;
      // The bytes start as 1, 2, 3 and 4, which add up to 10. A reader that cleared or wrote even
      // one of them would normally change the sum.
      EXPECT_EQ(buffer[0] + buffer[1] + buffer[2] + buffer[3], 10) << c.reader << " " << room;
    }
    // The rule that a buffer needs a size also holds when there would be nothing to copy.
    std::uint8_t buffer[1];
    EXPECT_EQ(c.read(buffer, nullptr), ERROR_INVALID_PARAMETER) << c.reader;
  }
}

TEST_F(RegistryTest, KeyInformationCountsAndLengths) {
  Key key, child;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Info", key), ERROR_SUCCESS);
  ASSERT_EQ(Create(key.handle, L"LongerName", child), ERROR_SUCCESS);
  // The longest data and the longest name sit on different values: "abc" holds 40 bytes and
  // "abcdef" only 4. The two maxima therefore have to be tracked separately to give 40 and 6.
  ASSERT_EQ(SetRaw(key.handle, L"abc", REG_BINARY, std::string(40, 'x')), ERROR_SUCCESS);
  ASSERT_EQ(SetRaw(key.handle, L"abcdef", REG_DWORD, DwordRegData(1)), ERROR_SUCCESS);
  std::uint32_t subkeys = 0, maxSubkey = 0, values = 0, maxValueName = 0, maxValue = 0, sdSize = 0;
  ASSERT_EQ(RegQueryInfoKey(key.handle, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &values,
                            &maxValueName, &maxValue, &sdSize, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 1u);
  // "LongerName" has 10 units; like the value name length below, the figure leaves out the NUL, so
  // a caller must add one when sizing a buffer.
  EXPECT_EQ(maxSubkey, 10u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxValueName, 6u);
  EXPECT_EQ(maxValue, 40u);
  // Only a lower bound is checked, so the test does not depend on the exact descriptor a new key
  // receives.
  EXPECT_GT(sdSize, 20u);
}

TEST_F(RegistryTest, DeletingFollowsWindowsRules) {
  Key parent, child;
  // Creating the child also creates the missing "Del" above it, which the deletions below rely on.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Del\\Child", child), ERROR_SUCCESS);
  // A key that still has a subkey is refused with ERROR_ACCESS_DENIED, the same code as for a
  // missing right.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Del"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Del\\Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE"), ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\DEL\\child"), ERROR_SUCCESS);
  // The open handle now refers to a deleted key.
  EXPECT_EQ(SetRaw(child.handle, L"x", REG_DWORD, DwordRegData(1)), ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryValueEx(child.handle, L"x", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  // The parent can go now although a handle to its deleted child is still open: the handle does
  // not count as a subkey.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Del"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Del", 0, KEY_READ, &parent.handle),
            ERROR_FILE_NOT_FOUND);
  // A failed open must leave the handle null, because Key would otherwise close something it never
  // received.
  EXPECT_EQ(parent.handle, nullptr);
}

TEST_F(RegistryTest, DeleteTreeRemovesEverythingBelow) {
  Key leaf, top;
  // One call builds the whole chain, and the handle to its lowest key stays open while the tree is
  // deleted. Neither the nesting nor that handle may stop the deletion.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree\\A\\B\\C", leaf), ERROR_SUCCESS);
  ASSERT_EQ(SetRaw(leaf.handle, L"v", REG_DWORD, DwordRegData(1)), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree", 0, KEY_READ, &top.handle),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, PathsAreChecked) {
  Key key;
  struct Case {
    std::wstring path;
    LSTATUS expected;
  };
  // A leading or doubled backslash makes a path invalid, while a single one at the end is dropped.
  // A name may have 255 units but not 256. A new key directly below the machine root is refused
  // even to a caller who may create keys under SOFTWARE.
  const std::vector<Case> cases = {
      {L"\\SOFTWARE\\X", ERROR_BAD_PATHNAME},
      {L"SOFTWARE\\\\X", ERROR_BAD_PATHNAME},
      {L"SOFTWARE\\X\\\\", ERROR_BAD_PATHNAME},
      {L"SOFTWARE\\" + std::wstring(256, L'a'), ERROR_INVALID_PARAMETER},
      {L"SOFTWARE\\" + std::wstring(255, L'a'), ERROR_SUCCESS},
      {L"SOFTWARE\\Trailing\\", ERROR_SUCCESS},
      {L"NewRootKey", ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    Key created;
    // The path's length is printed because it tells the cases apart, including the two long ones
    // at 264 and 265 units.
    EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, c.path.c_str(), created), c.expected) << c.path.size();
  }
  Key trailing;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Trailing", 0, KEY_READ, &trailing.handle),
            ERROR_SUCCESS);
  // A path too long to fold on the stack is found as it was made.
  Key longest;
  // The key was created from lower-case letters and is opened with capitals, so the 255-unit name
  // has to be folded and not merely compared.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, (L"software\\" + std::wstring(255, L'A')).c_str(), 0, KEY_READ,
                         &longest.handle),
            ERROR_SUCCESS);
  // A made-up number that no open returned must be rejected, not treated as a pointer to follow.
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(std::uintptr_t{0x4242})), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ThirtyTwoBitViewLivesUnderWow6432Node) {
  Key key32, seen64, physical;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor32", key32, KEY_ALL_ACCESS | KEY_WOW64_32KEY),
            ERROR_SUCCESS);
  // The flag for the 64-bit view must miss the key, and the spelled-out path below must find it.
  // Together they show that the 32-bit request was redirected, not ignored.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor32", 0, KEY_READ | KEY_WOW64_64KEY,
                         &seen64.handle),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Vendor32", 0, KEY_READ,
                         &physical.handle),
            ERROR_SUCCESS);
  // Asking the 32-bit view for the node itself does not nest it twice.
  Key again;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Vendor32", 0,
                         KEY_READ | KEY_WOW64_32KEY, &again.handle),
            ERROR_SUCCESS);
}

TEST(RegistryViews, ThirtyTwoBitMachineHasOneView) {
  TestMachine machine("win51-workstation");
  Key key, seen;
  // The key is created with the 32-bit flag and opened without it. On this machine the flag
  // redirects nothing, so both calls reach the same key.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", key, KEY_ALL_ACCESS | KEY_WOW64_32KEY),
            ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", 0, KEY_READ, &seen.handle), ERROR_SUCCESS);
}

TEST_F(RegistryTest, HandlesAllowOnlyWhatWasGranted) {
  Key writable, readOnly;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Granted", writable), ERROR_SUCCESS);
  // The user and the key are the same as for the first handle, so only the access asked for at
  // opening can explain the refusals that follow.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Granted", 0, KEY_READ, &readOnly.handle),
            ERROR_SUCCESS);
  EXPECT_EQ(SetRaw(readOnly.handle, L"v", REG_DWORD, DwordRegData(1)), ERROR_ACCESS_DENIED);
  // No value "v" exists yet, because the write before it was refused. Getting ERROR_ACCESS_DENIED
  // and not ERROR_FILE_NOT_FOUND shows that the right is checked before the value is looked up.
  EXPECT_EQ(RegDeleteValue(readOnly.handle, L"v"), ERROR_ACCESS_DENIED);
  Key sub;
  EXPECT_EQ(Create(readOnly.handle, L"Sub", sub), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetRaw(writable.handle, L"v", REG_DWORD, DwordRegData(1)), ERROR_SUCCESS);
}

TEST(RegistryAccessChecks, StandardUserReadsMachineKeysAndWritesOwnHive) {
  TestMachine machine("not-admin");
  Key software, created, user;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                         KEY_READ, &software.handle),
            ERROR_SUCCESS);
  Key writable;
  // The KEY_READ open above succeeded one level deeper, so it is the write access that this user
  // lacks, not the path.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft", 0, KEY_WRITE, &writable.handle),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", created), ERROR_ACCESS_DENIED);
  // The same kind of creation that was just refused under the machine root works in the user's own
  // hive.
  ASSERT_EQ(Create(HKEY_CURRENT_USER, L"Software\\Vendor", user), ERROR_SUCCESS);
  EXPECT_EQ(SetRaw(user.handle, L"v", REG_SZ, StringRegData(L"mine")), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ClassesRootAndCurrentUserAreKeysOfTheHives) {
  Key cls, viaMachine;
  ASSERT_EQ(Create(HKEY_CLASSES_ROOT, L".orva", cls), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\.orva", 0, KEY_READ, &viaMachine.handle),
            ERROR_SUCCESS);
  Key user, users;
  ASSERT_EQ(Create(HKEY_CURRENT_USER, L"Software\\Mine", user), ERROR_SUCCESS);
  // A null subkey opens the root itself, which gives a handle that Subkeys can list.
  ASSERT_EQ(RegOpenKeyEx(HKEY_USERS, nullptr, 0, KEY_READ, &users.handle), ERROR_SUCCESS);
  const auto sids = Subkeys(users.handle);
  ASSERT_EQ(sids.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the SID may differ between machines.
  EXPECT_EQ(sids[0].rfind(L"S-1-5-21-", 0), 0u);
}

TEST_F(RegistryTest, SecurityOfAProtectedKeyYieldsToOwnership) {
  // A key only the system may touch.
  const SecurityDescriptor locked{
      CreateWellKnownSid(WellKnownSid::LocalSystem),
      std::vector<Ace>{{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, CreateWellKnownSid(WellKnownSid::LocalSystem)}}};
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Locked", key), ERROR_SUCCESS);
  // The flags pick the part of the descriptor that is applied, so the empty list here is not used.
  // This ownership is what later lets the test undo the lock.
  ASSERT_EQ(RegSetKeySecurity(key.handle, OWNER_SECURITY_INFORMATION, SecurityDescriptor{CreateWellKnownSid(WellKnownSid::BuiltinAdministrators), {}}),
            ERROR_SUCCESS);
  // The open handle keeps the rights it was granted before the lock. That is why the owner change
  // below fails on the owner it names and not on access.
  ASSERT_EQ(RegSetKeySecurity(key.handle, DACL_SECURITY_INFORMATION, locked), ERROR_SUCCESS);
  // Owner change to SYSTEM is refused: the token is not SYSTEM.
  EXPECT_EQ(RegSetKeySecurity(key.handle, OWNER_SECURITY_INFORMATION, locked), ERROR_INVALID_OWNER);

  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Locked"), ERROR_ACCESS_DENIED);
  Key owner;
  // Owning a key implies the right to read and rewrite its DACL, but not WRITE_OWNER, which the
  // DACL would have to grant.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Locked", 0, WRITE_OWNER, &owner.handle),
            ERROR_ACCESS_DENIED);
  // Administrators still own it, so they may rewrite its DACL.
  Key dac;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Locked", 0, WRITE_DAC | READ_CONTROL, &dac.handle),
            ERROR_SUCCESS);
  SecurityDescriptor read;
  ASSERT_EQ(RegGetKeySecurity(dac.handle, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, read),
            ERROR_SUCCESS);
  EXPECT_EQ(read.dacl, locked.dacl);
  const SecurityDescriptor open{std::nullopt, std::vector<Ace>{{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS,
                                                               CreateWellKnownSid(WellKnownSid::BuiltinAdministrators)}}};
  // The handle was opened with only WRITE_DAC and READ_CONTROL, which is enough to replace the
  // DACL. The deletion by path is then checked against the new list and succeeds, where it was
  // refused before.
  ASSERT_EQ(RegSetKeySecurity(dac.handle, DACL_SECURITY_INFORMATION, open), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Locked"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, EntriesAreWeighedInOrderUntilEverythingAskedIsAllowed) {
  const Sid admins = CreateWellKnownSid(WellKnownSid::BuiltinAdministrators);
  const Ace allowQuery{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_QUERY_VALUE, admins};
  const Ace denyQuery{ACCESS_DENIED_ACE_TYPE, 0, KEY_QUERY_VALUE, admins};
  const Ace denySet{ACCESS_DENIED_ACE_TYPE, 0, KEY_SET_VALUE, admins};
  const Ace allowAll{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, admins};
  struct Case {
    std::vector<Ace> dacl;
    REGSAM desired;
    LSTATUS open;
    LSTATUS read;  // a single read, which asks for KEY_QUERY_VALUE only
  };
  // In the first case the first entry grants the only bit asked for, so the deny behind it no
  // longer matters. In the third, the first entry grants the query bit, the set bit is still open
  // when denySet is reached, and the whole open fails. The single read with that same list asks
  // only for the query bit and succeeds.
  const Case cases[] = {
      {{allowQuery, denyQuery}, KEY_QUERY_VALUE, ERROR_SUCCESS, ERROR_SUCCESS},
      {{denyQuery, allowAll}, KEY_QUERY_VALUE, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {{allowQuery, denySet, allowAll}, KEY_QUERY_VALUE | KEY_SET_VALUE, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
      {{allowQuery, denySet, allowAll}, KEY_QUERY_VALUE, ERROR_SUCCESS, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    Key key;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ordered", key), ERROR_SUCCESS);
    // The value must be written before the DACL is replaced, so that the read below can fail only
    // for want of access.
    ASSERT_EQ(SetRaw(key.handle, L"v", REG_DWORD, DwordRegData(7)), ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeySecurity(key.handle, DACL_SECURITY_INFORMATION, SecurityDescriptor{std::nullopt, c.dacl}),
              ERROR_SUCCESS);
    Key opened;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ordered", 0, c.desired, &opened.handle), c.open)
        << c.dacl.size() << " entries, desired " << c.desired;
    std::uint32_t type = 0, data = 0, size = sizeof data;
    EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ordered", L"v", RRF_RT_REG_DWORD, &type,
                          reinterpret_cast<std::uint8_t*>(&data), &size),
              c.read);
    // The handle from Create still has full access, so it can restore a permissive DACL under
    // every case. Without this step the deletion by path could be refused, and the next case would
    // begin on a leftover key.
    ASSERT_EQ(RegSetKeySecurity(key.handle, DACL_SECURITY_INFORMATION,
                                SecurityDescriptor{std::nullopt, std::vector<Ace>{allowAll}}),
              ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ordered"), ERROR_SUCCESS);
  }
  // Asking for the most allowed still weighs every entry: the denied right
  // is left out even though a later entry allows it.
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ordered", key), ERROR_SUCCESS);
  ASSERT_EQ(RegSetKeySecurity(key.handle, DACL_SECURITY_INFORMATION,
                              SecurityDescriptor{std::nullopt, std::vector<Ace>{allowQuery, denySet, allowAll}}),
            ERROR_SUCCESS);
  Key most;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ordered", 0, MAXIMUM_ALLOWED, &most.handle), ERROR_SUCCESS);
  std::uint32_t type = 0;
  std::string data;
  // ERROR_FILE_NOT_FOUND proves that the handle may query values; without that right the answer
  // would be ERROR_ACCESS_DENIED.
  EXPECT_EQ(GetRaw(most.handle, L"missing", type, data), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SetRaw(most.handle, L"v", REG_DWORD, DwordRegData(1)), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(most.handle, L"v"), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing) {
  constexpr int kThreads = 4, kValues = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kValues; ++i) {
        Key key;
        // Names run from "t0_0" to "t3_24", so no two writes share a name and none can hide the
        // loss of another.
        const std::wstring name = L"t" + std::to_wstring(t) + L"_" + std::to_wstring(i);
        // Every round opens or creates the key again, so the threads also race to create it. A
        // failure is not reported here; it shows as a missing name in the final count.
        if (Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Parallel", key) == ERROR_SUCCESS)
          SetRaw(key.handle, name.c_str(), REG_DWORD, DwordRegData(static_cast<std::uint32_t>(i)));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  Key key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Parallel", 0, KEY_READ, &key.handle), ERROR_SUCCESS);
  // Four threads with 25 values each must leave exactly 100 names.
  EXPECT_EQ(ValueNames(key.handle).size(), static_cast<std::size_t>(kThreads * kValues));
}

}  // namespace
