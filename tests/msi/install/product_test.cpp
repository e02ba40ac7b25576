/*
 * Checks how ProductImpl turns Windows Installer calls into values and errors, first against a
 * scripted fake and then against a test package. In the fixture tests a call goes from product_
 * into the shared fake_, which answers from its public fields and records buffer sizes and call
 * counts; the test then compares results and records. Failure tests hand the error from ErrorOf to
 * ExpectError. The fake keeps its state between the cases of a table, so a case must reset the
 * counters and records it relies on. The last two tests use CreateProduct on a TestMachine
 * instead.
 */
#include "msi/install/product.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "msi/simple_db/msi_handle_holder.h"
#include "msi/install/product_impl.h"
#include "support/forwarding_win_api.h"
#include "msi/msi_test_support.h"
#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"
#include "platform/msi/msi_install.h"

namespace {

using MsiApi::FeatureStates;
using MsiApi::INSTALLSTATE;
using MsiApi::MSIHANDLE;
using MsiTest::ErrorOf;
using namespace Platform::Win32;

// Must stay equal to the product code of the test package too, because the installed-package test
// queries the machine with it.
constexpr wchar_t kProduct[] = L"{6F3C5D8E-1A2B-4C3D-9E8F-0A1B2C3D4E5F}";
constexpr wchar_t kComponent[] = L"{11111111-2222-3333-4444-555555555555}";
// The one session handle the fake accepts; another value, such as the 7 used below, is answered
// with ERROR_INVALID_HANDLE.
constexpr MSIHANDLE kInstall = 42;

// The Windows length protocol: a null buffer asks for the length; a buffer
// too small gets a truncated text and ERROR_MORE_DATA.
std::uint32_t CopyOut(const std::wstring& text, wchar_t* buffer, std::uint32_t& length) {
  auto size = static_cast<std::uint32_t>(text.size());
  // The length is both input and output, so the capacity must be saved before the text size
  // overwrites it.
  std::uint32_t capacity = length;
  length = size;
  if (buffer == nullptr) return ERROR_SUCCESS;
  // Strictly greater, because the terminator needs a place of its own: a text of 5 characters fits
  // a capacity of 6, while a capacity of 5 gets 4 characters and ERROR_MORE_DATA.
  if (capacity > size) {
    text.copy(buffer, size);
    buffer[size] = L'\0';
    return ERROR_SUCCESS;
  }
  // With a capacity of 0 there is no room even for the terminator, and capacity - 1 would wrap
  // around to a huge unsigned value.
  if (capacity > 0) {
    text.copy(buffer, capacity - 1);
    buffer[capacity - 1] = L'\0';
  }
  return ERROR_MORE_DATA;
}

struct Feature {
  std::wstring name;
  INSTALLSTATE state;
};

// An installer scripted by the test, recording the buffers it is given.
class FakeInstaller : public MsiTest::ForwardingWinApi {
 public:
  // Enumerates by index until ERROR_NO_MORE_ITEMS. The name goes out here, while the state is
  // fetched by a separate QueryFeatureState call that depends on lastEnumerated.
  std::uint32_t EnumFeatures(const std::wstring& product, std::uint32_t index, std::wstring& feature,
                             std::wstring& parent) override {
    EXPECT_EQ(kProduct, product);
    // The caller has to pass cleared strings for each index; reusing the name from the previous
    // round fails here.
    EXPECT_TRUE(feature.empty() && parent.empty()) << "outputs start empty";
    // Tested before the end of the list, so a failure can also be scripted for an index past the
    // last feature.
    if (index == enumFailsAt) return enumFailure;
    if (index >= features.size()) return ERROR_NO_MORE_ITEMS;
    feature = features[index].name;
    lastEnumerated = index;
    return ERROR_SUCCESS;
  }
  // Answers for a feature only while it is the one enumerated last. A caller that first collects
  // the names and then asks for the states would get INSTALLSTATE_UNKNOWN for the earlier names.
  INSTALLSTATE QueryFeatureState(const std::wstring& product, const std::wstring& feature) override {
    EXPECT_EQ(kProduct, product);
    // The state of the feature enumerated last, so that equal names can differ.
    if (lastEnumerated >= features.size() || features[lastEnumerated].name != feature) return INSTALLSTATE_UNKNOWN;
    return features[lastEnumerated].state;
  }
  INSTALLSTATE QueryProductState(const std::wstring& product) override {
    return product == kProduct ? productState : INSTALLSTATE_UNKNOWN;
  }
  INSTALLSTATE GetComponentPath(const std::wstring& product, const std::wstring& component, wchar_t* buffer,
                                std::uint32_t& length) override {
    EXPECT_EQ(kProduct, product);
    EXPECT_EQ(kComponent, component);
    // Recorded before CopyOut replaces the length, so the list holds the capacities the caller
    // offered.
    pathBuffers.push_back(length);
    // Leaves buffer and length untouched, so the caller cannot take a path from them.
    if (componentState == INSTALLSTATE_UNKNOWN) return INSTALLSTATE_UNKNOWN;
    // The state is withheld when the buffer is too small: the caller learns just the needed length
    // and must call again to get both path and state.
    if (CopyOut(componentPath, buffer, length) == ERROR_MORE_DATA) return INSTALLSTATE_MOREDATA;
    return componentState;
  }
  std::uint32_t GetProductInfo(const std::wstring& product, const std::wstring& property, wchar_t* buffer,
                               std::uint32_t& length) override {
    EXPECT_EQ(kProduct, product);
    // Recorded ahead of the failure check, so a failing call counts as well and the size below is
    // the number of the current call, starting at 1.
    infoCalls.push_back({buffer == nullptr, length});
    if (infoCalls.size() == infoFailsAtCall) return infoFailure;
    auto found = info.find(property);
    if (found == info.end()) return ERROR_UNKNOWN_PROPERTY;
    // The value grows between the calls when the test asks for it.
    std::wstring value = found->second + (buffer != nullptr ? infoGrowth : L"");
    return CopyOut(value, buffer, length);
  }
  std::uint32_t GetProperty(MSIHANDLE install, const std::wstring& name, wchar_t* buffer,
                            std::uint32_t& length) override {
    // Unlike GetProductInfo, a length query for a session property must still bring a buffer
    // pointer that is not null.
    EXPECT_NE(nullptr, buffer);
    // A rejected handle returns before the counter, so such calls do not show up in propertyCalls.
    if (install != kInstall) return ERROR_INVALID_HANDLE;
    ++propertyCalls;
    if (propertyCalls == propertyFailsAtCall) return propertyFailure;
    auto found = properties.find(name);
    std::wstring value = found != properties.end() ? found->second : L"";
    // Leaves buffer and length as the caller set them. Without this switch an empty value goes
    // through CopyOut, which answers ERROR_MORE_DATA with length 0 when the capacity is 0.
    if (value.empty() && emptyAnswersSuccess) return ERROR_SUCCESS;
    return CopyOut(value, buffer, length);
  }
  // The handle is checked before the scripted failure, so a wrong handle wins over setFailure. A
  // failed call stores nothing.
  std::uint32_t SetProperty(MSIHANDLE install, const std::wstring& name, const std::wstring& value) override {
    if (install != kInstall) return ERROR_INVALID_HANDLE;
    if (setFailure != ERROR_SUCCESS) return setFailure;
    properties[name] = value;
    return ERROR_SUCCESS;
  }

