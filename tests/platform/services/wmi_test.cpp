/*
 * Checks the per-thread COM initialisation codes and a WQL subset queried against the machine's
 * WMI classes. RunQuery takes a query through connect, ExecQuery and repeated Next calls and folds
 * it into one Outcome, which a table row compares whole. The WqlTest cases build a TestMachine,
 * initialise COM on the test's thread before a connection can succeed, and uninitialise it at the
 * end.
 */
#include "platform/services/wmi.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/machine_fixture.h"
#include "platform/machine/machine_text.h"

namespace {

using namespace Platform;

TEST(ComApartmentTest, InitialisationCodesFollowTheThreadsModel) {
  // A new thread starts without COM, whatever the test thread has done, and takes its
  // initialisation state with it when it ends.
  std::thread([] {
    // Security is set once per process, so without this reset an earlier call could turn the S_OK
    // expected below into RPC_E_TOO_LATE.
    ResetComSecurityForTesting();
    EXPECT_EQ(CoInitializeSecurity(), Hr::CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), Hr::S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), Hr::S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), Hr::RPC_E_CHANGED_MODE);
    EXPECT_EQ(CoInitializeSecurity(), Hr::S_OK);
    EXPECT_EQ(CoInitializeSecurity(), Hr::RPC_E_TOO_LATE);
    // S_OK and S_FALSE each added a count while the refused model change added none, so the first
    // call leaves COM initialised and the second ends it.
    CoUninitialize();
    EXPECT_TRUE(IsComInitialized());
    CoUninitialize();
    EXPECT_FALSE(IsComInitialized());
  }).join();
}

// The rows a query gives (their "Name"), or its failure code.
struct Outcome {
  HRESULT hr;
  std::vector<std::wstring> names;
  // Names are compared in order, so a row also fixes the order in which the instances come back.
  bool operator==(const Outcome&) const = default;
};

Outcome RunQuery(const std::wstring& query) {
  std::shared_ptr<WbemServices> services;
  // No row in the table expects E_FAIL, so a failed connection cannot pass for a refused query.
  if (WbemConnectServer(L"root\\cimv2", nullptr, nullptr, services) != Hr::S_OK) return {Hr::E_FAIL, {}};
  std::shared_ptr<WbemEnumerator> results;
  HRESULT hr = services->ExecQuery(L"WQL", query.c_str(), 0, results);
  if (hr != Hr::S_OK) return {hr, {}};
  Outcome outcome{hr, {}};
  std::shared_ptr<WbemObject> object;
  while (results->Next(WBEM_INFINITE, object) == Hr::S_OK) {
    WbemValue name;
    object->Get(L"name", name);
    outcome.names.push_back(name.type == WbemValue::Text ? name.text : L"?");
  }
  return outcome;
}

