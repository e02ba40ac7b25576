/*
 * Tests how the files to install follow from the units, the packages and the installation modes.
 * AllFilesToInstallResolver takes the selected packages whose mode is not 0, adds the external
 * cabinets of their selected features and the files of selected executable installers, and returns
 * them sorted and without duplicates. Once a selected unit requires the complete files, the
 * selectable units count whatever their selection or mode. TableModes replaces the mode service
 * and notes which packages were asked about. The cabinet service is also tested alone, with
 * filters in place of the selection.
 */
#include "installer/domain/resolution/files_to_install_resolver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/experts/fake_products.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/resolution/cabs_resolution_service.h"
#include "installer/domain/units_test_support.h"

namespace EnterpriseInstaller {
namespace {

using namespace ExpertsTest;
using Names = std::vector<std::wstring>;

Names All(std::unique_ptr<Iterator<std::wstring>> names) {
  Names all;
  for (; names->IsValid(); names->Next()) all.push_back(names->Value());
  return all;
}

class TableModes : public InstallationModeService {
 public:
  std::map<std::wstring, std::uint32_t> modes;
  std::vector<std::wstring> asked;

  std::uint32_t GetInstallationMode(const std::wstring& package) override {
    asked.push_back(package);
    // A package not in the table gets mode 0, as operator[] adds a zero entry for it.
    return modes[package];
  }
};

Msi::Media Cabinet(const wchar_t* name) { return Msi::Media{name, 1, 1}; }

// Package P.msi with features FA (selected) and FB (not), Q.msi with FC
// (selected), R.msi named only by a unit that is not selectable, and three
// executable installers: selected, not selected and not selectable.
class ResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The leading # marks a cabinet stored inside the package, as in the Media table of Windows
    // Installer, so it is no file to install. shared.cab belongs to FA and FC alike and must be
    // listed once.
    p_->media[L"FA"] = {Cabinet(L"#inner.cab"), Cabinet(L"shared.cab")};
    p_->media[L"FB"] = {Cabinet(L"b.cab")};
    q_->media[L"FC"] = {Cabinet(L"shared.cab"), Cabinet(L"q.cab")};
  }

  Names Resolve(InstallationModeServicePtr modes) {
    return All(AllFilesToInstallResolver(specification_, repository_, std::move(modes)).Resolve());
  }

  // In exe.files the semicolon parts the names and a backslash before it keeps it in the name: the
  // first unit yields z.exe and a;b.exe, two files and not three. A unit without selection.state
  // is not selectable.
  SpecificationPtr specification_ = DomainTest::MakeSpecification({
      {{"id", L"e"}, {"exe.files", L"z.exe;a\\;b.exe"}, {"selection.state", L"1"}},
      {{"id", L"c"}, {"msi.package", L"Q.msi"}, {"msi.feature", L"FC"}, {"selection.state", L"1"}},
      {{"id", L"a"}, {"msi.package", L"P.msi"}, {"msi.feature", L"FA"}, {"selection.state", L"1"}},
      {{"id", L"b"}, {"msi.package", L"P.msi"}, {"msi.feature", L"FB"}, {"selection.state", L"0"}},
      {{"id", L"n"}, {"msi.package", L"R.msi"}, {"msi.feature", L"FR"}},
      {{"id", L"e2"}, {"exe.files", L"y.exe"}, {"selection.state", L"0"}},
      {{"id", L"x"}, {"exe.files", L"w.exe"}},
  });
  std::shared_ptr<FakePackage> p_ = std::make_shared<FakePackage>(L"P.msi", L"{p}", "1.0", Names{L"FA", L"FB"});
  std::shared_ptr<FakePackage> q_ = std::make_shared<FakePackage>(L"Q.msi", L"{q}", "1.0", Names{L"FC"});
  std::shared_ptr<FakePackage> r_ = std::make_shared<FakePackage>(L"R.msi", L"{r}", "1.0", Names{L"FR"});
  std::shared_ptr<Msi::PackageRepositoryImpl> repository_ = Repository({p_, q_, r_});
  std::shared_ptr<TableModes> modes_ = std::make_shared<TableModes>();
};

