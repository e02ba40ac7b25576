/*
 * Checks that the generators factory turns each text key into the matching generator type, refuses
 * near misses of a key, and passes its mode on to what it makes. The factories come from one
 * helper, which supplies an empty specification and fake services, so just the mode varies between
 * tests.
 */
#include "installer/operations/properties/common_msi_properties_generators_factory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "installer/operations/generators/esx_generator.h"
#include "installer/operations/generators/features_generator.h"
#include "installer/operations/generators/http_proxy_generator.h"
#include "installer/operations/generators/installation_control_generators.h"
#include "installer/operations/generators/installation_mode_generators.h"
#include "installer/operations/generators/product_settings_generators.h"
#include "installer/operations/generators/qms_generator.h"
#include "installer/operations/generators/registration_generator.h"
#include "installer/operations/generators/script_registration_generator.h"
#include "installer/operations/generators/web_server_generator.h"
#include "installer/operations/generators/win_service_generator.h"
#include "installer/operations/operations_test_support.h"

namespace {

using namespace EnterpriseInstaller;

// The factory shares ownership of the fakes, so they live on although nothing here keeps a pointer
// to them.
CommonMsiPropertiesGeneratorsFactory MakeFactory(int mode) {
  return CommonMsiPropertiesGeneratorsFactory(mode, OperationsTest::MakeSpecification({}),
                                              std::make_shared<OperationsTest::FakeComponentExpert>(),
                                              std::make_shared<OperationsTest::FakeInstallationModeService>());
}

TEST(GeneratorsFactory, EveryKeyMakesItsGenerator) {
  // The pairs hold references because std::type_info cannot be copied. The typeid objects last for
  // the whole program, so the references stay valid.
  const std::pair<const char*, const std::type_info&> keys[] = {
      {"QMS", typeid(QmsMsiPropertiesGenerator)},
      {"ANTI_TAMPER_PASSWORD", typeid(AntiTamperPasswordMsiPropertiesGenerator)},
      {"DELETE_ALL_SETTINGS", typeid(DeleteAllSettingsMsiPropertiesGenerator)},
      {"ESX", typeid(EsxMsiPropertiesGenerator)},
      {"EXTERNAL_UI", typeid(ExternalUIMsiPropertiesGenerator)},
      {"FEATURES", typeid(FeaturesMsiPropertiesGenerator)},
      {"HTTP_PROXY", typeid(HttpProxyMsiPropertiesGenerator)},
      {"LANGUAGE", typeid(LanguageMsiPropertiesGenerator)},
      {"REGISTRATION", typeid(RegistrationMsiPropertiesGenerator)},
      {"SCRIPT_REGISTRATION", typeid(ScriptRegistrationMsiPropertiesGenerator)},
      {"SUPPRESS_REBOOT", typeid(SuppressRebootMsiPropertiesGenerator)},
      {"TARGET_DIR", typeid(TargetDirMsiPropertiesGenerator)},
      {"WEB_SERVER", typeid(WebServerMsiPropertiesGenerator)},
      {"WHITE_LABELING", typeid(WhiteLabelingMsiPropertiesGenerator)},
      {"WIN_SERVICE", typeid(WinServiceMsiPropertiesGenerator)},
  };
  auto factory = MakeFactory(kMsiPropertiesForInstallation);
  for (const auto& [key, type] : keys) {
    // The result must be checked for null before typeid looks at it, as typeid of a dereferenced
    // null pointer throws std::bad_typeid and would hide which key failed.
    auto first = factory.Create(key);
    ASSERT_NE(first, nullptr) << key;
    EXPECT_EQ(typeid(*first), type) << key;
    // The first generator is still held here, so the second cannot be given the same address by
    // chance.
    EXPECT_NE(factory.Create(key), first) << key;  // a fresh generator each time
  }
}

TEST(GeneratorsFactory, KeysAreExact) {
  auto factory = MakeFactory(kMsiPropertiesForInstallation);
  // Lookup neither folds case nor trims blanks: "Features" misses FEATURES and "QMS " misses QMS.
  // A miss gives null instead of an error, which lets a caller go on with the next key.
  for (const char* key : {"qms", "QMS ", " QMS", "", "Features"}) EXPECT_EQ(factory.Create(key), nullptr) << key;
}

TEST(GeneratorsFactory, ExternalUIFollowsTheMode) {
  // The same key works in both modes, but the property is produced for an installation alone; for
  // a transform the list is empty. The fields of a property are its name, its value and whether it
  // is hidden.
  EXPECT_EQ(MakeFactory(kMsiPropertiesForInstallation).Create("EXTERNAL_UI")->Generate(L"a.msi"),
            (MsiProperties{{L"ENABLE_COMMON_ERRORS", L"1", false}}));
  EXPECT_TRUE(MakeFactory(kMsiPropertiesForTransform).Create("EXTERNAL_UI")->Generate(L"a.msi").empty());
}

}  // namespace
