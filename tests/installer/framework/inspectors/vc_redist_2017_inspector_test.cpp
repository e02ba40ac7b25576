// Why the VC++ runtime prerequisite cannot be installed, on emulated Windows
// versions and over the runtime's registration and ucrtbase.dll.

#include "installer/framework/inspectors/vc_redist_2017_inspector.h"

#include <gtest/gtest.h>

#include "core/registry/registry_functions.h"
#include "installer/framework/services_test_support.h"
#include "installer/framework/system/vc_runtime.h"
#include "platform/files/drive_map.h"
#include "platform/registry/registry.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "support/pe_version_image.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

constexpr wchar_t kRuntimeKey[] = L"SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64";
constexpr wchar_t kUcrt[] = L"C:\\Windows\\System32\\ucrtbase.dll";
const std::wstring kAlreadyInstalled = L"Microsoft Visual C++ Redistributable is already installed.";
const std::wstring kUnsupported = L"Microsoft Visual C++ Redistributable cannot be installed in this operating system.";

class Recording : public EI::MessageConsumer {
 public:
  void Consume(const EI::Message& message) override { messages.push_back(message); }
  std::vector<EI::Message> messages;
};

// Gives each call a fresh consumer, so two examinations by one inspector can be compared without
// old messages in the second result.
std::vector<EI::Message> Examined(EI::Inspector& inspector) {
  Recording consumer;
  inspector.Examine(consumer);
  return consumer.messages;
}

// Writes the build number the installed check reads. A fatal assertion in here leaves this helper
// alone; the calling test goes on.
void RegisterBuild(std::uint32_t build) {
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kRuntimeKey, L"Bld", Common::RegValueData(build))
                   .IsSet());
}

TEST(VcRuntime, BuildAndUniversalCrtVersionsDecide) {
  TestMachine machine;
  EXPECT_FALSE(IsVcRedist2017Installed());
  // The lowest accepted build is 34438, so 34437 fails although the registry value exists.
  RegisterBuild(34437);
  EXPECT_FALSE(IsVcRedist2017Installed());
  RegisterBuild(34438);
  EXPECT_TRUE(IsVcRedist2017Installed());

  EXPECT_FALSE(IsUniversalCrtAvailable());  // no file
  // The third part decides before the fourth: 10.0.10239.9 is too old despite its 9, while
  // 10.0.10240.0 is enough.
  TestSupport::WritePeVersionFile(kUcrt, 10, 0, 10239, 9);
  EXPECT_FALSE(IsUniversalCrtAvailable());
  TestSupport::WritePeVersionFile(kUcrt, 10, 0, 10240, 0);
  EXPECT_TRUE(IsUniversalCrtAvailable());
}

TEST(VcRuntime, AnUnreadableUniversalCrtRaises) {
  TestMachine machine;
  // The file exists but has no version to read. That raises an error, unlike a missing file, which
  // simply counts as unavailable.
  TestSupport::WriteFile(Platform::GetDriveFolder(L'C') + "/Windows/System32/ucrtbase.dll", "not a program");
  EXPECT_NE(ServicesTest::CodeOf([] { IsUniversalCrtAvailable(); }), 0u);
}

TEST(VcRedist2017Inspector, InstalledRuntimeNeedsTheUniversalCrtToo) {
  TestMachine machine;
  // Far above the 34438 limit, so the runtime counts as installed throughout and ucrtbase.dll
  // alone changes the outcome.
  RegisterBuild(40000);
  VcRedist2017Inspector inspector;
  EXPECT_TRUE(Examined(inspector).empty());  // supported system, ucrtbase.dll missing

  // With both parts present the runtime is complete, and installing it again is reported as an
  // error.
  TestSupport::WritePeVersionFile(kUcrt, 10, 0, 19041, 1);
  const auto messages = Examined(inspector);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].code, EI::kMessageError);
  EXPECT_EQ(messages[0].text, kAlreadyInstalled);
}

TEST(VcRedist2017Inspector, SupportedSystemsFollowTheServicePackTable) {
  const std::vector<std::pair<std::string, bool>> profiles = {
      {"default", true},           {"win10-workstation", true}, {"win63-server", true},
      {"win61-workstation", true}, {"win60-server", true},      {"win52-server", true},
      {"win51-workstation", true},
  };
  // A new machine for each profile; the profile name in the failure text tells which row broke.
  for (const auto& [profile, supported] : profiles) {
    TestMachine machine(profile);
    EXPECT_EQ(IsVcRedist2017SupportedSystem(), supported) << profile;
  }
}

TEST(VcRedist2017Inspector, Windows7WithoutServicePackCannotHostTheRuntime) {
  TestMachine machine("win61-workstation");
  // Replaces the profile's own service pack value with 0. The same profile is supported in the
  // table test, so this value alone turns the answer to false.
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Windows",
                                          L"CSDVersion", Common::RegValueData(std::uint32_t{0}))
                   .IsSet());
  EXPECT_FALSE(IsVcRedist2017SupportedSystem());
  VcRedist2017Inspector inspector;
  const auto messages = Examined(inspector);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].code, EI::kMessageError);
  EXPECT_EQ(messages[0].text, kUnsupported);
}

TEST(VcRedist2017Inspector, AFailedCheckIsLoggedAndTheSystemStillTested) {
  // The second probe throws, yet the exception does not leave Examine. The third probe then
  // answers false, which gives the unsupported-system message instead of the already-installed
  // one.
  VcRedist2017Inspector inspector({[] { return true; },
                                   []() -> bool { throw Common::Error(COMMON_ERROR_LOCATION, 5, L"denied"); },
                                   [] { return false; }});
  const auto messages = Examined(inspector);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, kUnsupported);
  // Default-made probes hold no functions to call, so the constructor refuses them at once rather
  // than failing later in Examine.
  EXPECT_EQ(ServicesTest::CodeOf([] { VcRedist2017Inspector(VcRedist2017Inspector::Probes{}); }), 0x624E20u);
}

}  // namespace
}  // namespace OrvaInstaller
