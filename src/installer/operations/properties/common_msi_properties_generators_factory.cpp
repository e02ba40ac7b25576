/*
 * Maps the text keys of the property generators to functions that build them. The constructor
 * fills the table once, binding to each entry just the services its generator takes; no generator
 * exists until Create looks up its key and calls the entry. A new generator therefore needs an
 * entry here, and its key must match the one in the specification's generator list exactly.
 */
#include "installer/operations/properties/common_msi_properties_generators_factory.h"

#include <utility>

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

namespace EnterpriseInstaller {

// The parameters are moved into the members, so the body must read the members; the moved-from
// parameters are empty by then.
CommonMsiPropertiesGeneratorsFactory::CommonMsiPropertiesGeneratorsFactory(int mode, SpecificationPtr specification,
                                                                           ComponentExpertPtr expert,
                                                                           InstallationModeServicePtr modes)
    : mode_(mode), specification_(std::move(specification)), expert_(std::move(expert)), modes_(std::move(modes)) {
  // Local names for the members, because a lambda cannot capture a member by copy under its own
  // name. Each entry copies the shared pointers it needs and does not capture this, so it holds
  // its own share of the services and does not depend on the factory's address.
  const SpecificationPtr& s = specification_;
  const ComponentExpertPtr& e = expert_;
  const InstallationModeServicePtr& m = modes_;
  creators_ = {
      {"QMS", [s, e] { return std::make_shared<QmsMsiPropertiesGenerator>(s, e); }},
      {"ANTI_TAMPER_PASSWORD", [s] { return std::make_shared<AntiTamperPasswordMsiPropertiesGenerator>(s); }},
      {"DELETE_ALL_SETTINGS", [s, m] { return std::make_shared<DeleteAllSettingsMsiPropertiesGenerator>(s, m); }},
      {"ESX", [s, e] { return std::make_shared<EsxMsiPropertiesGenerator>(s, e); }},
      {"EXTERNAL_UI",
       [transform = mode_ == kMsiPropertiesForTransform] {
         // The flag was computed when the table was filled: true for kMsiPropertiesForTransform,
         // false for any other mode, including values outside the two constants.
         return std::make_shared<ExternalUIMsiPropertiesGenerator>(transform);
       }},
      {"FEATURES", [s, e] { return std::make_shared<FeaturesMsiPropertiesGenerator>(s, e); }},
      {"HTTP_PROXY", [s] { return std::make_shared<HttpProxyMsiPropertiesGenerator>(s); }},
      {"LANGUAGE", [s] { return std::make_shared<LanguageMsiPropertiesGenerator>(s); }},
      {"REGISTRATION", [s] { return std::make_shared<RegistrationMsiPropertiesGenerator>(s); }},
      {"SCRIPT_REGISTRATION", [s] { return std::make_shared<ScriptRegistrationMsiPropertiesGenerator>(s); }},
      {"SUPPRESS_REBOOT", [] { return std::make_shared<SuppressRebootMsiPropertiesGenerator>(); }},
      {"TARGET_DIR", [s, m] { return std::make_shared<TargetDirMsiPropertiesGenerator>(s, m); }},
      {"WEB_SERVER", [s, e] { return std::make_shared<WebServerMsiPropertiesGenerator>(s, e); }},
      {"WHITE_LABELING", [s] { return std::make_shared<WhiteLabelingMsiPropertiesGenerator>(s); }},
      {"WIN_SERVICE", [s, e] { return std::make_shared<WinServiceMsiPropertiesGenerator>(s, e); }},
  };
}

// Each call runs the stored function again, so two calls with one key give two independent
// generators.
std::shared_ptr<MsiPropertiesGenerator> CommonMsiPropertiesGeneratorsFactory::Create(const std::string& key) {
  // Looked up with find because operator[] would insert an empty function for an unknown key, and
  // calling that throws std::bad_function_call instead of giving the null that callers test for.
  const auto found = creators_.find(key);
  if (found == creators_.end()) return nullptr;
  return found->second();
}

}  // namespace EnterpriseInstaller