TEST(WqlTest, TheSubsetIsParsedStrictly) {
  TestMachine machine;
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), Hr::S_OK);
  const HRESULT bad = Hr::WBEM_E_INVALID_QUERY;
  struct Case {
    const wchar_t* query;
    Outcome expected;
  };
  // Keywords, names and text values match without case. In the bracketed row both names pass and
  // InstallState <> 1 leaves NetFx3; without the brackets AND would bind first and NetFx4 would
  // pass too. The escaped quote parses and matches nothing, which is success with no rows, while
  // an unknown property is a bad query and an unknown class has its own code.
  const std::vector<Case> cases = {
      {L"SELECT * FROM Win32_OptionalFeature", {0, {L"NetFx4", L"NetFx3"}}},
      {L"select name from win32_optionalfeature where installstate = 2", {0, {L"NetFx3"}}},
      {L"SELECT Name FROM Win32_OptionalFeature WHERE Name = \"netfx4\" OR InstallState = 2", {0, {L"NetFx4", L"NetFx3"}}},
      {L"SELECT Name FROM Win32_OptionalFeature WHERE (Name = 'NetFx4' OR Name = 'NetFx3') AND InstallState <> 1", {0, {L"NetFx3"}}},
      {L"SELECT Name FROM Win32_Service WHERE Started = TRUE", {0, {L"Winmgmt"}}},
      {L"SELECT Name FROM Win32_OptionalFeature WHERE Name = 'it\\'s'", {0, {}}},
      {L"SELECT Name FROM Win32_OptionalFeature WHERE Name = 'x' OR 1=1", {bad, {}}},
      {L"SELECT Name FROM Win32_OptionalFeature WHERE Name = 'x'; DROP", {bad, {}}},
      {L"SELECT Name FROM Win32_OptionalFeature WHERE Name = 'open", {bad, {}}},
      {L"SELECT Name FROM Win32_OptionalFeature WHERE Name LIKE '%'", {bad, {}}},
      {L"SELECT Name FROM Win32_OptionalFeature WHERE ((Name = 'x')", {bad, {}}},
      {L"SELECT Name FROM Win32_OptionalFeature WHERE", {bad, {}}},
      {L"SELECT FROM Win32_OptionalFeature", {bad, {}}},
      {L"SELECT Colour FROM Win32_OptionalFeature", {bad, {}}},
      {L"SELECT * FROM Win32_Nothing", {Hr::WBEM_E_INVALID_CLASS, {}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunQuery(c.query), c.expected) << Utf16UnitsToUtf8(c.query)
;
  }
  // The brackets balance, so the refusal comes from a limit on nesting that lies below 40.
  std::wstring deep = L"SELECT * FROM Win32_Service WHERE " + std::wstring(40, L'(') + L"Name = 'x'" + std::wstring(40, L')');
  EXPECT_EQ(RunQuery(deep).hr, bad);
  // Well formed too, but the 9000-letter literal makes the query too long.
  EXPECT_EQ(RunQuery(L"SELECT * FROM Win32_Service WHERE Name = '" + std::wstring(9000, L'a') + L"'").hr, bad);
  // Balances the initialisation above; the next test expects this same thread to start without
  // COM.
  CoUninitialize();
}

TEST(WqlTest, SelectedPropertiesOnlyAndConnectionRules) {
  TestMachine machine;
  std::shared_ptr<WbemServices> services;
  EXPECT_EQ(WbemConnectServer(L"root\\cimv2", nullptr, nullptr, services), Hr::CO_E_NOTINITIALIZED);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), Hr::S_OK);
  EXPECT_EQ(WbemConnectServer(L"root\\cimv2", L"admin", L"pw", services), Hr::WBEM_E_LOCAL_CREDENTIALS);
  EXPECT_EQ(WbemConnectServer(L"\\\\far\\root\\cimv2", nullptr, nullptr, services), Hr::WBEM_E_INVALID_NAMESPACE);
  // The "." server means the local machine, and the namespace is matched without case.
  ASSERT_EQ(WbemConnectServer(L"\\\\.\\ROOT\\CIMV2", nullptr, nullptr, services), Hr::S_OK);
  std::shared_ptr<WbemEnumerator> results;
  ASSERT_EQ(services->ExecQuery(L"WQL", L"Select Hotfixid from win32_quickfixengineering", 0x30, results), Hr::S_OK);
  std::shared_ptr<WbemObject> object;
  ASSERT_EQ(results->Next(WBEM_INFINITE, object), Hr::S_OK);
  WbemValue value;
  EXPECT_EQ(object->Get(L"HotFixID", value), Hr::S_OK);
  EXPECT_EQ(value.text, L"KB5012170");
  // Only Hotfixid was selected, so the object carries no other property.
  EXPECT_EQ(object->Get(L"Description", value), Hr::WBEM_E_NOT_FOUND);
  EXPECT_EQ(services->ExecQuery(L"SQL", L"SELECT * FROM Win32_Service", 0, results), Hr::WBEM_E_INVALID_QUERY_TYPE);
  EXPECT_FALSE(AddWmiInstance(L"Win32_OptionalFeature", {{L"Colour", WbemValue::OfText(L"red")}}));
  CoUninitialize();
}

}  // namespace
