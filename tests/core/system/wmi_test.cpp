/*
 * Runs WMI queries against a simulated machine, from connecting through selecting to reading
 * properties. The fixture connects to root\cimv2 and keeps the services reference that WMIClass
 * needs; Select gives an iterator, Next hands out its objects and WmiInstance reads their
 * properties. The tests also cover quoting of values in conditions and the errors of failed
 * queries, and the last one connects without the fixture.
 */
#include "core/system/wmi.h"

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "core/system/wmi_condition.h"
#include "support/machine_fixture.h"
#include "platform/services/wmi.h"

namespace {

using namespace Windows;

// COM on the test thread for the life of the object.
class WmiTest : public testing::Test {
 protected:
  void SetUp() override {
    // COM security can be set only once per process, so what an earlier test left behind is
    // cleared before connecting again.
    Platform::ResetComSecurityForTesting();
    // A fatal failure here keeps the test body from running without a connection.
    ASSERT_EQ(InitializeWMIServiceProvider(L"", L"", L"", L"root\\cimv2", services_).GetCode(), 0u);
  }
  // Balances the COM initialisation that the connect call makes on a thread without COM.
  void TearDown() override { Platform::CoUninitialize(); }

  std::vector<std::wstring> Names(const std::wstring& className, const std::wstring& condition,
                                  const wchar_t* property = L"Name") {
    auto iterator = WMIClass(services_, className).Select(condition);
    std::vector<std::wstring> names;
    std::shared_ptr<Platform::WbemObject> object;
    while (iterator->Next(object)) {
      std::optional<std::wstring> value;
      EXPECT_FALSE(WmiInstance(object).GetProperty(property, value).IsSet());
      // A null property becomes a visible marker, so its row still counts in the result.
      names.push_back(value.value_or(L"<null>"));
    }
    return names;
  }

  // Declared before services_, so it is built first and destroyed last, after the connection to it
  // is released.
  TestMachine machine_;
  WbemServicesRef services_;
};

TEST_F(WmiTest, QueriesReturnTheSeededInstances) {
  EXPECT_EQ(Names(L"Win32_OptionalFeature", L""), (std::vector<std::wstring>{L"NetFx4", L"NetFx3"}));
  // Text comparison ignores case, but the result keeps the stored spelling.
  EXPECT_EQ(Names(L"Win32_OptionalFeature", WqlEquals(L"Name", L"netfx3")),
            std::vector<std::wstring>{L"NetFx3"});
  EXPECT_EQ(Names(L"Win32_Service", WqlEquals(L"State", L"Running")),
            std::vector<std::wstring>{L"Winmgmt"});
  EXPECT_EQ(Names(L"Win32_Service", WqlOr(WqlEquals(L"Name", L"msiserver"), WqlEquals(L"Name", L"winmgmt"))),
            (std::vector<std::wstring>{L"msiserver", L"Winmgmt"}));
  EXPECT_EQ(Names(L"Win32_ServerFeature", L""), std::vector<std::wstring>{L".NET Framework 4.8"});
  EXPECT_EQ(Names(L"Win32_ComputerSystemProduct", L"", L"UUID").size(), 1u);

  auto all = WMIClass(services_, L"Win32_QuickFixEngineering").GetInstances();
  EXPECT_EQ(all->Query(), L"SELECT * FROM Win32_QuickFixEngineering");
  int count = 0;
  std::shared_ptr<Platform::WbemObject> object;
  while (all->Next(object)) ++count;
  EXPECT_EQ(count, 3);
  // An iterator that has reached its end stays there.
  EXPECT_FALSE(all->Next(object));
}

TEST_F(WmiTest, ValuesFromDataCannotChangeTheQuery) {
  // A third feature beside the two seeded ones, with both kinds of quote and a backslash in its
  // name.
  ASSERT_TRUE(Platform::AddWmiInstance(L"Win32_OptionalFeature",
                                       {{L"Name", Platform::WbemValue::OfText(L"it's \"odd\" \\ ' OR 1=1")}}));
  const std::vector<std::wstring> hostile = {
      L"' OR Name <> '",  L"x' OR 1=1 --", L"\\' OR Name <> '\\", L"\" OR Name <> \"",
      L"NetFx3' OR 'a'='a", L"') OR (Name <> '",
  };
  for (const auto& value : hostile) {
    SCOPED_TRACE(testing::PrintToString(Common::WideToUtf8String(value.c_str())));
    // If the value could close its literal, the condition ' OR Name <> ' would match other rows.
    // Taken as plain text it equals no name, so WqlEquals finds nothing and WqlNotEquals finds all
    // 3.
    EXPECT_TRUE(Names(L"Win32_OptionalFeature", WqlEquals(L"Name", value)).empty());
    EXPECT_EQ(Names(L"Win32_OptionalFeature", WqlNotEquals(L"Name", value)).size(), 3u);
  }
  EXPECT_EQ(Names(L"Win32_OptionalFeature", WqlEquals(L"Name", L"it's \"odd\" \\ ' OR 1=1")),
            std::vector<std::wstring>{L"it's \"odd\" \\ ' OR 1=1"});
  // A property name stands outside the quotes, where escaping does not help, so one that carries a
  // condition is refused with an exception.
  EXPECT_THROW(WqlEquals(L"Name = 'x' OR Name", L"y"), Common::Error);
}

TEST_F(WmiTest, SelectWithEmptyConditionAndFailuresNameTheQuery) {
  auto iterator = WMIClass(services_, L"Win32_Service").Select(L"");
  EXPECT_EQ(iterator->Query(), L"SELECT * FROM Win32_Service");
  struct Case {
    const wchar_t* className;
    const wchar_t* condition;
    std::uint32_t hresult;
  };
  for (const auto& c : std::vector<Case>{{L"Win32_Nothing", L"", Platform::Hr::WBEM_E_INVALID_CLASS},
                                         {L"Win32_Service", L"Name = ", Platform::Hr::WBEM_E_INVALID_QUERY},
                                         {L"Win32_Service", L"Colour = 'red'", Platform::Hr::WBEM_E_INVALID_QUERY}}) {
    try {
      // The query runs inside Select, so a bad one throws here and not at the first Next.
      WMIClass(services_, c.className).Select(c.condition);
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kWmiSelectFailed);
      EXPECT_EQ(error.GetText(), L"WMI 'ExecQuery' failed executing query.");
      std::wstring query = error.GetNode()->type->GetTextParamW(error.GetNode(), "Query");
      // rfind from position 0 can match only at the start, which makes this a prefix check.
      EXPECT_EQ(query.rfind(std::wstring(L"SELECT * FROM ") + c.className, 0), 0u);
      // The outer error names the query; the HRESULT sits in its cause.
      EXPECT_EQ(error.GetCause().GetNode()->type->GetNumberParam(error.GetCause().GetNode(), "code"),
                c.hresult);
    }
  }
}

