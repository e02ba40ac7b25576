/*
 * Checks the generators that turn an installation specification into the MSI properties passed for
 * one package. Each test builds a specification from lists of named settings, gives it to a
 * generator and compares what Generate returns for a package name with the expected list.
 * Generators that need more than settings also take a fake service, which the test loads with an
 * answer per component or a mode per package before calling Generate. An empty list means that the
 * package gets no property, which the tests keep apart from a raised error.
 */
#include <gtest/gtest.h>

#include "installer/domain/specification/specification_errors.h"
#include "installer/operations/generators/features_generator.h"
#include "installer/operations/generators/installation_control_generators.h"
#include "installer/operations/generators/installation_mode_generators.h"
#include "installer/operations/generators/product_settings_generators.h"
#include "installer/operations/operations_test_support.h"

namespace {

using namespace EnterpriseInstaller;
using OperationsTest::FakeComponentExpert;
using OperationsTest::FakeInstallationModeService;
using OperationsTest::MakeSpecification;
using OperationsTest::Properties;

constexpr wchar_t kPackage[] = L"AgentForWindows.msi";

// The name serves as the id, under which the fake expert keeps its answer, and as the MSI feature,
// which ends up in the property value. That is why the cases can use the same letters for both.
Properties Feature(const std::wstring& name) {
  return {{"id", name}, {"msi.package", kPackage}, {"msi.feature", name}};
}

TEST(FeaturesGenerator, ListsByAction) {
  using Answer = FakeComponentExpert::Answer;
  // A default answer stands for a component that is not installed and stays so. Unlike
  // kKeptInstalled it adds nothing to any list, not even to REINSTALL.
  const Answer keptAbsent{};
  struct Case {
    const char* name;
    Answer a, b, c;
    MsiProperties expected;
  };
  const auto& install = OperationsTest::kInstalling;
  const auto& upgrade = OperationsTest::kUpgrading;
  const auto& remove = OperationsTest::kRemoving;
  const auto& kept = OperationsTest::kKeptInstalled;
  // Installed and upgraded features share ADDLOCAL, so the first case gives A,B. REMOVE becomes
  // ALL when no feature stays or arrives: removing A and B gives ALL, but removing B while A is
  // installed gives B. REINSTALL appears only when features are kept and nothing else changes, so
  // the kept C in the first case is not listed.
  const Case cases[] = {
      {"install two, keep one", install, upgrade, kept, {{L"ADDLOCAL", L"A,B", false}}},
      {"remove everything installed", remove, remove, keptAbsent, {{L"REMOVE", L"ALL", false}}},
      {"install one, remove one", install, remove, keptAbsent,
       {{L"ADDLOCAL", L"A", false}, {L"REMOVE", L"B", false}}},
      {"remove one, keep one", remove, kept, keptAbsent, {{L"REMOVE", L"A", false}}},
      {"nothing changes", kept, kept, keptAbsent, {{L"REINSTALL", L"A,B", false}}},
      {"kept but absent", keptAbsent, keptAbsent, keptAbsent, {}},
  };
  // The fourth component belongs to another package. The loop marks it for installation, yet its
  // feature T must not show up in the lists of kPackage.
  auto spec = MakeSpecification({Feature(L"A"), Feature(L"B"), Feature(L"C"),
                                 {{"id", L"other"}, {"msi.package", L"TrayMonitor.msi"}, {"msi.feature", L"T"}}});
  for (const Case& c : cases) {
    auto expert = std::make_shared<FakeComponentExpert>();
    expert->Set(L"A", c.a);
    expert->Set(L"B", c.b);
    expert->Set(L"C", c.c);
    expert->Set(L"other", install);
    EXPECT_EQ(FeaturesMsiPropertiesGenerator(spec, expert).Generate(kPackage), c.expected) << c.name;
  }
  // The expert has no answers here, and none are needed for a package without features.
  EXPECT_TRUE(FeaturesMsiPropertiesGenerator(spec, std::make_shared<FakeComponentExpert>())
                  .Generate(L"NoFeatures.msi")
                  .empty());
}

// Takes the list by value, so putting the id in front leaves the caller's settings as they were.
Properties Product(Properties settings) {
  settings.insert(settings.begin(), {"id", L"product"});
  return settings;
}

TEST(ProductSettingsGenerators, Values) {
  struct Case {
    const char* name;
    Properties product;
    MsiProperties antiTamper, language, whiteLabeling;
  };
  // The quote in the password must come out unescaped. Empty password and language settings give
  // no property at all, while white labeling turns the value true into 0, since that text does not
  // count as 1.
  const Case cases[] = {
      {"set",
       Product({{"settings.antiTamperPassword", L"pr\"ot"}, {"settings.language", L"de"},
                {"settings.whiteLabeling", L"1"}}),
       {{L"ANTI_TAMPER_PASSWORD", L"pr\"ot", true}},
       {{L"CURRENT_LANGUAGE", L"de", false}},
       {{L"WHITE_LABELING", L"1", false}}},
      {"empty",
       Product({{"settings.antiTamperPassword", L""}, {"settings.language", L""}, {"settings.whiteLabeling", L"true"}}),
       {},
       {},
       {{L"WHITE_LABELING", L"0", false}}},
  };
  for (const Case& c : cases) {
    auto spec = MakeSpecification({c.product});
    EXPECT_EQ(AntiTamperPasswordMsiPropertiesGenerator(spec).Generate(kPackage), c.antiTamper) << c.name;
    EXPECT_EQ(LanguageMsiPropertiesGenerator(spec).Generate(kPackage), c.language) << c.name;
    // The other package name shows that this property is not tied to kPackage.
    EXPECT_EQ(WhiteLabelingMsiPropertiesGenerator(spec).Generate(L"any.msi"), c.whiteLabeling) << c.name;
  }
}

TEST(ProductSettingsGenerators, AbsentProductOrSetting) {
  auto none = MakeSpecification({});
  EXPECT_TRUE(AntiTamperPasswordMsiPropertiesGenerator(none).Generate(kPackage).empty());
  EXPECT_TRUE(LanguageMsiPropertiesGenerator(none).Generate(kPackage).empty());
  EXPECT_TRUE(WhiteLabelingMsiPropertiesGenerator(none).Generate(kPackage).empty());
  // The product exists but has no settings. White labeling treats that as nothing to write,
  // whereas the password and language generators raise an error.
  auto bare = MakeSpecification({Product({})});
  EXPECT_TRUE(WhiteLabelingMsiPropertiesGenerator(bare).Generate(kPackage).empty());
  std::vector<std::unique_ptr<MsiPropertiesGenerator>> readers;
  readers.push_back(std::make_unique<AntiTamperPasswordMsiPropertiesGenerator>(bare));
  readers.push_back(std::make_unique<LanguageMsiPropertiesGenerator>(bare));
  for (const auto& generator : readers) {
    try {
      generator->Generate(kPackage);
      // Unlike FAIL, this does not leave the test, so the second generator is still tried.
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kPropertyNotFoundCode);
    }
  }
}

