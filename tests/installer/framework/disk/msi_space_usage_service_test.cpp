// The space the selected features and the installation files need on each
// fixed drive.

#include "installer/framework/disk/msi_space_usage_service.h"

#include <gtest/gtest.h>

#include "core/fileobj/memory_file.h"
#include "installer/framework/services_test_support.h"
#include "core/installer/internal_error.h"
#include "platform/files/drive_map.h"
#include "platform/machine/environment.h"
#include "support/machine_fixture.h"

namespace EnterpriseInstaller {
namespace {

namespace Win32 = Platform::Win32;

// 300 MB (300 * 1024 * 1024 bytes) that the service is expected to add to the required bytes of C,
// on top of the components there; D gets no such addition.
constexpr std::uint64_t kMargin = 314572800;

// A file that claims a size without holding the bytes.
class SizedFile : public Xml::MemoryFile {
 public:
  explicit SizedFile(std::uint64_t size) : Xml::MemoryFile({}), size_(size) {}
  std::uint64_t Size() override { return size_; }

 private:
  std::uint64_t size_;
};

// A test lists names with sizes and reads back from opened which ones the service asked for, found
// or not. Extract and CopyTo throw, so a service that did more than open files to learn their
// sizes would fail the test.
class SizedFiles : public InstallationFiles {
 public:
  std::map<std::wstring, std::uint64_t> sizes;
  std::vector<std::wstring> opened;

  std::unique_ptr<si_file> Open(const std::wstring& name) override {
    opened.push_back(name);
    const auto found = sizes.find(name);
    if (found == sizes.end()) throw Common::Error(COMMON_ERROR_LOCATION, 0x0176000E, L"missing");
    return std::make_unique<SizedFile>(found->second);
  }
  std::wstring Extract(const std::wstring&, rio_dir*) override { throw MakeInternalError(COMMON_ERROR_LOCATION); }
  void CopyTo(ProgressCallback&, const std::wstring&, rio_dir*, std::int64_t, std::int64_t&, Common::Event&) override {
    throw MakeInternalError(COMMON_ERROR_LOCATION);
  }
  bool IsEmbedded(const std::wstring&) override { return false; }
  int GetLocationType(const std::wstring&) override { return 3; }
  std::wstring GetLocation(const std::wstring&) override { return L"C:\\files"; }
};

struct FileRow {
  std::wstring feature;
  Msi::Component component;
};

// Hands out the file rows of the asked features; nothing else is needed.
class RowsRepository : public Msi::PackageRepository {
 public:
  std::vector<FileRow> rows;
  std::vector<std::set<std::wstring>> asked;

  // A row reaches the consumer just when its feature was asked for. Each call is also recorded,
  // which lets a test check both the set of features and the number of calls.
  void ForEachComponent(const std::set<std::wstring>& features, Consumer<const Msi::Component&>& consumer) override {
    asked.push_back(features);
    for (const auto& row : rows) {
      if (features.count(row.feature)) consumer.Consume(row.component);
    }
  }
  std::unique_ptr<Iterator<std::shared_ptr<Msi::Package>>> GetPackages() override { throw Unexpected(); }
  std::shared_ptr<Msi::Package> GetPackage(const std::wstring&) override { throw Unexpected(); }
  std::shared_ptr<Msi::Package> GetPackageByFeature(const std::wstring&) override { throw Unexpected(); }
  Msi::Feature GetFeatureByName(const std::wstring&) override { throw Unexpected(); }
  void ForEachComponent(const std::wstring&, Consumer<const Msi::Component&>&) override { throw Unexpected(); }
  void AddPackage(const std::wstring&, std::shared_ptr<Msi::Package>) override { throw Unexpected(); }

 private:
  static Common::Error Unexpected() { return MakeInternalError(COMMON_ERROR_LOCATION); }
};

class MsiSpaceUsage : public ::testing::Test {
 protected:
  // The row sizes are chosen so that a wrong one shows in the sum: D should get 5000 + 40 and C
  // 1000, while 90000, 80000 and 123456 belong to rows that must not count.
  void SetUp() override {
    Platform::SetDriveForTesting(L'Z', "", Win32::DRIVE_NO_ROOT_DIR);
    Platform::SetDriveForTesting(L'D', machine_.Folder(), Win32::DRIVE_FIXED);
    // The environment belongs to the whole process, so the old TMP is kept for TearDown. The new
    // value lies on C, which is why the temporary bytes are expected there.
    tmpLength_ = Platform::GetEnvironmentVariable(L"TMP", tmp_, 512);
    Platform::SetEnvironmentVariable(L"TMP", L"C:\\Windows\\Temp");
    files_->sizes = {{L"vc_redist.exe", 7000}, {L"tools.cab", 300}, {L"resource.xml", 2}};
    repository_->rows = {{L"Core", {"c1", L"TARGETDIR", 5000, 1}},
                         {L"Core", {"c2", L"SystemFolder", 1000, 2}},
                         {L"Core", {"c3", L"NetworkFolder", 90000, 3}},
                         {L"Core", {"c4", L"UnknownFolder", 80000, 4}},
                         {L"Sql", {"s1", L"TARGETDIR", 40, 1}},
                         {L"Exchange", {"e1", L"SystemFolder", 123456, 1}}};
  }
  void TearDown() override {
    // A length of 0 means TMP was not set, and 512 or more that it did not fit the buffer; null
    // then removes the variable.
    Platform::SetEnvironmentVariable(L"TMP", tmpLength_ > 0 && tmpLength_ < 512 ? tmp_ : nullptr);
    Platform::ResetDrivesForTesting();
  }

