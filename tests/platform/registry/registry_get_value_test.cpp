/*
 * Checks RegGetValue, the single-call read, against registry data that the fixture writes before
 * each test. Tables cover type filters, the 32-bit and 64-bit views, buffer sizes and reads below
 * an opened key. Later tests mix reads with changes: a read transaction must keep its snapshot
 * while another thread writes, and access answers must follow changes to the key's list, the
 * thread's token and its privileges. In those step tables each step starts from the state the one
 * before it left, so their order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/database/machine_db.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_data.h"
#include "platform/security/accounts.h"
#include "platform/security/sid.h"
#include "platform/security/token.h"
#include "platform/security/token_access.h"
#include "support/machine_fixture.h"

using namespace Platform;
using namespace Platform::Win32;

namespace {

// Opens the key, making it first if it is absent, and stores the bytes exactly as given. The first
// status that is not success is returned. view is added to the access mask, so KEY_WOW64_32KEY
// sends the write to the 32-bit side.
LSTATUS SetValueBelow(HKEY root, const wchar_t* path, const wchar_t* name, std::uint32_t type,
                      const std::string& data, REGSAM view = 0) {
  HKEY key = nullptr;
  LSTATUS rc = RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueEx(key, name, 0, type, reinterpret_cast<const std::uint8_t*>(data.data()),
                     static_cast<std::uint32_t>(data.size()));
  RegCloseKey(key);
  return rc;
}

// A value read the usual way: open, query, close.
std::string ReadWithOpenQueryClose(const wchar_t* path, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "(no key)";
  std::uint8_t buffer[64];
  // Goes in as the room available and comes back as the length of the data, which then sizes the
  // returned string.
  std::uint32_t size = sizeof buffer;
  const LSTATUS rc = RegQueryValueEx(key, name, nullptr, nullptr, buffer, &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? std::string(reinterpret_cast<char*>(buffer), size) : "(no value)";
}

// The same read in one call, so a test can compare both routes. Failures come back as a bracketed
// text that cannot equal the data the tests expect.
std::string ReadWithRegGetValue(const wchar_t* path, const wchar_t* name) {
  std::uint8_t buffer[64];
  std::uint32_t size = sizeof buffer;
  if (RegGetValue(HKEY_LOCAL_MACHINE, path, name, RRF_RT_ANY, nullptr, buffer, &size) != ERROR_SUCCESS)
    return "(failed)";
  return std::string(reinterpret_cast<char*>(buffer), size);
}

// Every test begins with language, count and odd under SOFTWARE\Vendor, and with bits in the
// 32-bit view alone. A successful read of bits therefore proves that the 32-bit view was used.
class RegGetValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SetValueBelow(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", L"language", REG_SZ, StringRegData(L"en-US")),
              ERROR_SUCCESS);
    ASSERT_EQ(SetValueBelow(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", L"count", REG_DWORD, DwordRegData(7)),
              ERROR_SUCCESS);
    // Type 42 has no RRF_RT_ flag of its own, so RRF_RT_ANY is the one filter that lets it
    // through.
    ASSERT_EQ(SetValueBelow(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", L"odd", 42, "x"), ERROR_SUCCESS);
    ASSERT_EQ(SetValueBelow(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", L"bits", REG_SZ, StringRegData(L"32"),
                            KEY_WOW64_32KEY),
              ERROR_SUCCESS);
  }
  // Built with the fixture object, so it exists before SetUp writes the values and is taken down
  // after the test.
  TestMachine machine_;
};

TEST_F(RegGetValueTest, ReadsTheValueBelowTheKeyAsQueryValueDoes) {
  struct Case {
    const char* name;
    const wchar_t* subKey;
    const wchar_t* value;
    std::uint32_t flags;
    // The room the call is told about; the real buffer below stays at 64 bytes, so the
    // small-buffer row does not depend on a smaller array.
    std::uint32_t bufferSize;
    LSTATUS expected;
    // Zero is the value type starts with, so those rows require the call to leave it alone. The
    // small-buffer row still expects REG_SZ: the type is reported even when the data does not fit.
    std::uint32_t expectedType;
    std::string expectedData;
  };
  const std::string language = StringRegData(L"en-US");
  const std::uint32_t languageSize = static_cast<std::uint32_t>(language.size());
  const std::vector<Case> cases = {
      {"string", L"SOFTWARE\\Vendor", L"language", RRF_RT_REG_SZ, 64, ERROR_SUCCESS, REG_SZ, language},
      {"case-blind names", L"software\\VENDOR", L"LANGUAGE", RRF_RT_ANY, 64, ERROR_SUCCESS, REG_SZ, language},
      {"number", L"SOFTWARE\\Vendor", L"count", RRF_RT_REG_DWORD, 64, ERROR_SUCCESS, REG_DWORD, DwordRegData(7)},
      {"other type than asked", L"SOFTWARE\\Vendor", L"count", RRF_RT_REG_SZ, 64, ERROR_UNSUPPORTED_TYPE, 0, ""},
      {"type without a flag, any", L"SOFTWARE\\Vendor", L"odd", RRF_RT_ANY, 64, ERROR_SUCCESS, 42, "x"},
      {"type without a flag, some", L"SOFTWARE\\Vendor", L"odd", RRF_RT_REG_BINARY | RRF_RT_REG_SZ, 64,
       ERROR_UNSUPPORTED_TYPE, 0, ""},
      {"32-bit view", L"SOFTWARE\\Vendor", L"bits", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, 64, ERROR_SUCCESS,
       REG_SZ, StringRegData(L"32")},
      {"64-bit view", L"SOFTWARE\\Vendor", L"bits", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, 64,
       ERROR_FILE_NOT_FOUND, 0, ""},
      {"missing key", L"SOFTWARE\\Nobody", L"language", RRF_RT_ANY, 64, ERROR_FILE_NOT_FOUND, 0, ""},
      {"missing value", L"SOFTWARE\\Vendor", L"nothing", RRF_RT_ANY, 64, ERROR_FILE_NOT_FOUND, 0, ""},
      {"small buffer", L"SOFTWARE\\Vendor", L"language", RRF_RT_ANY, 2, ERROR_MORE_DATA, REG_SZ, ""},
      {"no type asked", L"SOFTWARE\\Vendor", L"language", RRF_NOEXPAND, 64, ERROR_INVALID_PARAMETER, 0, ""},
      {"both views", L"SOFTWARE\\Vendor", L"language", RRF_RT_ANY | RRF_SUBKEY_WOW6432KEY | RRF_SUBKEY_WOW6464KEY,
       64, ERROR_INVALID_PARAMETER, 0, ""},
      {"unknown flag", L"SOFTWARE\\Vendor", L"language", RRF_RT_ANY | 0x00100000, 64, ERROR_INVALID_PARAMETER, 0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t buffer[64] = {};
    std::uint32_t size = c.bufferSize;
    std::uint32_t type = 0;
    EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, c.subKey, c.value, c.flags, &type, buffer, &size), c.expected);
    EXPECT_EQ(type, c.expectedType);
    // buffer and size describe stored data only after success, so the bytes are not compared for
    // the failing rows.
    if (c.expected == ERROR_SUCCESS) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), c.expectedData);
    }
    // Offered 2 bytes, the call must answer with the full length of the stored string, so a caller
    // knows how much room to bring next time.
    if (c.expected == ERROR_MORE_DATA) {
      EXPECT_EQ(size, languageSize);
    }
  }
}

TEST_F(RegGetValueTest, WithoutASubkeyReadsTheKeyItself) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", 0, KEY_READ, &key), ERROR_SUCCESS);
  std::uint32_t size = 0;
  // Without a buffer this is a question about size: it succeeds although size came in as 0, and
  // gives the 4 bytes of a REG_DWORD.
  EXPECT_EQ(RegGetValue(key, nullptr, L"count", RRF_RT_REG_DWORD, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  RegCloseKey(key);
}

// A read below an opened key starts from the key's own path: the 32-bit
// view goes in after HKEY_LOCAL_MACHINE\\SOFTWARE whether that lies in the
// opened key, in the subkey, or between them, and not twice.
TEST_F(RegGetValueTest, TheThirtyTwoBitViewBelowAnOpenedKey) {
  // openedView shapes the opening of the key and flags the read below it. For the first row,
  // SOFTWARE opened plainly and vENDOR read with the 32-bit flag must end at
  // SOFTWARE\Wow6432Node\Vendor. When the opened key already lies in that view, the flag must not
  // add Wow6432Node a second time.
  struct Case {
    const char* name;
    const wchar_t* opened;
    REGSAM openedView;
    const wchar_t* subKey;
    std::uint32_t flags;
    LSTATUS expected;
  };
  const std::vector<Case> cases = {
      {"view after the opened key", L"SOFTWARE", 0, L"vENDOR", RRF_SUBKEY_WOW6432KEY, ERROR_SUCCESS},
      {"opened key in the view", L"Software", KEY_WOW64_32KEY, L"vENDOR", 0, ERROR_SUCCESS},
      {"opened key in the view, asked again", L"Software", KEY_WOW64_32KEY, L"vENDOR", RRF_SUBKEY_WOW6432KEY,
       ERROR_SUCCESS},
      {"opened key named in the view", L"software\\wow6432NODE", 0, L"vENDOR", RRF_SUBKEY_WOW6432KEY,
       ERROR_SUCCESS},
      {"view inside the opened key", L"SOFTWARE\\vendor", 0, nullptr, RRF_SUBKEY_WOW6432KEY, ERROR_SUCCESS},
      {"view inside the opened key, below it", L"SOFTWARE\\vendor", 0, L"", RRF_SUBKEY_WOW6432KEY, ERROR_SUCCESS},
      {"64-bit view after the opened key", L"SOFTWARE", 0, L"vENDOR", 0, ERROR_FILE_NOT_FOUND},
      {"64-bit view of the opened key", L"SOFTWARE\\vendor", 0, nullptr, RRF_SUBKEY_WOW6464KEY,
       ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HKEY key = nullptr;
    // Opening must succeed in every row, even where the read is to fail; SOFTWARE\Vendor exists in
    // both views because SetUp wrote values to each.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, c.opened, 0, KEY_READ | c.openedView, &key), ERROR_SUCCESS);
    std::uint8_t buffer[64] = {};
    std::uint32_t size = sizeof buffer;
    EXPECT_EQ(RegGetValue(key, c.subKey, L"bits", RRF_RT_REG_SZ | c.flags, nullptr, buffer, &size), c.expected);
    if (c.expected == ERROR_SUCCESS) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), StringRegData(L"32"));
    }
    RegCloseKey(key);
  }
}

// Nothing has been written for this user, so the answer must be a plain missing key and not an
// error about the hive.
TEST(RegGetValueHives, TheCurrentUsersHiveIsMadeBeforeTheRead) {
  TestMachine machine;
  std::uint32_t size = 0;
  EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, L"Software\\Vendor", L"v", RRF_RT_ANY, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
}

// Inside a read transaction every look-up sees the snapshot of its first
// read, while another thread's connection commits a change.
TEST_F(RegGetValueTest, AReadTransactionSeesOneSnapshotWhileAnotherConnectionWrites) {
  const std::string before = StringRegData(L"en-US");
  const std::string after = StringRegData(L"de-DE");
  // The write needs a thread of its own because the calling thread's connection is inside the read
  // transaction. Joining before the return means the change is finished when the next read starts.
  auto write = [] {
    std::thread writer([] {
      EXPECT_EQ(SetValueBelow(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", L"language", REG_SZ, StringRegData(L"de-DE")),
                ERROR_SUCCESS);
    });
    writer.join();
  };
  {
    MachineReadTransaction snapshot(MachineDb::ForThread());
    // This read fixes the snapshot. Without it the first read would come after the write and could
    // rightly see de-DE.
    EXPECT_EQ(ReadWithRegGetValue(L"SOFTWARE\\Vendor", L"language"), before);
    write();
    EXPECT_EQ(ReadWithRegGetValue(L"SOFTWARE\\Vendor", L"language"), before);
    EXPECT_EQ(ReadWithOpenQueryClose(L"SOFTWARE\\Vendor", L"language"), before);
  }
  // The transaction ended with the block above, so the same look-ups now find the new value.
  EXPECT_EQ(ReadWithRegGetValue(L"SOFTWARE\\Vendor", L"language"), after);
  EXPECT_EQ(ReadWithOpenQueryClose(L"SOFTWARE\\Vendor", L"language"), after);
}

TEST_F(RegGetValueTest, NothingIsWrittenInsideAReadTransaction) {
  {
    // The transaction belongs to this thread's connection, the same one the write below would use,
    // so the write must be refused.
    MachineReadTransaction snapshot(MachineDb::ForThread());
    EXPECT_EQ(SetValueBelow(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", L"language", REG_SZ, StringRegData(L"fr-FR")),
              ERROR_REGISTRY_IO_FAILED);
  }
  // Read after the transaction is over, so this shows the stored value and not an old snapshot.
  EXPECT_EQ(ReadWithRegGetValue(L"SOFTWARE\\Vendor", L"language"), StringRegData(L"en-US"));
}

// Decoded access lists are shared between reads: a read after a change to
// the key's list, by this connection or another, or to the key itself, must
// check against the list stored now.
TEST_F(RegGetValueTest, AccessFollowsTheStoredListAfterEachChange) {
  // The process running the test matches the administrators entry but not the system one, as the
  // expected results show: systemOnly shuts it out, adminsToo lets it in.
  const Sid system = CreateWellKnownSid(WellKnownSid::LocalSystem);
  const Sid admins = CreateWellKnownSid(WellKnownSid::BuiltinAdministrators);
  const SecurityDescriptor systemOnly{std::nullopt,
                                      std::vector<Ace>{{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, system}}};
  const SecurityDescriptor adminsToo{std::nullopt, std::vector<Ace>{{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, system},
                                                                    {ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, admins}}};
  // KEY_READ includes KEY_QUERY_VALUE, so denying this one right also makes an open for KEY_READ
  // fail.
  const SecurityDescriptor deniesReads{std::nullopt,
                                       std::vector<Ace>{{ACCESS_DENIED_ACE_TYPE, 0, KEY_QUERY_VALUE, admins}}};
  auto setList = [](const SecurityDescriptor& list) {
    HKEY key = nullptr;
    // Asks for WRITE_DAC alone: under systemOnly an open for reading is refused, yet later steps
    // must still be able to replace the list.
    LSTATUS rc = RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", 0, WRITE_DAC, &key);
    if (rc == ERROR_SUCCESS) rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, list);
    RegCloseKey(key);
    return rc;
  };
  auto onAnotherConnection = [](auto change) {
    // Begins as a failure and is overwritten by the thread. The join on the next line finishes
    // before rc is read, which also makes capturing by reference sound.
    LSTATUS rc = ERROR_REGISTRY_IO_FAILED;
    std::thread([&] { rc = change(); }).join();
    return rc;
  };
  // Deleted, then made with an entry of its own before those it inherits.
  auto remakeKeyWith = [](const SecurityDescriptor& list) {
    LSTATUS rc = RegDeleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor");
    if (rc != ERROR_SUCCESS) return rc;
    // Holds a pointer to list, which has to stay alive until the key has been made.
    const SECURITY_ATTRIBUTES attributes{&list};
    HKEY key = nullptr;
    // Making the key gives the full access asked for in spite of the deny entry, so the value can
    // be written through this handle. The refusal shows at the next read or open.
    rc = RegCreateKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", 0, nullptr, 0, KEY_ALL_ACCESS, &attributes, &key,
                        nullptr);
    const std::string data = StringRegData(L"en-US");
    if (rc == ERROR_SUCCESS)
      rc = RegSetValueEx(key, L"language", 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(data.data()),
                         static_cast<std::uint32_t>(data.size()));
    RegCloseKey(key);
    return rc;
  };
  struct Step {
    const char* change;
    std::function<LSTATUS()> apply;
    LSTATUS expected;
  };
  // Expected results alternate, starting from the success checked before the loop: denied,
  // allowed, denied, allowed, denied. An answer left over from the step before would thus be wrong
  // at every step.
  const std::vector<Step> steps = {
      {"list narrowed here", [&] { return setList(systemOnly); }, ERROR_ACCESS_DENIED},
      {"list widened on another connection", [&] { return onAnotherConnection([&] { return setList(adminsToo); }); },
       ERROR_SUCCESS},
      {"list narrowed on another connection",
       [&] { return onAnotherConnection([&] { return setList(systemOnly); }); }, ERROR_ACCESS_DENIED},
      {"list widened here", [&] { return setList(adminsToo); }, ERROR_SUCCESS},
      {"key made again denying reads", [&] { return remakeKeyWith(deniesReads); }, ERROR_ACCESS_DENIED},
  };
  std::uint32_t size = 0;
  // Read once before any change, so that a decoded list can already be shared when the first step
  // replaces it.
  ASSERT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", L"language", RRF_RT_ANY, nullptr, nullptr, &size),
            ERROR_SUCCESS);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    // Stops the test on failure, since the following steps would otherwise run against the wrong
    // list.
    ASSERT_EQ(step.apply(), ERROR_SUCCESS);
    size = 0;
    EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", L"language", RRF_RT_ANY, nullptr, nullptr, &size),
              step.expected);
    HKEY key = nullptr;
    // The ordinary way of opening a key must reach the same verdict as the single call.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", 0, KEY_READ, &key), step.expected);
    RegCloseKey(key);
  }
}

// Access answers are kept between reads of a key: a read after the thread
// starts or ends impersonating, or after a privilege is turned on or off,
// must be checked for the token and privileges it has now.
TEST_F(RegGetValueTest, AccessFollowsTheTokenAndItsPrivilegesAtEachCheck) {
  const Sid system = CreateWellKnownSid(WellKnownSid::LocalSystem);
  const Sid admins = CreateWellKnownSid(WellKnownSid::BuiltinAdministrators);
  // Administrators may read but not take the key: only the privilege lets them.
  const SecurityDescriptor adminsRead{std::nullopt,
                                      std::vector<Ace>{{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, system},
                                                       {ACCESS_ALLOWED_ACE_TYPE, 0, KEY_READ, admins}}};
  {
    // The block keeps this handle short-lived: it is used to store the list and closed before any
    // access is checked.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", 0, WRITE_DAC, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, adminsRead), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // This account is in Users alone, and the list above names system and administrators, so its
  // reads must be denied.
  ASSERT_EQ(AddLocalUser(L"plain", L"pw-123456", {L"Users"}), 0u);
  TokenRef plain;
  ASSERT_TRUE(LogonUser(L"plain", nullptr, L"pw-123456", plain));
  const TokenRef process = OpenProcessToken();
  ASSERT_NE(process, nullptr);
  std::uint64_t takeOwnership = 0;
  ASSERT_TRUE(LookupPrivilegeValue(L"SeTakeOwnershipPrivilege", takeOwnership));
  // A privilege can be turned on later only if the token holds it, so the test depends on this
  // being true.
  ASSERT_TRUE(process->HoldsPrivilege(takeOwnership));
  // Turned off at the start, so that the first attempt to take the key is decided by the list
  // alone.
  ASSERT_TRUE(AdjustTokenPrivileges(process, takeOwnership, 0));

  auto read = [] {
    std::uint32_t size = 0;
    return RegGetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", L"language", RRF_RT_ANY, nullptr, nullptr, &size);
  };
  auto openToTake = [] {
    HKEY key = nullptr;
    // The administrators entry grants KEY_READ but not WRITE_OWNER. SeTakeOwnershipPrivilege has
    // to supply the missing right, so the result follows the state of the privilege.
    const LSTATUS rc = RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", 0, KEY_READ | WRITE_OWNER, &key);
    RegCloseKey(key);
    return rc;
  };
  // Each check follows one of the same rights, so a kept answer would be
  // used if it were kept wrongly.
  struct Step {
    const char* change;
    std::function<bool()> apply;
    std::function<LSTATUS()> check;
    LSTATUS expected;
  };
  // Steps that change nothing return true and just check. Reads go process, impersonated user,
  // process; taking the key goes privilege off, on, off. Each switch asks for the same rights as
  // the check before it, with the opposite result expected.
  const std::vector<Step> steps = {
      {"read as the process", [] { return true; }, read, ERROR_SUCCESS},
      {"read impersonating a standard user", [&] { return ImpersonateLoggedOnUser(plain); }, read,
       ERROR_ACCESS_DENIED},
      {"read back as the process", [] { return RevertToSelf(); }, read, ERROR_SUCCESS},
      {"taken without the privilege", [] { return true; }, openToTake, ERROR_ACCESS_DENIED},
      {"taken with the privilege turned on",
       [&] { return AdjustTokenPrivileges(process, takeOwnership, SE_PRIVILEGE_ENABLED); }, openToTake,
       ERROR_SUCCESS},
      {"taken with it turned off", [&] { return AdjustTokenPrivileges(process, takeOwnership, 0); }, openToTake,
       ERROR_ACCESS_DENIED},
      {"read impersonating again", [&] { return ImpersonateLoggedOnUser(plain); }, read, ERROR_ACCESS_DENIED},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    ASSERT_TRUE(step.apply());
    // The first check may have to work the answer out and the second may use a kept one; both must
    // agree.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(step.check(), step.expected);
  }
  // The last step leaves the thread impersonating, so it goes back to the process's own token
  // before the fixture is taken down and other tests run.
  RevertToSelf();
}

}  // namespace