TEST_F(WmiTest, PropertiesReadAsTextNullOrMismatch) {
  ASSERT_TRUE(Platform::AddWmiInstance(L"Win32_OptionalFeature",
                                       {{L"Name", Platform::WbemValue::OfText(L"Bare")},
                                        {L"InstallState", Platform::WbemValue::OfNumber(2)}}));
  auto iterator = WMIClass(services_, L"Win32_OptionalFeature").Select(WqlEquals(L"Name", L"Bare"));
  std::shared_ptr<Platform::WbemObject> object;
  ASSERT_TRUE(iterator->Next(object));
  WmiInstance instance(object);
  // Holds a value beforehand to show that a null property clears it and is not an error.
  std::optional<std::wstring> value = L"stale";
  EXPECT_FALSE(instance.GetProperty(L"Caption", value).IsSet());
  EXPECT_FALSE(value.has_value());

  // The number 2 is not converted to text but reported as a mismatch.
  Common::Error mismatch = instance.GetProperty(L"InstallState", value);
  EXPECT_EQ(mismatch.GetCode(), kWmiPropertyFailed);
  EXPECT_EQ(mismatch.GetText(), L"Mismatch of parameter type 'InstallState'.");
  // Unlike Caption, which is merely unset on this instance, Colour is unknown to the class and
  // gives an error.
  Common::Error missing = instance.GetProperty(L"Colour", value);
  EXPECT_EQ(missing.GetCode(), kWmiPropertyFailed);
  EXPECT_EQ(missing.GetText(), L"Failed to obtain property 'Colour'.");

  // An iterator built on null behaves like an empty result.
  WmiIterator empty(nullptr, L"SELECT * FROM x");
  EXPECT_FALSE(empty.Next(object));
}

TEST(WmiConnectTest, LocalCredentialsAreDroppedAndBadNamespacesFail) {
  TestMachine machine;
  Platform::ResetComSecurityForTesting();
  WbemServicesRef services;
  // A thread without COM is initialised by the call itself.
  EXPECT_FALSE(InitializeWMIServiceProvider(L"", L"CORP\\svc", L"pw", L"root\\cimv2", services).IsSet());
  // WMI rejects explicit credentials for a local connection, so success with a user and password
  // shows that they were dropped.
  EXPECT_NE(services, nullptr);
  WbemServicesRef other;
  Common::Error error = InitializeWMIServiceProvider(L"far-away", L"", L"", L"root\\cimv2", other);
  EXPECT_EQ(error.GetCode(), kWmiConnectFailed);
  // A failed connect leaves the output null.
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(InitializeWMIServiceProvider(L"", L"", L"", L"root\\default", other).GetCode(), kWmiConnectFailed);
  Platform::CoUninitialize();
}

}  // namespace