TEST(InstallationControlGenerators, FixedValues) {
  EXPECT_TRUE(ExternalUIMsiPropertiesGenerator(true).Generate(kPackage).empty());
  EXPECT_EQ(ExternalUIMsiPropertiesGenerator(false).Generate(kPackage),
            (MsiProperties{{L"ENABLE_COMMON_ERRORS", L"1", false}}));
  EXPECT_EQ(SuppressRebootMsiPropertiesGenerator().Generate(L"x.msi"),
            (MsiProperties{{L"REBOOT", L"ReallySuppress", false}}));
}

TEST(InstallationModeGenerators, OnlyInTheirMode) {
  // Both settings are present throughout, so the mode alone decides which generator writes its
  // property.
  auto spec = MakeSpecification({Product({{"settings.targetDir", L"D:\\Agent"}, {"settings.deleteAllSettings", L"1"}})});
  auto modes = std::make_shared<FakeInstallationModeService>();
  // Both generators are built before a mode is set and share the service with the loop, so they
  // pass only if each Generate call asks for the mode again.
  TargetDirMsiPropertiesGenerator targetDir(spec, modes);
  DeleteAllSettingsMsiPropertiesGenerator deleteAll(spec, modes);
  for (std::uint32_t mode : {kModeNothing, kModeInstall, kModeRepair, kModeModify, kModeUpdate, kModeUninstall}) {
    modes->Set(kPackage, mode);
    const MsiProperties target =
        mode == kModeInstall ? MsiProperties{{L"TARGETDIR", L"D:\\Agent", false}} : MsiProperties{};
    const MsiProperties remove =
        mode == kModeUninstall ? MsiProperties{{L"DELETE_ALL_SETTINGS", L"1", false}} : MsiProperties{};
    EXPECT_EQ(targetDir.Generate(kPackage), target) << mode;
    EXPECT_EQ(deleteAll.Generate(kPackage), remove) << mode;
  }
}

TEST(InstallationModeGenerators, SettingAbsentOrNotOne) {
  auto modes = std::make_shared<FakeInstallationModeService>();
  modes->Set(kPackage, kModeUninstall);
  // In uninstall mode the setting itself is the reason for the empty result. A missing setting and
  // the value true are treated alike, and no property with 0 is written.
  for (const Properties& settings : {Properties{}, Properties{{"settings.deleteAllSettings", L"true"}}}) {
    EXPECT_TRUE(DeleteAllSettingsMsiPropertiesGenerator(MakeSpecification({Product(settings)}), modes)
                    .Generate(kPackage)
                    .empty());
  }
  // Install mode makes the target folder count, so the empty results below come from the empty
  // setting and from the absent product.
  modes->Set(kPackage, kModeInstall);
  EXPECT_TRUE(
      TargetDirMsiPropertiesGenerator(MakeSpecification({Product({{"settings.targetDir", L""}})}), modes)
          .Generate(kPackage)
          .empty());
  EXPECT_TRUE(TargetDirMsiPropertiesGenerator(MakeSpecification({}), modes).Generate(kPackage).empty());
}

}  // namespace
