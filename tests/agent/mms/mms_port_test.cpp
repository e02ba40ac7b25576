/*
 * Checks how the MMS port is found: a setting names the unit file, and the first line starting
 * with "port:" in that file gives the number. Whatever is missing on the way leads to the default
 * port. Settings are initialized before each test and released after it.
 */
#include "agent/mms/mms_port.h"

#include <gtest/gtest.h>

#include <string>

#include "agent/mms/settings.h"
#include "agent/stand_in/agent_fixture.h"
#include "core/registry/registry_functions.h"
#include "core/strings/text_conversion.h"

namespace MmsHelpers {
namespace {

class MmsPortTest : public testing::Test {
 protected:
  void SetUp() override { Settings::EnsureInitialized(); }
  void TearDown() override { Settings::Deinitialize(); }
  void PointToUnitFile() {
    // A failed ASSERT leaves only this helper, not the calling test. The file itself need not
    // exist yet.
    ASSERT_EQ(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"Software\\Quorbel\\Keepmere\\Settings",
                                         L"MMSUnitFile", Common::RegValueData(Common::Utf8ToWString(home.Home() + "\\mms.unit")))
                  .GetCode(),
              0u);
  }
  AgentTest::AgentHome home;
};

TEST_F(MmsPortTest, PortLineOfTheUnitFileDecides) {
  PointToUnitFile();
  struct Case {
    std::string text;
    std::uint32_t port;
  };
  // "port:9877\n" has 10 characters and the last line break is 1, so this padding makes exactly
  // 16384 bytes, which is still read. The next case adds "#", and at 16385 bytes the default is
  // returned.
  const std::string padding(16384 - 11, '#');
  // A blank before "port:" hides the line, text without digits gives 0, and 70000 is returned
  // without a range check.
  const Case cases[] = {
      {" port: 1\n", kDefaultPort},
      {"name: mms\nport: 9877\nport: 1\n", 9877},
      {"port:9877\r\n", 9877},
      {"port:abc\n", 0},
      {"port: 70000", 70000},
      {"name: mms\n", kDefaultPort},
      {"", kDefaultPort},
      {"port:9877\n" + padding + "\n", 9877},
      {"port:9877\n" + padding + "\n#", kDefaultPort},
  };
  for (const Case& c : cases) {
    home.Write("mms.unit", c.text);
    EXPECT_EQ(GetHttpServerPortNumber(), c.port) << c.text.substr(0, 30) << " size " << c.text.size();
  }
}

TEST_F(MmsPortTest, MissingSettingOrFileGivesTheDefault) {
  EXPECT_EQ(GetHttpServerPortNumber(), kDefaultPort);
  // The first call had no setting at all; now the setting exists but its file does not.
  PointToUnitFile();
  EXPECT_EQ(GetHttpServerPortNumber(), kDefaultPort);
}

TEST_F(MmsPortTest, SettingsPathsTakeEitherSeparatorAndNeedKeyAndName) {
  PointToUnitFile();
  std::wstring slash;
  std::wstring backslash = L"unchanged";
  EXPECT_TRUE(Settings::TryGetValue(kUnitFileSetting, slash));
  EXPECT_TRUE(Settings::TryGetValue("Software\\Quorbel\\Keepmere\\Settings\\MMSUnitFile", backslash));
  EXPECT_EQ(slash, backslash);
  // These paths lack the key, the name and the key again. The value passed in must stay untouched.
  for (const char* wrong : {"MMSUnitFile", "Software/Quorbel/", "/MMSUnitFile"}) {
    std::wstring value = L"kept";
    Common::Error error;
    EXPECT_EQ(Settings::GetValue(wrong, value, error), Settings::kWrongTagPath) << wrong;
    EXPECT_EQ(error.GetText(), L"Tagpath '" + Common::Utf8ToWString(wrong) + L"' is wrong.");
    EXPECT_FALSE(Settings::TryGetValue(wrong, value));
    EXPECT_EQ(value, L"kept");
  }
}

}  // namespace
}  // namespace MmsHelpers