TEST_F(ResolverTest, ListsByModesAndSelectionInCodeUnitOrder) {
  struct Case {
    const char* name;
    bool withService;
    std::map<std::wstring, std::uint32_t> modes;
    Names expected;
  };
  // By code units capitals come before small letters, so P.msi precedes a;b.exe. b.cab is missing
  // throughout because FB is not selected. In the second case the executables remain, as modes
  // concern packages only. In the third P.msi drops out, but shared.cab stays because FC of Q.msi
  // needs it too.
  const std::vector<Case> cases = {
      {"no service: every package to install", false, {},
       {L"P.msi", L"Q.msi", L"a;b.exe", L"q.cab", L"shared.cab", L"z.exe"}},
      {"every package in mode 0", true, {{L"P.msi", 0}, {L"Q.msi", 0}}, {L"a;b.exe", L"z.exe"}},
      {"one package to repair", true, {{L"P.msi", 0}, {L"Q.msi", 2}},
       {L"Q.msi", L"a;b.exe", L"q.cab", L"shared.cab", L"z.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modes_->modes = c.modes;
    // The cases share one service, so the names noted by the case before have to go.
    modes_->asked.clear();
    EXPECT_EQ(Resolve(c.withService ? modes_ : nullptr), c.expected);
    if (c.withService) {
      EXPECT_EQ(modes_->asked, (Names{L"Q.msi", L"P.msi"}));  // once each, in unit order
    }
  }
}

TEST_F(ResolverTest, CompleteFilesWhenASelectedUnitRequiresThem) {
  modes_->modes = {{L"P.msi", 0}, {L"Q.msi", 0}};
  // On a unit that is not selected the request counts for nothing.
  specification_->Get(L"b")->SetProperty("requiresInstallationFiles", L"");
  EXPECT_EQ(Resolve(modes_), (Names{L"a;b.exe", L"z.exe"}));
  specification_->Get(L"c")->SetProperty("requiresInstallationFiles", L"");
  // Both packages are in mode 0, yet they are listed with their databases and resource.xml. b.cab
  // and y.exe come in from units that are selectable but not selected. R.msi and w.exe stay out,
  // since their units are not selectable, and so does the inner cabinet.
  EXPECT_EQ(Resolve(modes_), (Names{L"P.msi", L"P.msi.db", L"Q.msi", L"Q.msi.db", L"a;b.exe", L"b.cab", L"q.cab",
                                    L"resource.xml", L"shared.cab", L"y.exe", L"z.exe"}));
}

TEST_F(ResolverTest, SeesTheCurrentSelectionAtEachCall) {
  EXPECT_EQ(Resolve(nullptr).size(), 6u);
  specification_->Get(L"b")->SetProperty("selection.state", L"1");
  specification_->Get(L"e")->SetProperty("selection.state", L"0");
  // Of the six files before, z.exe and a;b.exe leave with unit e, and b.cab arrives with unit b:
  // five remain.
  EXPECT_EQ(Resolve(nullptr), (Names{L"P.msi", L"Q.msi", L"b.cab", L"q.cab", L"shared.cab"}));
}

TEST_F(ResolverTest, UnknownPackageOrFeatureFailsTheWholeCall) {
  specification_->Get(L"a")->SetProperty("msi.feature", L"Missing");
  EXPECT_EQ(ErrorCodeOf([&] { Resolve(nullptr); }), kInternalErrorCode);
  // Put right again, so that the next failure can come only from the unknown package.
  specification_->Get(L"a")->SetProperty("msi.feature", L"FA");
  specification_->Get(L"c")->SetProperty("msi.package", L"Unknown.msi");
  EXPECT_EQ(ErrorCodeOf([&] { Resolve(nullptr); }), kInternalErrorCode);
  EXPECT_EQ(ErrorCodeOf([&] { AllFilesToInstallResolver(nullptr, repository_, nullptr); }), kInternalErrorCode);
}

TEST_F(ResolverTest, CabinetsOfTheChosenFeatureUnitsOnceEachWithoutInnerOnes) {
  auto everything = std::make_shared<EmptyFilter<SpecificationUnitPtr>>();
  FilterBasedCabsResolutionService cabinets(specification_, everything);
  // The filter lets every unit through, so FB counts although it is not selected. FA adds
  // shared.cab but not its inner cabinet.
  EXPECT_EQ(All(cabinets.Resolve(*p_)), (Names{L"b.cab", L"shared.cab"}));
  EXPECT_EQ(All(cabinets.Resolve(*q_)), (Names{L"q.cab", L"shared.cab"}));
  auto onlyA = std::make_shared<PropertyFilter>();
  onlyA->AddEqual("id", L"a");
  // With unit a alone, only FA is left and b.cab goes.
  EXPECT_EQ(All(FilterBasedCabsResolutionService(specification_, onlyA).Resolve(*p_)), (Names{L"shared.cab"}));
  EXPECT_EQ(ErrorCodeOf([&] { FilterBasedCabsResolutionService(nullptr, everything); }), kInternalErrorCode);
  EXPECT_EQ(ErrorCodeOf([&] { FilterBasedCabsResolutionService(specification_, nullptr); }), kInternalErrorCode);
}

}  // namespace
}  // namespace EnterpriseInstaller
