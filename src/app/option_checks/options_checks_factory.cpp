/*
 * Maps check names to functions that build the checks. The constructor fills the map once, and
 * Create looks a name up and calls the function it finds. The functions share the options
 * processor and, for the components check, the specification, so building a check reads no
 * options; that happens when the check runs.
 */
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
namespace {

using CheckPtr = std::shared_ptr<EnterpriseInstaller::Check>;

// For checks whose constructor takes nothing but the processor. The lambda holds its own shared
// reference, which keeps the processor alive as long as the creator exists.
template <class T>
std::function<CheckPtr()> Simple(const std::shared_ptr<OptionsProcessor>& processor) {
  return [processor] { return std::make_shared<T>(processor); };
}

// The companion names are derived from the option: "agent-account" gives "agent-account-login" and
// "agent-account-password". The option is captured by value because the caller passes a temporary
// string that is gone before the creator runs.
std::function<CheckPtr()> Account(const std::shared_ptr<OptionsProcessor>& processor, const std::string& option) {
  return [processor, option] {
    return std::make_shared<AccountOptionsCheck>(processor,
                                                 AccountOptionNames{option, option + "-login", option + "-password"});
  };
}

// Captures the option by value for the same reason as Account.
std::function<CheckPtr()> Port(const std::shared_ptr<OptionsProcessor>& processor, const std::string& option) {
  return [processor, option] { return std::make_shared<PortOptionsCheck>(processor, option); };
}

}  // namespace

OptionsChecksFactory::OptionsChecksFactory(std::shared_ptr<OptionsProcessor> processor,
                                           EnterpriseInstaller::SpecificationPtr specification)
    : processor_(std::move(processor)), specification_(std::move(specification)) {
  // The constructor's parameters have been moved from by now, so the creators must be made from
  // the members. A name added twice would keep its first creator, as emplace does not replace an
  // entry.
  creators_.emplace("UNRECOGNIZED_OPTIONS", Simple<UnrecognizedOptionsCheck>(processor_));
  creators_.emplace("COMPONENTS", [processor = processor_, specification = specification_] {
    return std::make_shared<ComponentsOptionsCheck>(processor, specification);
  });
  creators_.emplace("LANGUAGE", Simple<LanguageOptionsCheck>(processor_));
  creators_.emplace("REGISTRATION", Simple<RegistrationOptionsCheck>(processor_));
  creators_.emplace("AGENT_ACCOUNT", Account(processor_, "agent-account"));
  creators_.emplace("QMS_ACCOUNT", Account(processor_, "management-server-account"));
  creators_.emplace("QSN_ACCOUNT", Account(processor_, "storage-node-account"));
  creators_.emplace("HTTP_PROXY", Simple<HttpProxyOptionsCheck>(processor_));
  creators_.emplace("ESXI", Simple<EsxiOptionsCheck>(processor_));
  creators_.emplace("WEB_SERVER_PORT", Port(processor_, "web-server-port"));
  creators_.emplace("ZMQ_PORT", Port(processor_, "zmq-port"));
  creators_.emplace("QMS_DB", Simple<QmsDbOptionsCheck>(processor_));
}

std::shared_ptr<EnterpriseInstaller::Check> OptionsChecksFactory::Create(const std::string& name) const {
  // A lookup with find leaves the map unchanged for an unknown name.
  const auto found = creators_.find(name);
  return found == creators_.end() ? nullptr : found->second();
}

}  // namespace OrvaInstaller
