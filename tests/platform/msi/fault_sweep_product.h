/*
 * Generates the payload, the WiX source and the finished package for either version of the test
 * product. FilesOf decides which files a version has and what they hold; BuildVersion writes them
 * to disk and ProductXml describes them, so the two cannot disagree. Tests can call FilesOf as
 * well to learn what an installed version should contain.
 */
#pragma once
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/msi_install_test_support.h"
#include "support/temp_folder.h"

// The product of the engine's fault sweep, built with wixl: version 1 of 24
// files of 4 KB; version 2 changes 16 of them, keeps 4, drops 4 and adds 8
// in a folder of its own, and replaces version 1 through
// RemoveExistingProducts.
namespace EngineTest::Sweep {

// The product codes differ while the upgrade code is shared. That is what lets the MajorUpgrade
// element of version 2 find version 1 and replace it.
inline constexpr wchar_t kProductV1[] = L"{3C4D5E6F-7081-4923-A4B5-C6D7E8F90A1B}";
inline constexpr wchar_t kProductV2[] = L"{4D5E6F70-8192-4A34-B5C6-D7E8F90A1B2C}";
inline constexpr char kUpgradeCode[] = "{8E9FA0B1-C2D3-4E5F-8061-72839405A6B7}";
inline const std::wstring kFolder = L"C:\\Program Files\\Sweep Fixture\\";
inline constexpr std::size_t kFileSize = 4096;

// Relative path (Windows form) -> bytes of each file of a version.
using Files = std::map<std::wstring, std::string>;

// The content depends only on the name and the version. One version step adds 7919 to the seed,
// which is 239 modulo 256, so every byte of a changed file differs from its old value. The i / 97
// term keeps the pattern from repeating every 256 bytes.
inline std::string Bytes(const std::string& name, int version) {
  std::string bytes(kFileSize, '\0');
  const std::size_t seed = std::hash<std::string>()(name) + static_cast<std::size_t>(version) * 7919;
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 13 + seed + i / 97) & 0xFF);
  return bytes;
}

// Pads the number to two digits, as in file07.dat. ProductXml reads the number back from that
// fixed place before the extension, so the format and the parsing must change together.
inline std::string Numbered(const char* stem, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%02d.dat", stem, number);
  return name;
}

// Version 1 has 24 files. Version 2 has 28: 1 to 16 with new bytes, 17 to 20 with the bytes of
// version 1, and 8 new ones under plugins.
inline Files FilesOf(int version) {
  Files files;
  for (int i = 1; i <= 24; ++i) {
    if (version == 2 && i > 20) continue;  // dropped
    const int bytesOf = version == 2 && i <= 16 ? 2 : 1;  // changed, or kept as they were
    const std::string name = Numbered("file", i);
    files[std::wstring(name.begin(), name.end())] = Bytes(name, bytesOf);
  }
  if (version == 2) {
    for (int i = 1; i <= 8; ++i) {
      const std::string name = Numbered("new", i);
      files[L"plugins\\" + std::wstring(name.begin(), name.end())] = Bytes(name, 2);
    }
  }
  return files;
}

// The number fills the last group of the GUID as 12 decimal digits, so 101 ends in 000000000101.
// The text is 38 characters long and fits the buffer with its terminator.
inline std::string ComponentXml(int number, const std::string& name) {
  char guid[40];
  std::snprintf(guid, sizeof guid, "{B1C2D3E4-F506-4718-8A9B-%012d}", number);
  return "<Component Id=\"C" + std::to_string(number) + "\" Guid=\"" + guid + "\" Win64=\"yes\"><File Id=\"F" +
         std::to_string(number) + "\" Name=\"" + name + "\" Source=\"" + name + "\" KeyPath=\"yes\"/></Component>\n";
}

inline std::string ProductXml(const std::wstring& productCode, int version) {
  std::string top;
  std::string plugins;
  std::string refs;
  for (const auto& [path, bytes] : FilesOf(version)) {
    const std::string narrow(path.begin(), path.end());
    const std::size_t slash = narrow.find('\\');
    // Without a backslash find gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    // The id comes from the two digits before the extension: file03.dat gives 3 and new03.dat
    // gives 103, the added 100 keeping the two groups apart.
    const std::string name = narrow.substr(slash + 1);
    // Components keep their GUIDs across versions: one per file name.
    const int id = std::stoi(name.substr(name.size() - 6, 2)) + (slash == std::string::npos ? 0 : 100);
    (slash == std::string::npos ? top : plugins) += ComponentXml(id, name);
    refs += "<ComponentRef Id=\"C" + std::to_string(id) + "\"/>\n";
  }
  // Version 1 has no plugin files, so its package gets no such directory at all.
  if (!plugins.empty()) plugins = "<Directory Id=\"PLUGINS\" Name=\"plugins\">\n" + plugins + "</Directory>\n";
  return R"(<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
<Product Id=")" + Narrow(productCode) +
         R"(" Name="Sweep Fixture" Language="1033" Version=")" + std::to_string(version) +
         R"(.0.0" Manufacturer="Fixture Maker" UpgradeCode=")" + kUpgradeCode + R"(">
<Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine" Description="Sweep fixture"/>
<MajorUpgrade DowngradeErrorMessage="A newer version is already installed."/>
<Media Id="1" Cabinet="data.cab" EmbedCab="yes"/>
<Directory Id="TARGETDIR" Name="SourceDir"><Directory Id="ProgramFiles64Folder">
<Directory Id="INSTALLDIR" Name="Sweep Fixture">
)" + top + plugins +
         R"(</Directory></Directory></Directory>
<Feature Id="Main" Title="Main" Level="1">
)" + refs + R"(</Feature>
</Product>
</Wix>
)";
}

// Builds version 1 or 2 into folder/sweep-v<version>.msi.
inline PeerProblem BuildVersion(const std::string& folder, int version, std::string& package) {
  const std::string payload = folder + "/payload-" + std::to_string(version);
  std::filesystem::create_directories(payload);
  for (const auto& [path, bytes] : FilesOf(version)) {
    const std::string narrow(path.begin(), path.end());
    // Only the last part of the path is kept, because the Source attributes in the XML carry bare
    // names. The stems file and new keep names from clashing in the flat folder.
    TestSupport::WriteFile(payload + "/" + narrow.substr(narrow.find_last_of('\\') + 1), bytes);
  }
  const std::string source = payload + "/product.wxs";
  TestSupport::WriteFile(source, ProductXml(version == 1 ? kProductV1 : kProductV2, version));
  package = folder + "/sweep-v" + std::to_string(version) + ".msi";
  return RunTool(payload, {"wixl", "-a", "x64", "-o", package, source});
}

}  // namespace EngineTest::Sweep
