/*
 * Checks how the installer judges the Visual C++ runtime, by a build number in the registry, and
 * the Universal CRT, by the product version of ucrtbase.dll. Each test starts its own emulated
 * machine and then writes the registry value or library file that the check will read. The library
 * files are small PE images whose version fields are patched byte by byte, so that file and
 * product version can differ or the version data can be damaged. A missing library simply answers
 * false, whereas one whose version cannot be read raises an error.
 */
#include "installer/framework/system/vc_runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "core/error/error.h"
#include "core/registry/registry_functions.h"
#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"
#include "support/pe_version_image.h"

namespace {

constexpr wchar_t kRuntimeKey[] = L"Software\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64";
constexpr wchar_t kUcrtPath[] = L"C:\\Windows\\System32\\ucrtbase.dll";

struct Version4 {
  std::uint16_t major, minor, build, revision;
};

// Writes the value with its lowest byte first, as PE data is stored: 0x000A0000 becomes 00 00 0A
// 00. The four bytes must already exist, since the vector is not grown.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Finds the fixed version information by its signature 0xFEEF04BD in stored byte order. Without a
// match the result is the size of the image, which is no valid place to write, so callers must
// pass an image that has the signature.
std::size_t FixedInfoOffset(const std::vector<std::uint8_t>& bytes) {
  const std::uint8_t signature[] = {0xBD, 0x04, 0xEF, 0xFE};
  return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), std::begin(signature), std::end(signature)) -
                                  bytes.begin());
}

std::vector<std::uint8_t> MakeImage(Version4 file, Version4 product) {
  auto bytes = TestSupport::MakePeVersionImage(file.major, file.minor, file.build, file.revision);
  const std::size_t fixed = FixedInfoOffset(bytes);
  // In the fixed information the product version takes the two 32-bit values at offsets 16 and 20,
  // after the file version at 8 and 12. Each holds two parts, the first in the high half:
  // 10.0.10240.0 gives 0x000A0000 and 0x28000000.
  Put32(bytes, fixed + 16, (std::uint32_t{product.major} << 16) | product.minor);
  Put32(bytes, fixed + 20, (std::uint32_t{product.build} << 16) | product.revision);
  return bytes;
}

void WriteMachineFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  std::string host;
  ASSERT_TRUE(Platform::WindowsPathToHost(path, host));
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  std::ofstream(host, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct BuildCase {
  const char* name;
  // The alternative chosen decides what is stored: nothing, a number or a text.
  std::variant<std::monostate, std::uint32_t, std::wstring> build;
  bool installed;
};

class VcRedistBuildTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(VcRedistBuildTest, JudgesTheRuntimeBuildOfThe64BitView) {
  TestMachine machine;
  const auto& build = GetParam().build;
  // For a case without a value neither branch is taken, and the machine stays without "Bld".
  if (const auto* number = std::get_if<std::uint32_t>(&build)) {
    ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kRuntimeKey, L"Bld", *number).IsSet());
  }
  if (const auto* text = std::get_if<std::wstring>(&build)) {
    ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kRuntimeKey, L"Bld", *text).IsSet());
  }
  EXPECT_EQ(OrvaInstaller::IsVcRedist2017Installed(), GetParam().installed);
}

// 34438 and 34437 lie on either side of the limit. 0x80000000 would be negative as a signed number
// and fall below it, so the comparison has to be unsigned. The right digits stored as text do not
// count.
INSTANTIATE_TEST_SUITE_P(
    Builds, VcRedistBuildTest,
    ::testing::Values(BuildCase{"Minimum", std::uint32_t{34438}, true}, BuildCase{"Older", std::uint32_t{34437}, false},
                      BuildCase{"HighBitSet", std::uint32_t{0x80000000u}, true},
                      BuildCase{"StoredAsText", std::wstring(L"34438"), false},
                      BuildCase{"Missing", std::monostate{}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VcRedistBuildTest, ValueOfThe32BitViewIsNotTheRuntime) {
  TestMachine machine;
  const std::wstring key = std::wstring(L"Software\\WOW6432Node\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64");
  // 40000 is above the minimum, so the check would answer true if it looked into this view.
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, key, L"Bld", std::uint32_t{40000}).IsSet());
  EXPECT_FALSE(OrvaInstaller::IsVcRedist2017Installed());
}

struct UcrtCase {
  const char* name;
  Version4 file;
  Version4 product;
  bool available;
};

class UniversalCrtTest : public ::testing::TestWithParam<UcrtCase> {};

TEST_P(UniversalCrtTest, ComparesTheProductVersion) {
  TestMachine machine;
  WriteMachineFile(kUcrtPath, MakeImage(GetParam().file, GetParam().product));
  EXPECT_EQ(OrvaInstaller::IsUniversalCrtAvailable(), GetParam().available);
}

// In the last case the file version alone would pass, so the false answer shows that the product
// version decides.
INSTANTIATE_TEST_SUITE_P(
    Versions, UniversalCrtTest,
    ::testing::Values(UcrtCase{"Minimum", {10, 0, 10240, 0}, {10, 0, 10240, 0}, true},
                      UcrtCase{"Newer", {10, 0, 19041, 1}, {10, 0, 19041, 1}, true},
                      UcrtCase{"Older", {6, 3, 9600, 0}, {6, 3, 9600, 0}, false},
                      UcrtCase{"NewerFileOlderProduct", {10, 0, 22000, 0}, {6, 3, 9600, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UniversalCrtTest, MissingLibraryIsNotAvailable) {
  TestMachine machine;
  EXPECT_FALSE(OrvaInstaller::IsUniversalCrtAvailable());
}

TEST(UniversalCrtTest, UnreadableVersionResourceIsRaisedWithTheSystemError) {
  TestMachine machine;
  // The bytes are all the letter A, so the file exists but has no PE header from which a version
  // could be found.
  WriteMachineFile(kUcrtPath, std::vector<std::uint8_t>(300, 0x41));
  try {
    OrvaInstaller::IsUniversalCrtAvailable();
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), OrvaInstaller::kVersionUnreadableCode);
    EXPECT_EQ(error.GetText(), L"Failed to retrieve version of '" + std::wstring(kUcrtPath) + L"'.");
    EXPECT_FALSE(error.GetCause().IsEmpty());
  }
}

TEST(UniversalCrtTest, VersionResourceWithoutFixedInformationIsRaisedWithoutCause) {
  TestMachine machine;
  auto bytes = MakeImage({10, 0, 10240, 0}, {10, 0, 10240, 0});
  // The version block opens with three 16-bit fields, the 32 bytes of its key with the closing
  // zero, and 2 bytes of padding. That makes 40 bytes before the signature, with the value length
  // at offset 2.
  const std::size_t block = FixedInfoOffset(bytes) - 40;
  bytes[block + 2] = 0;  // value length of VS_VERSION_INFO
  bytes[block + 3] = 0;
  WriteMachineFile(kUcrtPath, bytes);
  try {
    OrvaInstaller::IsUniversalCrtAvailable();
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), OrvaInstaller::kVersionUnreadableCode);
    // The system reports no failure of its own here, only an absent value, so the error carries no
    // cause.
    EXPECT_TRUE(error.GetCause().IsEmpty());
  }
}

}  // namespace
