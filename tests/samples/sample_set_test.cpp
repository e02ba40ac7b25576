// The set the build made: every file with a matching ".md5", nothing else,
// and the web-setup document naming the installer's build.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "core/system/md5.h"
#include "core/xml/xml_reader.h"
#include "samples/samples_support.h"
#include "support/fake_files.h"

namespace SamplesTest {
namespace {

// Gives the digest as lower-case hex, two digits for each byte (10 becomes "0a"), so it can be
// compared directly with the start of a sum file.
std::string Md5Hex(const std::string& bytes) {
  Common::Md5 md5;
  md5.Update(bytes.data(), bytes.size());
  std::uint8_t digest[Common::Md5::kDigestSize];
  md5.Final(digest);
  std::string hex;
  for (std::uint8_t byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

TEST(SampleSet, HoldsExactlyTheInstallationFilesEachWithItsSum) {
  SAMPLES_REQUIRE();
  std::set<std::string> expected;
  for (const std::string& name : ExpectedFiles()) {
    expected.insert(name);
    expected.insert(name + ".md5");
  }
  std::set<std::string> present;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FilesDir())) {
    // Names are kept relative to the files folder, so a nested file compares as "ru/resource.xml".
    if (entry.is_regular_file()) present.insert(std::filesystem::relative(entry.path(), FilesDir()).string());
  }
  EXPECT_EQ(present, expected);

  for (const std::string& name : ExpectedFiles()) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadBytes(File(name));
    // Empty content has a digest too, so a matching sum alone would not reveal an empty file.
    ASSERT_FALSE(bytes.empty());
    // The installer compares the first 32 bytes, lower-cased, with its own digest.
    const std::string sum = ReadBytes(File(name + ".md5"));
    // substr(32) throws on a shorter text, so the length is asserted first.
    ASSERT_GE(sum.size(), 32u);
    EXPECT_EQ(sum.substr(0, 32), Md5Hex(bytes));
    // The line holds the bare file name without its folder: for ru/resource.xml it ends in two
    // spaces, "resource.xml" and a newline.
    EXPECT_EQ(sum.substr(32), "  " + std::filesystem::path(name).filename().string() + "\n");
  }
}

TEST(SampleSet, WebSetupDocumentNamesTheInstallersBuild) {
  SAMPLES_REQUIRE();
  const std::string bytes = ReadBytes(File("web-setup.xml"));
  Testing::PieceInputFile file(bytes, bytes.size() + 1);
  std::unique_ptr<Xml::Node> root;
  int line = 0;
  int column = 0;
  ASSERT_TRUE(Xml::ReadDocument(root, file, line, column));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "web-setup");
  const std::string version = ORVA_VERSION;
  EXPECT_EQ(root->GetAttribute("build", ""), version.substr(version.rfind('.') + 1));
  EXPECT_EQ(root->GetAttribute("url", "").rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace SamplesTest
