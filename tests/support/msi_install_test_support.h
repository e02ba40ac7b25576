#pragma once

// Test packages of the installer engine, built with wixl (and changed with
// msibuild) from fixtures/msi_engine/product.wxs once per test program, and
// a recording external UI handler. Missing tools are peer problems.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/temp_folder.h"
#include "support/wixl_package.h"
#include "platform/files/drive_map.h"
#include "platform/msi/msi_install.h"
#include "platform/registry/registry_text.h"

namespace EngineTest {

inline constexpr wchar_t kProductV1[] = L"{6A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}";
inline constexpr wchar_t kProductV2[] = L"{7B2C3D4E-5F60-4172-9384-A5B6C7D8E9FA}";
inline constexpr wchar_t kUpgradeCode[] = L"{5D1E2C3B-4A59-4867-9A8B-7C6D5E4F3A2B}";
inline constexpr std::size_t kDataSize = 5000;

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The bytes of the payload files of a version.
inline std::string CoreBytes(const std::string& version) { return "core " + version + "\n"; }
inline std::string DataBytes(const std::string& version, std::size_t size = kDataSize) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + version.size() + i / 13) & 0xFF);
  return bytes;
}
inline std::string ToolBytes(const std::string& version) { return "tool " + version + "\n"; }

using MsiTest::BuiltPackage;
using MsiTest::RunTool;
using TestSupport::PeerProblem;

struct Variant {
  std::wstring productCode;
  std::string version;
  std::vector<std::string> queries;  // msibuild SQL run on the built package
  std::size_t dataSize = kDataSize;   // of data.bin
};

// Builds one package into folder/name.msi.
inline PeerProblem BuildVariant(const std::string& folder, const std::string& name, const Variant& variant) {
  if (PeerProblem missing = TestSupport::RequirePrograms({"wixl", "msibuild", "msiinfo"})) return missing;
  std::string payload = folder + "/payload-" + name;
  std::filesystem::create_directories(payload);
  TestSupport::WriteFile(payload + "/core.txt", CoreBytes(variant.version));
  TestSupport::WriteFile(payload + "/data.bin", DataBytes(variant.version, variant.dataSize));
  TestSupport::WriteFile(payload + "/tool.txt", ToolBytes(variant.version));
  std::string source = TestSupport::SourceDir() + "/tests/platform/fixtures/msi_engine/product.wxs";
  std::string output = folder + "/" + name + ".msi";
  if (PeerProblem problem = RunTool(payload, {"wixl", "-a", "x64", "-D", "ProductCode=" + Narrow(variant.productCode),
                                              "-D", "Version=" + variant.version, "-o", output, source})) {
    return problem;
  }
  for (const std::string& query : variant.queries) {
    if (PeerProblem problem = RunTool(folder, {"msibuild", output, "-q", query})) return problem;
  }
  return {};
}

// The package of a named variant, built on first use.
inline const BuiltPackage& Package(const std::string& name, const Variant& variant) {
  struct Store {
    TestSupport::TempFolder folder{"msi-engine"};
    std::map<std::string, BuiltPackage> built;
  };
  static Store store;
  auto found = store.built.find(name);
  if (found != store.built.end()) return found->second;
  BuiltPackage& made = store.built[name];
  made.problem = BuildVariant(store.folder.Path(), name, variant);
  if (!made.problem) made.path = store.folder.Path(name + ".msi");
  return made;
}

// The path of a named variant's package; empty, with a failure saying why,
// when it could not be built.
inline std::string PackagePath(const std::string& name, const Variant& variant) {
  const BuiltPackage& built = Package(name, variant);
  if (built.problem) ADD_FAILURE() << "package " << name << ": " << built.problem.peer << ": " << built.problem.reason;
  return built.path;
}

inline const BuiltPackage& PackageV1() { return Package("v1", {kProductV1, "1.0.0", {}}); }
inline const BuiltPackage& PackageV2() { return Package("v2", {kProductV2, "2.0.0", {}}); }
inline std::string V1() { return PackageV1().path; }
inline std::string V2() { return PackageV2().path; }

// Why the two versions of the package cannot be had (nothing when they can).
inline PeerProblem RequireV1AndV2() {
  if (PeerProblem problem = PackageV1().problem) return problem;
  return PackageV2().problem;
}

inline const std::wstring kInstallDir = L"C:\\Program Files\\Engine Fixture\\";

// The host path of a Windows path of the machine.
inline std::string Host(const std::wstring& windowsPath) {
  std::string host;
  EXPECT_TRUE(Platform::WindowsPathToHost(windowsPath, host));
  return host;
}

// The packages the machine keeps cached for its installed products, by name.
inline std::set<std::string> CachedPackageNames() {
  std::error_code error;
  std::set<std::string> names;
  for (auto it = std::filesystem::directory_iterator(Host(L"C:\\Windows\\Installer"), error);
       !error && it != std::filesystem::directory_iterator(); ++it) {
    names.insert(it->path().filename().string());
  }
  return names;
}
inline std::size_t CachedPackages() { return CachedPackageNames().size(); }

inline std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

using TestSupport::ReadFile;

struct Message {
  std::uint32_t type = 0;
  std::wstring text;
  std::uint32_t Kind() const { return type & 0xFF000000u; }
};

// Records every message; answer decides each reply (0 when empty).
class Recorder {
 public:
  Recorder() { Platform::MsiSetExternalUI(&Recorder::Handler, 0x7FFF, this); }
  ~Recorder() { Platform::MsiSetExternalUI(nullptr, 0, nullptr); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::vector<Message> messages;
  std::function<int(const Message&)> answer;

  std::vector<std::wstring> TextsOf(std::uint32_t kind) const {
    std::vector<std::wstring> texts;
    for (const Message& message : messages) {
      if (message.Kind() == kind) texts.push_back(message.text);
    }
    return texts;
  }

 private:
  static int Handler(void* context, std::uint32_t type, const wchar_t* text) {
    auto* self = static_cast<Recorder*>(context);
    self->messages.push_back({type, text != nullptr ? text : L""});
    return self->answer ? self->answer(self->messages.back()) : 0;
  }
};

// The machine's HKLM, as text.
inline std::wstring MachineRegistry() {
  std::wstring text;
  EXPECT_EQ(Platform::ExportRegistryText(L"HKLM", 0, text), Platform::Win32::ERROR_SUCCESS);
  return text;
}

// The installed products' codes, in the order the machine lists them.
inline std::vector<std::wstring> Products() {
  std::vector<std::wstring> codes;
  wchar_t code[39] = {};
  for (std::uint32_t index = 0; Platform::MsiEnumProducts(index, code) == Platform::Win32::ERROR_SUCCESS; ++index)
    codes.push_back(code);
  return codes;
}

// Fields of a progress record "1: a 2: b 3: c 4: d " (missing ones 0).
inline std::vector<long long> ProgressFields(const std::wstring& text) {
  std::vector<long long> fields(5, 0);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t colon = text.find(L": ", at);
    if (colon == std::wstring::npos || colon == at) break;
    int field = std::stoi(text.substr(at, colon - at));
    std::size_t end = text.find(L' ', colon + 2);
    if (end == std::wstring::npos) end = text.size();
    if (field >= 1 && field <= 4) fields[field] = std::stoll(text.substr(colon + 2, end - colon - 2));
    at = end + 1;
  }
  return fields;
}

}  // namespace EngineTest
