/*
 * Asks OptionsChecksFactory for checks by name and compares the dynamic type of what it returns;
 * no check is run.
 */
#include "app/option_checks/options_checks_factory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "app/option_checks/account_options_check.h"
#include "app/option_checks/components_options_check.h"
#include "app/option_checks/esxi_options_check.h"
#include "app/option_checks/http_proxy_options_check.h"
#include "app/option_checks/language_options_check.h"
#include "app/option_checks/port_options_check.h"
#include "app/option_checks/qms_db_options_check.h"
#include "app/option_checks/registration_options_check.h"
#include "app/option_checks/unrecognized_options_check.h"
#include "app/options_test_support.h"

namespace OrvaInstaller {
namespace {

class OptionsChecksFactoryTest : public ::testing::Test {
 protected:
  // An empty command line and a specification without records are enough to make the checks.
  OptionsChecksFactory factory_{CreateOptionsProcessor(L""), AppTest::SpecificationFromRecords("")};
};

TEST_F(OptionsChecksFactoryTest, MakesANewCheckOfItsClassForEachOfTheTwelveNames) {
  // The three account names share one class and so do the two port names, so for these the type
  // shows the class and not which options the check covers.
  const struct {
    const char* name;
    const std::type_info& type;
  } kNames[] = {
      {"UNRECOGNIZED_OPTIONS", typeid(UnrecognizedOptionsCheck)}, {"COMPONENTS", typeid(ComponentsOptionsCheck)},
      {"LANGUAGE", typeid(LanguageOptionsCheck)},                 {"REGISTRATION", typeid(RegistrationOptionsCheck)},
      {"AGENT_ACCOUNT", typeid(AccountOptionsCheck)},             {"QMS_ACCOUNT", typeid(AccountOptionsCheck)},
      {"QSN_ACCOUNT", typeid(AccountOptionsCheck)},               {"HTTP_PROXY", typeid(HttpProxyOptionsCheck)},
      {"ESXI", typeid(EsxiOptionsCheck)},                         {"WEB_SERVER_PORT", typeid(PortOptionsCheck)},
      {"ZMQ_PORT", typeid(PortOptionsCheck)},                     {"QMS_DB", typeid(QmsDbOptionsCheck)},
  };
  for (const auto& entry : kNames) {
    SCOPED_TRACE(entry.name);
    const auto first = factory_.Create(entry.name);
    // Stops the test before a null pointer is dereferenced in typeid.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(typeid(*first), entry.type);
    // The first check is still alive here, so a new object cannot happen to have its address.
    EXPECT_NE(factory_.Create(entry.name), first);
  }
}

TEST_F(OptionsChecksFactoryTest, AnyOtherNameGivesNoCheck) {
  // Names are matched whole and exactly: lower case, a trailing space or a part of a name finds
  // nothing.
  for (const char* name : {"", "esxi", "HTTP_PROXY ", "PORT", "UNRECOGNIZED"}) {
    EXPECT_EQ(factory_.Create(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace OrvaInstaller
