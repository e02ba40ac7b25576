#include "app/option_checks/options_checks_factory.h"

#include "app/option_checks/account_options_check.h"
#include "app/option_checks/components_options_check.h"
#include "app/option_checks/esxi_options_check.h"
#include "app/option_checks/http_proxy_options_check.h"
#include "app/option_checks/language_options_check.h"
#include "app/option_checks/port_options_check.h"
#include "app/option_checks/qms_db_options_check.h"
#include "app/option_checks/registration_options_check.h"
#include "app/option_checks/unrecognized_options_check.h"

namespace OrvaInstaller {

OptionsChecksFactory::OptionsChecksFactory(std::shared_ptr<OptionsProcessor> processor,
                                           EnterpriseInstaller::SpecificationPtr specification)
    : processor_(std::move(processor)), specification_(std::move(specification)) {
  // The creators read the members at call time: the members outlive the map's use.
  const auto simple = [this]<class T>() -> Creator { return [this] { return std::make_shared<T>(processor_); }; };
  const auto account = [this](const char* option) -> Creator {
    const std::string a = option;
    return [this, a] {
      return std::make_shared<AccountOptionsCheck>(processor_, AccountOptionNames{a, a + "-login", a + "-password"});
    };
  };
  const auto port = [this](const char* option) -> Creator {
    return [this, option] { return std::make_shared<PortOptionsCheck>(processor_, option); };
  };
  creators_.emplace("UNRECOGNIZED_OPTIONS", simple.operator()<UnrecognizedOptionsCheck>());
  creators_.emplace("COMPONENTS",
                    [this] { return std::make_shared<ComponentsOptionsCheck>(processor_, specification_); });
  creators_.emplace("LANGUAGE", simple.operator()<LanguageOptionsCheck>());
  creators_.emplace("REGISTRATION", simple.operator()<RegistrationOptionsCheck>());
  creators_.emplace("AGENT_ACCOUNT", account("agent-account"));
  creators_.emplace("QMS_ACCOUNT", account("management-server-account"));
  creators_.emplace("QSN_ACCOUNT", account("storage-node-account"));
  creators_.emplace("HTTP_PROXY", simple.operator()<HttpProxyOptionsCheck>());
  creators_.emplace("ESXI", simple.operator()<EsxiOptionsCheck>());
  creators_.emplace("WEB_SERVER_PORT", port("web-server-port"));
  creators_.emplace("ZMQ_PORT", port("zmq-port"));
  creators_.emplace("QMS_DB", simple.operator()<QmsDbOptionsCheck>());
}

std::shared_ptr<EnterpriseInstaller::Check> OptionsChecksFactory::Create(const std::string& name) const {
  const auto found = creators_.find(name);
  return found == creators_.end() ? nullptr : found->second();
}

}  // namespace OrvaInstaller
