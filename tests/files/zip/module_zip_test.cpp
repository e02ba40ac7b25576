/*
 * Checks where a program's resource archive is found and how its entries are read. The archive may
 * be appended to the program or lie beside it as a .dat file, and the tests build both layouts in
 * a temporary folder. The last test installs one archive as the shared module archive, which then
 * serves concurrent callers and the UI language lookup.
 */
#include "files/zip/module_zip.h"

#include <gtest/gtest.h>

#include "core/i18n/localized_catalog.h"
#include "core/i18n/ui_language.h"
#include "files/zip/resource_archive.h"
#include "files/zip_test_support.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using namespace ZipTest;

namespace {

// Writes the prefix straight before the archive, so the archive's base offset equals the prefix
// size. An existing file is replaced.
void WriteFile(const std::string& path, const Bytes& prefix, const Bytes& archive) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
  out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
}

// Turns a missing entry and a failed read into marker texts, so callers need a single comparison.
std::string EntryText(Common::ResourceArchive& archive, const std::wstring& name) {
  auto entry = archive.OpenEntry(name);
  if (entry == nullptr) return "(none)";
  std::string text(static_cast<std::size_t>(entry->Size()), '\0');
  entry->Read(text.data(), text.size());
  return entry->HasError() ? "(error)" : text;
}

class ResourceZip : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    folder_ = testing::TempDir() + "resource_zip_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST(ResourceDatPath, ExtensionIsCutAfterTheLastSlashOnly) {
  struct Case {
    const char* program;
    const char* dat;
  };
  // Only a forward slash ends the search for the dot. In C:\a.b\setup the last dot is therefore
  // the one in a.b, and everything after it is replaced. A dot that starts the path does not count
  // as an extension.
  const Case cases[] = {
      {"/opt/setup.exe", "/opt/setup.dat"}, {"/opt/a.b/setup", "/opt/a.b/setup.dat"},
      {"C:\\a.b\\setup", "C:\\a.dat"},      {".profile", ".profile.dat"},
      {"/x/y.tar.gz", "/x/y.tar.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(Files::ResourceDatPath(c.program), c.dat);
}

TEST_F(ResourceZip, TheAppendedArchiveWinsOverAPlantedDatFile) {
  const std::vector<Bytes> archives = PythonZips({
      {"z.writestr('resource.xml', 'carried')\nz.writestr('Docs/Guide.TXT', 'guide')", ""},
      {"z.writestr('resource.xml', 'planted')", ""},
  });
  const Bytes program(5000, 0x90);
  const std::string exe = folder_ + "/setup.exe";
  const std::string dat = folder_ + "/setup.dat";

  struct Case {
    const char* what;
    bool appended;
    bool datBeside;
    const char* text;
  };
  const Case cases[] = {
      {"both", true, true, "carried"},
      {"only the program's", true, false, "carried"},
      {"only the dat file", false, true, "planted"},
      {"none", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(exe, program, c.appended ? archives[0] : Bytes());
    // Clears what the previous case may have left; removing a file that is not there is no error.
    std::filesystem::remove(dat);
    if (c.datBeside) WriteFile(dat, {}, archives[1]);
    auto archive = Files::OpenResourceZip(exe);
    if (c.text == nullptr) {
      EXPECT_EQ(archive, nullptr);
      continue;
    }
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(EntryText(*archive, L"resource.xml"), c.text);
    // An appended archive starts after the 5000 program bytes, while a .dat file is an archive
    // from offset 0.
    EXPECT_EQ(archive->Archive()->Base(), c.appended ? program.size() : 0u);
  }
  // The last case left the program without an archive, so it is written again.
  WriteFile(exe, program, archives[0]);
  auto archive = Files::OpenResourceZip(exe);
  ASSERT_NE(archive, nullptr);
  // Names match regardless of case and slash direction, but only in full.
  EXPECT_EQ(EntryText(*archive, L"DOCS\\guide.txt"), "guide");
  EXPECT_EQ(EntryText(*archive, L"docs/guide.tx"), "(none)");
}

TEST_F(ResourceZip, ModuleZipIsOneSharedObjectAndHonoursLanguageFolders) {
  const Bytes archive = PythonZip(
      "z.writestr('resource.xml', 'english')\n"
      "z.writestr('ru/resource.xml', 'russian')\n"
      "z.writestr('empty', '')\n"
      "z.writestr('locales', 'en,ru')");
  const std::string exe = folder_ + "/setup";
  WriteFile(exe, Bytes(100, 1), archive);
  // The path has to be set before the install that relies on it.
  Files::SetModuleZipPathForTesting(exe);
  Files::InstallModuleZip();

  std::vector<Files::ZipResourceArchive*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes its own element and the vector is never resized, so the results need no
  // lock.
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = GetModuleZip(); });
  for (auto& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(std::set<Files::ZipResourceArchive*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_EQ(Common::GetModuleZipArchive(), seen[0]);

  struct Case {
    const char* language;
    const char* text;
  };
  // Only ru has a folder; de and en fall back to the entry at the top level.
  for (const Case& c : {Case{"ru", "russian"}, Case{"de", "english"}, Case{"en", "english"}}) {
    Common::SetUILanguage(c.language);
    std::uint32_t size = 0;
    auto bytes = ReadModuleZipEntry("resource.xml", &size);
    ASSERT_NE(bytes, nullptr) << c.language;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), size), c.text) << c.language;
    auto entry = OpenModuleZipEntry(L"resource.xml");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Size(), std::string(c.text).size());
  }
  // An entry without content reads as null, just like a missing one.
  EXPECT_EQ(ReadModuleZipEntry("empty"), nullptr);
  EXPECT_EQ(OpenModuleZipEntry(L"resource\u0178xml"), nullptr);
  EXPECT_EQ(Common::GetAvailableLanguages(), (std::vector<std::string>{"en", "ru"}));
  // The language is global state, so it is put back for later tests.
  Common::SetUILanguage("en");
}

}  // namespace
