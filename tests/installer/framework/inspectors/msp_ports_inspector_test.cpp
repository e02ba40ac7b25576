/*
 * Runs the port inspector over a management object and collects its messages in a small consumer.
 * With no unavailable ports nothing is reported; otherwise a single warning carries the whole
 * list. An empty management pointer is refused at construction.
 */
#include "installer/framework/inspectors/msp_ports_inspector.h"

#include <gtest/gtest.h>

#include "installer/framework/services_test_support.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

class Recording : public EI::MessageConsumer {
 public:
  void Consume(const EI::Message& message) override { messages.push_back(message); }
  std::vector<EI::Message> messages;
};

TEST(MspPortsInspector, OneWarningListsEveryPortOnItsOwnLine) {
  auto management = std::make_shared<VeskManagementImpl>(ServicesTest::MakeSpecification({{{"id", L"registration"}}}));
  MspPortsInspector inspector(management);
  Recording none;
  inspector.Examine(none);
  EXPECT_TRUE(none.messages.empty());

  // The same inspector is asked again: it looks the ports up during Examine, so ports set after
  // its construction count.
  management->SetUnavailablePorts({"443", "7780"});
  Recording two;
  inspector.Examine(two);
  ASSERT_EQ(two.messages.size(), 1u);
  EXPECT_EQ(two.messages[0].code, EI::kMessageWarning);
  EXPECT_EQ(two.messages[0].text, L"Outgoing connections are not available for the following ports:\n443\n7780");
}

TEST(MspPortsInspector, RefusesAnEmptyManagement) {
  EXPECT_EQ(ServicesTest::CodeOf([] { MspPortsInspector inspector(nullptr); }), 0x624E20u);
  EXPECT_EQ(ServicesTest::CodeOf([] { VeskManagementImpl management(nullptr); }), 0x624E20u);
}

}  // namespace
}  // namespace OrvaInstaller
