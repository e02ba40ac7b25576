#include "discovery/ad/domain_controller.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

TEST(DomainController, FromTheMachineRole) {
  struct Case {
    const char* profile;
    bool controller;
  } cases[] = {{"default", false}, {"domain-member", false}, {"win10-workstation", false},
               {"domain-controller", true}, {"rodc", true}};
  for (const Case& c : cases) {
    TestMachine machine(c.profile);
    EXPECT_EQ(c.controller, DedIzeriz::AD::IsDomainController()) << c.profile;
  }
}

}  // namespace