  std::vector<Feature> features;
  // The largest index stands for no failure, as the enumeration ends long before it.
  std::uint32_t enumFailsAt = ~0u;
  std::uint32_t enumFailure = ERROR_SUCCESS;
  // Starts out of range, so a state query before the first enumeration gives INSTALLSTATE_UNKNOWN.
  std::size_t lastEnumerated = ~std::size_t{0};

  INSTALLSTATE productState = INSTALLSTATE_DEFAULT;

  std::wstring componentPath;
  INSTALLSTATE componentState = INSTALLSTATE_LOCAL;
  std::vector<std::uint32_t> pathBuffers;

  // The arguments as they came in; the length is the offered capacity, not the size written back.
  struct InfoCall {
    bool nullBuffer;
    std::uint32_t length;
  };
  std::map<std::wstring, std::wstring> info;
  // Appended just for calls with a buffer, so the length call still reports the shorter value.
  std::wstring infoGrowth;
  // Counts from 1. The value 0 matches no call, since the current call is already in infoCalls
  // when the two are compared.
  std::size_t infoFailsAtCall = 0;
  std::uint32_t infoFailure = ERROR_SUCCESS;
  std::vector<InfoCall> infoCalls;

  std::map<std::wstring, std::wstring> properties;
  bool emptyAnswersSuccess = false;
  int propertyCalls = 0;
  // Counts from 1 against propertyCalls, which a test must set back to 0 for the number to refer
  // to its own calls; 0 turns the failure off.
  int propertyFailsAtCall = 0;
  std::uint32_t propertyFailure = ERROR_SUCCESS;
  std::uint32_t setFailure = ERROR_SUCCESS;
};

// The Windows error attached as the cause, as its HRESULT (0 without one).
std::uint64_t CauseCode(const Common::Error& error) {
  const Common::ErrorNode* cause = error.GetCause().GetNode();
  // A cause of another kind than a system error also gives 0, which differs from every Hresult
  // value, so the comparison in ExpectError fails.
  if (cause == nullptr || cause->code != Common::kSystemErrorCode) return 0;
  return cause->type->GetNumberParam(cause, "code");
}

// Builds the failure HRESULT for a Windows error code: ERROR_MORE_DATA, which is 234 or 0xEA,
// becomes 0x800700EA. The OR equals an addition as long as the code stays below 0x10000.
std::uint64_t Hresult(std::uint32_t windowsError) { return 0x80070000u | windowsError; }

// The cause is the plain Windows code; ExpectError converts it to an HRESULT before comparing.
struct ExpectedError {
  std::uint32_t code;
  std::wstring text;
  std::uint32_t cause;
  std::string function;
};

// A failed ASSERT leaves just this helper, and the calling test goes on with its next case.
void ExpectError(const ExpectedError& expected, const Common::Error& error) {
  ASSERT_TRUE(error.IsSet());
  EXPECT_EQ(expected.code, error.GetCode());
  EXPECT_EQ(expected.text, error.GetText());
  EXPECT_EQ(Hresult(expected.cause), CauseCode(error));
  // Has to stop before the next line, because comparing a std::string with a null pointer is
  // undefined.
  ASSERT_NE(nullptr, error.GetLocation().function);
  EXPECT_EQ(expected.function, error.GetLocation().function);
}

// GoogleTest builds a new fixture for each test, so scripted state does not leak from one test to
// another. fake_ must be declared before product_, which is initialised from it.
class ProductTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeInstaller> fake_ = std::make_shared<FakeInstaller>();
  MsiApi::ProductImpl product_{fake_};
};

