// The registration management made for the installer logic asks the
// agent's local management service, through the enhanced-security client,
// whether the tenant requires enhanced security: against the agent-core and
// management stand-ins on loopback.

#include <gtest/gtest.h>

#include <mutex>

#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/agent_service.h"
#include "agent/stand_in/http_stand_in.h"
#include "agent/stand_in/key_pair_files.h"
#include "agent/stand_in/test_keys.h"
#include "agent/transfer/library_settings.h"
#include "cloud/settings/vesk_management_impl.h"
#include "core/registry/registry_functions.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/specification/memory_specification.h"
#include "support/log_capture.h"

namespace {

// Puts an agent home, an agent service and a management service on loopback around one
// registration management. The tests change what the two services say and then look at the answer,
// the log and the requests received.
class EnhancedSecurityModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(AgentTest::GetTestKey(0, key_));
    AgentTest::PlaceKeyPair(key_, home_, service_);
    service_.SetRegistration(R"({"cloud":true,"server":"https://cloud","tenantId":"t"})");
    home_.Write("var/run/tolvyn/tolvyn.info", "location: " + service_.Url() + "\n");
    home_.Write("mms.unit", "port: " + std::to_string(mms_.Port()) + "\n");
    // The management service is found in two steps: this registry value names the unit file, and
    // the unit file holds the port.
    ASSERT_EQ(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"Software\\Quorbel\\Keepmere\\Settings",
                                         L"MMSUnitFile", Common::RegValueData(Common::Utf8ToWString(home_.Home() + "\\mms.unit")))
                  .GetCode(),
              0u);
  }
  // The unit name is set through a free function and is not part of the fixture, so it is cleared
  // by hand.
  void TearDown() override { Tlv::SetUnitName(""); }
  void Answer(AgentTest::StandInReply reply) {
    std::lock_guard<std::mutex> guard(lock_);
    reply_ = std::move(reply);
  }
  // The capture covers the one question and nothing from the setup, which lets a test demand an
  // exact number of lines.
  bool AskWithLog(std::vector<std::string>& lines) {
    TestSupport::LogCapture log;
    const bool enabled = management_->IsEnhancedSecurityEnabled();
    lines = log.Lines();
    return enabled;
  }

  AgentTest::TestKey key_;
  AgentTest::AgentHome home_;
  AgentTest::AgentService service_;
  std::mutex lock_;
  AgentTest::StandInReply reply_{200, "{}"};
  // The handler uses lock_ and reply_, so both are declared before mms_: they exist before it can
  // answer and are destroyed after it.
  AgentTest::HttpStandIn mms_{[this](const AgentTest::StandInRequest&) {
    std::lock_guard<std::mutex> guard(lock_);
    return reply_;
  }};
  std::shared_ptr<OrvaInstaller::CloudVeskManagement> management_ =
      OrvaInstaller::CreateCloudVeskManagement(std::make_shared<EnterpriseInstaller::MemorySpecification>());
};

TEST_F(EnhancedSecurityModeTest, TheManagementServiceAnswerIsTheMode) {
  struct Case {
    AgentTest::StandInReply reply;
    bool enabled;
    const char* line;
  };
  // A server error and a value of the wrong type, the text "yes", both read as off, but they log a
  // failure and not the mode.
  const Case cases[] = {
      {{200, R"({"enabled":true})"}, true, "enhanced security: '1'."},
      {{200, R"({"enabled":false})"}, false, "enhanced security: '0'."},
      {{500, "down"}, false, "Failed to get enhanced security mode:\n'"},
      {{200, R"({"enabled":"yes"})"}, false, "Failed to get enhanced security mode:\n'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.body);
    Answer(c.reply);
    std::vector<std::string> lines;
    EXPECT_EQ(AskWithLog(lines), c.enabled);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with(c.line)) << lines[0];
  }
  // Four cases must give four requests: an answer is not remembered between questions, and a
  // failed one is not repeated.
  EXPECT_EQ(mms_.Received().size(), std::size(cases));
  EXPECT_EQ(mms_.Received().back().target, "/api/mms/tenant_settings/enhanced_security");
}

TEST_F(EnhancedSecurityModeTest, AnUnregisteredAgentIsNotAskedAndReadsAsOff) {
  service_.SetRegistration(R"({"cloud":true,"server":"","tenantId":""})");
  // The service would say on, so a result of off cannot have come from it.
  Answer({200, R"({"enabled":true})"});
  std::vector<std::string> lines;
  EXPECT_FALSE(AskWithLog(lines));
  EXPECT_EQ(lines, std::vector<std::string>{"enhanced security: '0'."});
  EXPECT_TRUE(mms_.Received().empty());
}

}  // namespace