  // Builds the service with two callbacks in place of the machine: one reports half of each
  // drive's total as free, the other notes the target and gives the same folder table whatever the
  // target is. The second captures this, so the service must not outlive the fixture.
  MsiSpaceUsageService Service(const SpecificationPtr& specification) {
    return MsiSpaceUsageService(
        files_, repository_, specification, nullptr,
        [](const std::wstring& root, std::uint64_t& total, std::uint64_t& free) {
          total = root == L"C:" ? 100000000000 : 500000000000;
          free = total / 2;
          return true;
        },
        [this](const std::wstring& target) {
          targets_.push_back(target);
          // NetworkFolder has no drive and UnknownFolder is not in the table at all; the bytes of
          // both must land nowhere.
          return FolderDrives{{L"TARGETDIR", L'D'}, {L"SystemFolder", L'C'}, {L"NetworkFolder", kNoDrive}};
        });
  }

  // Two selected units share the feature Sql, which must be asked for once, and the Exchange unit
  // is not selected. With requiresFiles, one more selected unit demands the installation files.
  static SpecificationPtr Components(bool requiresFiles) {
    auto specification = ServicesTest::MakeSpecification({
        {{"id", L"product"}},
        {{"id", L"agentCore"}, {"selection.state", L"1"}, {"msi.feature", L"Core"}},
        {{"id", L"agentForSql"}, {"selection.state", L"1"}, {"msi.feature", L"Sql"}},
        {{"id", L"sqlAddOn"}, {"selection.state", L"1"}, {"msi.feature", L"Sql"}},
        {{"id", L"agentForExchange"}, {"selection.state", L"0"}, {"msi.feature", L"Exchange"}},
        {{"id", L"vcRedist2017"}, {"selection.state", L"1"}, {"exe.files", L"vc_redist.exe"}},
    });
    if (requiresFiles) {
      specification->Add(ServicesTest::MakeUnit({{"id", L"full"}, {"selection.state", L"1"},
                                                 {"requiresInstallationFiles", L"1"}}));
    }
    return specification;
  }

  TestMachine machine_;
  wchar_t tmp_[512] = {};
  std::uint32_t tmpLength_ = 0;
  std::shared_ptr<SizedFiles> files_ = std::make_shared<SizedFiles>();
  std::shared_ptr<RowsRepository> repository_ = std::make_shared<RowsRepository>();
  std::vector<std::wstring> targets_;
};

// An executable is selected, yet without a selected msi.feature the result is empty and neither
// the repository, the files nor the folder table is touched.
TEST_F(MsiSpaceUsage, NoSelectedFeatureAsksNothing) {
  auto specification = ServicesTest::MakeSpecification(
      {{{"id", L"agentCore"}, {"selection.state", L"0"}, {"msi.feature", L"Core"}},
       {{"id", L"vcRedist2017"}, {"selection.state", L"1"}, {"exe.files", L"vc_redist.exe"}}});
  EXPECT_TRUE(Service(specification).GetUsage(L"D:\\Apps").empty());
  EXPECT_TRUE(repository_->asked.empty());
  EXPECT_TRUE(files_->opened.empty());
  EXPECT_TRUE(targets_.empty());
}

TEST_F(MsiSpaceUsage, FilesCountOnTheDrivesOfTheirFoldersAndInstallationFilesInTheTemporaryFolder) {
  const DiskUsageMap usage = Service(Components(false)).GetUsage(L"D:\\Apps");

  ASSERT_EQ(repository_->asked.size(), 1u);
  EXPECT_EQ(repository_->asked[0], (std::set<std::wstring>{L"Core", L"Sql"}));
  EXPECT_EQ(targets_, std::vector<std::wstring>{L"D:\\Apps"});
  EXPECT_EQ(files_->opened, std::vector<std::wstring>{L"vc_redist.exe"});
  ASSERT_EQ(usage.size(), 2u);
  EXPECT_EQ(usage.at(L'C').requiredBytes, 1000 + kMargin);
  EXPECT_EQ(usage.at(L'C').tempBytes, 7000u);
  EXPECT_EQ(usage.at(L'C').totalBytes, 100000000000u);
  EXPECT_EQ(usage.at(L'C').freeBytes, 50000000000u);
  EXPECT_EQ(usage.at(L'D').requiredBytes, 5040u);
  EXPECT_EQ(usage.at(L'D').tempBytes, 0u);
}

// The lower case drive letter must still end up under D. The kept files are 7000 bytes for
// vc_redist.exe plus 2 for resource.xml; tools.cab is in the size table, but no component here
// refers to it, so its 300 bytes stay out.
TEST_F(MsiSpaceUsage, KeptInstallationFilesCountOnTheInstallDrive) {
  const DiskUsageMap usage = Service(Components(true)).GetUsage(L"d:\\Apps");
  // All files of the installation: the executable and the units file (the
  // components here name no package).
  EXPECT_EQ(usage.at(L'D').requiredBytes, 5040u + 7002u);
  EXPECT_EQ(usage.at(L'C').tempBytes, 7002u);
}

// Without its size the fake throws 0x0176000E from Open, and the service must pass that code on
// rather than count the file as empty.
TEST_F(MsiSpaceUsage, FailureToOpenAnInstallationFileIsRaised) {
  files_->sizes.erase(L"vc_redist.exe");
  EXPECT_EQ(ServicesTest::CodeOf([&] { Service(Components(false)).GetUsage(L"D:\\Apps"); }), 0x0176000Eu);
}

}  // namespace
}  // namespace EnterpriseInstaller
