#include "app/injection/injected_data.h"

#include <gtest/gtest.h>

#include <string>

#include "app/injection/injection_base64.h"
#include "app/injection/injection_errors.h"
#include "app/app_test_support.h"
#include "core/registry/registry_functions.h"
#include "platform/registry/registry.h"

namespace {

constexpr char kAddress[] = "https://cloud.example.com";
constexpr wchar_t kSettingsKey[] = L"Software\\Quorbel\\InjectedData\\Settings";

std::string Text() { return Injection::EncodeInjectedText({kAddress, "token=abc"}); }

// The last 4,096 bytes of a file of the marker form.
std::string Tail(const std::string& inside, std::size_t size = 4096) {
  std::string tail = inside;
  tail.resize(size, '#');
  return tail;
}

class InjectionSourcesTest : public AppTest::MachineTest {
 protected:
  void ExpectRead(const Injection::InjectedDataResult& result, const char* what) {
    ASSERT_NE(result.data, nullptr) << what;
    EXPECT_FALSE(result.error.IsSet()) << what << ": " << Common::Error::GetFullTextUtf8(result.error);
    EXPECT_EQ(result.data->GetRegistrationAddress(), kAddress) << what;
    EXPECT_EQ(result.data->GetValue("token"), "abc") << what;
  }
  void ExpectFailed(const Injection::InjectedDataResult& result, std::uint32_t code, const char* what) {
    ASSERT_NE(result.data, nullptr) << what;
    EXPECT_EQ(result.error.GetCode(), code) << what;
    EXPECT_TRUE(result.data->Values().empty()) << what;
  }
};

TEST_F(InjectionSourcesTest, MarkerFilesOfKindsOneAndTwo) {
  const std::string program(10000, 'P');
  const struct {
    const char* what;
    std::string bytes;
    std::uint32_t code;  // 0: the entries are read
  } cases[] = {
      {"a block", program + Tail("QUORBELSTARTINJ" + Text() + "QUORBELENDINJ"), 0},
      {"a file of exactly 4096 bytes", Tail("QUORBELSTARTINJ" + Text() + "QUORBELENDINJ"), 0},
      {"the first end marker ends the text",
       program + Tail("QUORBELSTARTINJ" + Text() + "QUORBELENDINJ~QUORBELENDINJ"), 0},
      {"the build's placeholder", program + Tail("QUORBELSTARTINJincipiensQUORBELENDINJ"), Injection::kDataReadFailed},
      {"no start marker at the block's start", program + Tail(" QUORBELSTARTINJ" + Text() + "QUORBELENDINJ"),
       Injection::kDataReadFailed},
      {"no end marker", program + Tail("QUORBELSTARTINJ" + Text()), Injection::kDataReadFailed},
      {"a start marker before the last 4096 bytes", "QUORBELSTARTINJ" + Text() + "QUORBELENDINJ" + program,
       Injection::kDataReadFailed},
      {"shorter than 4096 bytes", Tail("QUORBELSTARTINJ" + Text() + "QUORBELENDINJ", 4095),
       Injection::kFileReadFailed},
  };
  for (const auto& c : cases) {
    for (const int kind : {1, 2}) {
      AppTest::WriteFile(Host("setup.bin"), c.bytes);
      const auto result = Injection::GetInjectedData(kind, Host("setup.bin"));
      if (c.code == 0) {
        ExpectRead(result, c.what);
      } else {
        ExpectFailed(result, c.code, c.what);
      }
    }
  }
}

TEST_F(InjectionSourcesTest, MissingFilesAndUnknownKinds) {
  ExpectFailed(Injection::GetInjectedData(1, Host("missing.bin")), Injection::kFileReadFailed, "missing file");
  ExpectFailed(Injection::GetInjectedData(2, std::nullopt), Injection::kFileReadFailed, "no path");
  for (const int kind : {-1, 4, 7}) {
    ExpectFailed(Injection::GetInjectedData(kind, Host("missing.bin")), Injection::kInternalError, "unknown kind");
  }
}

TEST_F(InjectionSourcesTest, RegistryStore) {
  ExpectFailed(Injection::GetInjectedData(3, std::nullopt), Injection::kDataReadFailed, "no value");
  const std::string text = Text();
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kSettingsKey, L"Registration",
                                          Common::RegValueData(std::wstring(text.begin(), text.end())))
                   .IsSet());
  ExpectRead(Injection::GetInjectedData(3, Host("ignored.bin")), "registry value");
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kSettingsKey, L"Registration",
                                          Common::RegValueData(std::uint32_t{7}))
                   .IsSet());
  ExpectFailed(Injection::GetInjectedData(3, std::nullopt), Injection::kDataReadFailed, "a number value");
}

// The build reserves the block at the end of this test program (its
// resource archive's comment), holding the placeholder.
TEST_F(InjectionSourcesTest, TheRunningProgramCarriesTheReservedPlaceholder) {
  ExpectFailed(Injection::GetInjectedData(0, std::nullopt), Injection::kDataReadFailed, "own program");
}

}  // namespace