// A product without features gives an empty set rather than a null pointer, and the end of the
// enumeration is not reported as an error.
TEST_F(ProductTest, GetFeatureStatesMapsEveryFeature) {
  struct Case {
    const char* name;
    std::vector<Feature> features;
    FeatureStates expected;
  };
  const std::vector<Case> cases = {
      {"no features", {}, {}},
      {"one local", {{L"Main", INSTALLSTATE_LOCAL}}, {{L"Main", INSTALLSTATE_LOCAL}}},
      {"several",
       {{L"b", INSTALLSTATE_ABSENT}, {L"Main", INSTALLSTATE_LOCAL}, {L"Tools", INSTALLSTATE_ADVERTISED}},
       {{L"Main", INSTALLSTATE_LOCAL}, {L"Tools", INSTALLSTATE_ADVERTISED}, {L"b", INSTALLSTATE_ABSENT}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fake_->features = test.features;
    std::unique_ptr<FeatureStates> states = product_.GetFeatureStates(kProduct);
    ASSERT_NE(nullptr, states);
    EXPECT_EQ(test.expected, *states);
  }
}

TEST_F(ProductTest, GetFeatureStatesOrdersByCodeUnitAndKeepsTheFirstState) {
  // The name "b" comes twice with different states. The fake answers ABSENT for the second one, so
  // a later entry overwriting the first would be noticed.
  fake_->features = {{L"b", INSTALLSTATE_LOCAL}, {L"B", INSTALLSTATE_ABSENT}, {L"b", INSTALLSTATE_ABSENT}};
  std::unique_ptr<FeatureStates> states = product_.GetFeatureStates(kProduct);
  // Copied in iteration order to check the order itself: B is 0x42 and b is 0x62, so the
  // upper-case name comes first and is kept apart from the lower-case one.
  std::vector<std::pair<std::wstring, INSTALLSTATE>> ordered(states->begin(), states->end());
  EXPECT_EQ((std::vector<std::pair<std::wstring, INSTALLSTATE>>{{L"B", INSTALLSTATE_ABSENT},
                                                                {L"b", INSTALLSTATE_LOCAL}}),
            ordered);
}

// An enumeration error other than the normal end must surface with its index. With a failure at
// index 2, the features A and B have been read by then, and the call still ends in the error
// instead of a partial set.
TEST_F(ProductTest, GetFeatureStatesNamesTheFailingIndex) {
  struct Case {
    std::uint32_t failsAt;
    std::uint32_t failure;
    const wchar_t* index;
  };
  const std::vector<Case> cases = {
      {0, ERROR_UNKNOWN_PRODUCT, L"0"},
      {2, ERROR_BAD_CONFIGURATION, L"2"},
  };
  for (const Case& test : cases) {
    fake_->features = {{L"A", INSTALLSTATE_LOCAL}, {L"B", INSTALLSTATE_LOCAL}, {L"C", INSTALLSTATE_LOCAL}};
    fake_->enumFailsAt = test.failsAt;
    fake_->enumFailure = test.failure;
    ExpectError({0x2560002,
                 std::wstring(L"Failed to get the feature with index '") + test.index +
                     L"' of the installed product with code '" + kProduct + L"' from Windows Installer.",
                 test.failure, "MsiApi::ProductImpl::GetFeatureStates"},
                ErrorOf([&] { product_.GetFeatureStates(kProduct); }));
  }
}

// Pins the two-step protocol: a null buffer with length 0 asks for the size, then a buffer of that
// size plus one fetches the text. The empty value goes through both steps too.
TEST_F(ProductTest, GetInfoReadsTheLengthThenTheText) {
  struct Case {
    std::wstring property;
    std::wstring value;
  };
  const std::vector<Case> cases = {
      {L"VersionString", L"1.2.3"},
      {L"Language", L"1033"},
      {L"InstalledProductName", L""},
      {L"LocalPackage", L"C:\\Windows\\Installer\\" + std::wstring(300, L'x') + L".msi"},
  };
  for (const Case& test : cases) {
    fake_->info = {{test.property, test.value}};
    fake_->infoCalls.clear();
    EXPECT_EQ(test.value, product_.GetInfo(kProduct, test.property));
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(2u, fake_->infoCalls.size());
    EXPECT_TRUE(fake_->infoCalls[0].nullBuffer);
    EXPECT_EQ(0u, fake_->infoCalls[0].length);
    EXPECT_FALSE(fake_->infoCalls[1].nullBuffer);
    // The extra place is for the terminator: "1.2.3" gives 6 and the empty value 1. The long
    // package path has 21 + 300 + 4 = 325 characters and gives 326, well past the usual 260.
    EXPECT_EQ(test.value.size() + 1, fake_->infoCalls[1].length);
  }
}

// In the growth case the length call reports 5, so the buffer holds 6, but the text has become
// "1.2.3-beta" with 10 characters. GetInfo reports the resulting ERROR_MORE_DATA as a failure
// instead of trying again with a larger buffer.
TEST_F(ProductTest, GetInfoFailures) {
  struct Case {
    const char* name;
    std::size_t failsAtCall;
    std::uint32_t failure;
    std::wstring growth;
    std::uint32_t cause;
  };
  const std::vector<Case> cases = {
      {"length call fails", 1, ERROR_UNKNOWN_PRODUCT, L"", ERROR_UNKNOWN_PRODUCT},
      {"text call fails", 2, ERROR_BAD_CONFIGURATION, L"", ERROR_BAD_CONFIGURATION},
      {"value grew between the calls", 0, ERROR_SUCCESS, L"-beta", ERROR_MORE_DATA},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fake_->info = {{L"VersionString", L"1.2.3"}};
    // The size of this list is the call number that infoFailsAtCall is compared with, so leftovers
    // from the previous case would shift the failure.
    fake_->infoCalls.clear();
    fake_->infoFailsAtCall = test.failsAtCall;
    fake_->infoFailure = test.failure;
    fake_->infoGrowth = test.growth;
    ExpectError({0x2560001,
                 std::wstring(L"Failed to get property 'VersionString' of the installed product with code '") +
                     kProduct + L"' from Windows Installer.",
                 test.cause, "MsiApi::ProductImpl::GetInfo"},
                ErrorOf([&] { product_.GetInfo(kProduct, L"VersionString"); }));
  }
}

TEST_F(ProductTest, QueryProductStateIsPassedOn) {
  EXPECT_EQ(INSTALLSTATE_DEFAULT, product_.QueryProductState(kProduct));
  // A product that is not installed is an ordinary answer here, not an error.
  EXPECT_EQ(INSTALLSTATE_UNKNOWN, product_.QueryProductState(L"{00000000-0000-0000-0000-000000000000}"));
  fake_->productState = INSTALLSTATE_ADVERTISED;
  EXPECT_EQ(INSTALLSTATE_ADVERTISED, product_.QueryProductState(kProduct));
}

TEST_F(ProductTest, GetComponentPath) {
  // Has 17 + 280 + 10 = 307 characters, so the first buffer of 261 is too small and the second
  // call must offer 308.
  const std::wstring longPath = L"C:\\Program Files\\" + std::wstring(280, L'p') + L"\\agent.exe";
  struct Case {
    const char* name;
    INSTALLSTATE state;
    std::wstring path;
    INSTALLSTATE expectedState;
    std::wstring expectedPath;
    // The capacities expected in order, one for each call. A single 261, which is 260 characters
    // and the terminator, means that the first attempt was enough.
    std::vector<std::uint32_t> buffers;
  };
  const std::vector<Case> cases = {
      {"local", INSTALLSTATE_LOCAL, L"C:\\Agent\\agent.exe", INSTALLSTATE_LOCAL, L"C:\\Agent\\agent.exe", {261}},
      {"absent keeps its path", INSTALLSTATE_ABSENT, L"C:\\Agent\\gone.exe", INSTALLSTATE_ABSENT,
       L"C:\\Agent\\gone.exe", {261}},
      {"unknown gives no path", INSTALLSTATE_UNKNOWN, L"C:\\Agent\\agent.exe", INSTALLSTATE_UNKNOWN, L"", {261}},
      {"260 characters fit", INSTALLSTATE_LOCAL, std::wstring(260, L'a'), INSTALLSTATE_LOCAL,
       std::wstring(260, L'a'), {261}},
      {"longer paths are read again", INSTALLSTATE_LOCAL, longPath, INSTALLSTATE_LOCAL, longPath,
       {261, static_cast<std::uint32_t>(longPath.size() + 1)}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fake_->componentState = test.state;
    fake_->componentPath = test.path;
    fake_->pathBuffers.clear();
    // A leftover value shows that the output is replaced, above all in the unknown case, where the
    // expected path is empty.
    std::wstring path = L"stale";
    EXPECT_EQ(test.expectedState, product_.GetComponentPath(kProduct, kComponent, path));
    EXPECT_EQ(test.expectedPath, path);
    EXPECT_EQ(test.buffers, fake_->pathBuffers);
  }
}

TEST_F(ProductTest, GetPropertyReadsTheValue) {
  struct Case {
    const char* name;
    std::map<std::wstring, std::wstring> properties;
    bool emptyAnswersSuccess;
    std::wstring expected;
    // Two calls mean a length query followed by the read; a plain success on the first call means
    // an empty value and ends the exchange.
    int calls;
  };
  const std::vector<Case> cases = {
      {"set", {{L"INSTALLDIR", L"C:\\Agent\\"}}, false, L"C:\\Agent\\", 2},
      {"not set, answered in one call", {}, true, L"", 1},
      {"not set, answered by the length protocol", {}, false, L"", 2},
      {"long value", {{L"LIST", std::wstring(5000, L'v')}}, false, std::wstring(5000, L'v'), 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fake_->properties = test.properties;
    fake_->emptyAnswersSuccess = test.emptyAnswersSuccess;
    fake_->propertyCalls = 0;
    // A case holds at most one property, so its name is taken from the map; the empty cases ask
    // for a name that is not set.
    std::wstring name = test.properties.empty() ? L"INSTALLDIR" : test.properties.begin()->first;
    EXPECT_EQ(test.expected, product_.GetProperty(kInstall, name));
    EXPECT_EQ(test.calls, fake_->propertyCalls);
  }
}

TEST_F(ProductTest, GetPropertyFailures) {
  struct Case {
    const char* name;
    MSIHANDLE install;
    int failsAtCall;
    // For the invalid handle the fake fails by itself and failsAtCall is 0, so this value serves
    // merely as the expected cause.
    std::uint32_t failure;
  };
  const std::vector<Case> cases = {
      {"invalid handle", 7, 0, ERROR_INVALID_HANDLE},
      {"length call fails", kInstall, 1, ERROR_INVALID_PARAMETER},
      {"text call fails", kInstall, 2, ERROR_BAD_CONFIGURATION},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fake_->properties = {{L"INSTALLDIR", L"C:\\Agent\\"}};
    // Without the reset, failsAtCall would be compared with a count that includes the calls of
    // earlier cases.
    fake_->propertyCalls = 0;
    fake_->propertyFailsAtCall = test.failsAtCall;
    fake_->propertyFailure = test.failure;
    ExpectError({0x2560006, L"Failed to get property 'INSTALLDIR'.", test.failure, "MsiApi::ProductImpl::GetProperty"},
                ErrorOf([&] { product_.GetProperty(test.install, L"INSTALLDIR"); }));
  }
}

TEST_F(ProductTest, SetPropertyStoresTheValue) {
  EXPECT_EQ(0u, product_.SetProperty(kInstall, L"INSTALLDIR", L"D:\\Agent\\"));
  EXPECT_EQ(L"D:\\Agent\\", fake_->properties[L"INSTALLDIR"]);
}

// The value in the error text is masked when the property is listed in MsiHiddenProperties, a list
// separated by semicolons. Names must match as a whole and with their case, so PASSWORDS does not
// hide PASSWORD.
TEST_F(ProductTest, SetPropertyFailureHidesTheValuesOfHiddenProperties) {
  struct Case {
    const char* name;
    std::wstring hidden;
    std::wstring property;
    std::wstring shown;
  };
  const std::vector<Case> cases = {
      {"no hidden properties", L"", L"PASSWORD", L"s3cret"},
      {"listed alone", L"PASSWORD", L"PASSWORD", L"*****"},
      {"listed among others", L"TOKEN;PASSWORD;KEY", L"PASSWORD", L"*****"},
      {"listed last", L"TOKEN;PASSWORD", L"PASSWORD", L"*****"},
      {"only a longer name listed", L"PASSWORDS;XPASSWORD", L"PASSWORD", L"s3cret"},
      {"names match with their case", L"password", L"PASSWORD", L"s3cret"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fake_->properties = {{L"MsiHiddenProperties", test.hidden}};
    // Affects just the setter, so the list of hidden names can still be read while the error text
    // is built.
    fake_->setFailure = ERROR_FUNCTION_FAILED;
    Common::Error error = ErrorOf([&] { product_.SetProperty(kInstall, test.property, L"s3cret"); });
    // The mask is five asterisks for a value of six characters, so it does not give away the
    // length.
    ExpectError({0x2560007, L"Failed to set property '" + test.property + L"' to '" + test.shown + L"'.",
                 ERROR_FUNCTION_FAILED, "MsiApi::ProductImpl::SetProperty"},
                error);
  }
}

// Reading the hidden names through this handle would fail as well. The error must still be the one
// of the failed set, with the value shown.
TEST_F(ProductTest, SetPropertyOnAnInvalidHandleFails) {
  ExpectError({0x2560007, L"Failed to set property 'INSTALLDIR' to 'D:\\'.", ERROR_INVALID_HANDLE,
               "MsiApi::ProductImpl::SetProperty"},
              ErrorOf([&] { product_.SetProperty(7, L"INSTALLDIR", L"D:\\"); }));
}

}  // namespace

namespace {

// Product over an installed copy of the test package.
TEST(ProductOnMachineTest, AnswersAboutAnInstalledPackage) {
  TestMachine machine;
  std::string package = machine.Folder() + "/package.msi";
  ORVA_REQUIRE_PEER(MsiTest::CopyPackage(package));
  ASSERT_EQ(ERROR_SUCCESS, Platform::MsiInstallProduct(Common::Utf8ToWString(package), L""));

  std::shared_ptr<MsiApi::Product> product = MsiApi::CreateProduct();
  EXPECT_EQ(INSTALLSTATE_DEFAULT, product->QueryProductState(kProduct));
  EXPECT_EQ((FeatureStates{{L"Main", INSTALLSTATE_LOCAL}}), *product->GetFeatureStates(kProduct));
  EXPECT_EQ(L"1.2.3.4", product->GetInfo(kProduct, L"VersionString"));
  EXPECT_EQ(L"1033", product->GetInfo(kProduct, L"Language"));
  EXPECT_EQ(L"Fixture Product", product->GetInfo(kProduct, L"InstalledProductName"));

  // The installer answers with a Windows path, which has to be converted before std::filesystem or
  // a stream of the host can open it.
  std::wstring localPackage = product->GetInfo(kProduct, L"LocalPackage");
  std::string hostPackage;
  ASSERT_TRUE(Platform::WindowsPathToHost(localPackage, hostPackage)) << Common::WideToUtf8String(localPackage);
  EXPECT_TRUE(std::filesystem::is_regular_file(hostPackage));

  std::wstring path;
  EXPECT_EQ(INSTALLSTATE_LOCAL, product->GetComponentPath(kProduct, L"{3A4B5C6D-7E8F-4A1B-9C2D-3E4F5A6B7C8D}", path));
  std::string hostPath;
  ASSERT_TRUE(Platform::WindowsPathToHost(path, hostPath));
  // Reading the content proves that the path leads to the installed file and not just to a
  // plausible name.
  std::ifstream readme(hostPath);
  std::string line;
  std::getline(readme, line);
  EXPECT_EQ("read me", line);

  Common::Error error = ErrorOf([&] { product->GetInfo(kProduct, L"NoSuchProperty"); });
  EXPECT_EQ(MsiApi::kProductInfoFailedCode, error.GetCode());
  EXPECT_EQ(Hresult(ERROR_UNKNOWN_PROPERTY), CauseCode(error));
  // Asking for the features of an unknown product is an error, while QueryProductState answers the
  // same situation with a state.
  error = ErrorOf([&] { product->GetFeatureStates(L"{00000000-1111-2222-3333-444444444444}"); });
  EXPECT_EQ(MsiApi::kProductFeatureFailedCode, error.GetCode());
  EXPECT_EQ(Hresult(ERROR_UNKNOWN_PRODUCT), CauseCode(error));
}

// Product over a session of the test package.
TEST(ProductOnMachineTest, ReadsAndWritesSessionProperties) {
  TestMachine machine;
  std::string package = machine.Folder() + "/package.msi";
  ORVA_REQUIRE_PEER(MsiTest::CopyPackage(package));
  {
    // The inner block ends the life of the session handle before the count of open handles is
    // taken below.
    MsiApi::HandleHolder install;
    ASSERT_EQ(ERROR_SUCCESS, Platform::MsiOpenPackage(Common::Utf8ToWString(package), install.Out()));
    std::shared_ptr<MsiApi::Product> product = MsiApi::CreateProduct();
    EXPECT_EQ(L"en", product->GetProperty(install.Get(), L"CURRENT_LANGUAGE"));
    EXPECT_EQ(L"say \"hi\", it's", product->GetProperty(install.Get(), L"QUOTED"));
    // A property that is not set reads as empty text and not as an error; the following lines then
    // create it through the same session.
    EXPECT_EQ(L"", product->GetProperty(install.Get(), L"NOT_SET"));
    EXPECT_EQ(0u, product->SetProperty(install.Get(), L"NOT_SET", L"now set"));
    EXPECT_EQ(L"now set", product->GetProperty(install.Get(), L"NOT_SET"));

    Common::Error error = ErrorOf([&] { product->GetProperty(0, L"CURRENT_LANGUAGE"); });
    EXPECT_EQ(MsiApi::kPropertyGetFailedCode, error.GetCode());
    EXPECT_EQ(Hresult(ERROR_INVALID_HANDLE), CauseCode(error));
    // An empty property name is refused by Windows Installer itself, and its code must arrive as
    // the cause.
    error = ErrorOf([&] { product->SetProperty(install.Get(), L"", L"x"); });
    EXPECT_EQ(MsiApi::kPropertySetFailedCode, error.GetCode());
    EXPECT_EQ(Hresult(ERROR_INVALID_PARAMETER), CauseCode(error));
  }
  // MsiCloseAllHandles returns the number of handles that were still open, so 0 shows that the
  // holder and the property calls released theirs.
  EXPECT_EQ(0u, Platform::MsiCloseAllHandles()) << "a handle was left open";
}

}  // namespace
