// The ESX agent's host and credentials, and the step that checks them by
// logging in to the vSphere simulator.

#include "installer/framework/settings/esx_server_settings_impl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "core/strings/text_conversion.h"
#include "installer/domain/units_test_support.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/services_test_support.h"
#include "installer/framework/system/saved_settings.h"
#include "support/log_capture.h"
#include "support/machine_fixture.h"
#include "support/operation_error.h"
#include "support/stalling_peer.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/vcsim_peer.h"

namespace OrvaInstaller {
namespace {

using ServicesTest::CodeOf;
using ServicesTest::MakeSpecification;

// Gives one action for whatever unit it is asked about and records the unit's id, so a test can
// see whether the settings asked at all and about which unit.
class FixedActionExpert : public EnterpriseInstaller::ComponentExpert {
 public:
  std::uint32_t GetInstalledState(const EnterpriseInstaller::SpecificationUnitPtr&) override { return 0; }
  std::uint32_t GetAction(const EnterpriseInstaller::SpecificationUnitPtr& unit) override {
    asked.push_back(unit->GetProperty("id"));
    return action;
  }
  std::uint32_t GetResultingState(const EnterpriseInstaller::SpecificationUnitPtr&) override { return 0; }

  // A test may change it between calls: the settings share this object, so their next question
  // gets the new value.
  std::uint32_t action = EnterpriseInstaller::kActionInstall;
  std::vector<std::wstring> asked;
};

class ESXServerSettingsTest : public ::testing::Test {
 protected:
  // Makes a specification with the ESX agent as its only unit. It has no thumbprint property, so a
  // test that wants a pin has to add one.
  EnterpriseInstaller::SpecificationPtr EsxUnit(const std::wstring& host, const std::wstring& user,
                                                const std::wstring& password) {
    return MakeSpecification({{{"id", L"agentForEsx"},
                               {"settings.esxServer.host", host},
                               {"settings.esxServer.user", user},
                               {"settings.esxServer.password", password}}});
  }

  // The settings get the fixture's own expert, so changes to expert_ after this call still reach
  // them.
  ESXServerSettingsImpl Make(const EnterpriseInstaller::SpecificationPtr& specification, bool required = true) {
    return ESXServerSettingsImpl(required, specification, expert_);
  }

  std::shared_ptr<FixedActionExpert> expert_ = std::make_shared<FixedActionExpert>();
};

TEST_F(ESXServerSettingsTest, NeededOnlyWhenTheAgentIsToBeInstalled) {
  auto settings = Make(EsxUnit(L"", L"", L""));
  // Only the install action asks for a server; an upgrade, like keeping or removing the agent,
  // does not. The first element spells out std::pair so that the type of the list can be deduced,
  // and the braced ones convert to it.
  for (auto [action, needed] : {std::pair{EnterpriseInstaller::kActionInstall, true},
                                {EnterpriseInstaller::kActionKeep, false},
                                {EnterpriseInstaller::kActionUpgrade, false},
                                {EnterpriseInstaller::kActionRemove, false},
                                {0u, false}}) {
    expert_->action = action;
    EXPECT_EQ(settings.IsNeeded(), needed) << action;
  }
  EXPECT_EQ(expert_->asked.front(), L"agentForEsx");
}

TEST_F(ESXServerSettingsTest, CompleteNeedsAllThreeUnlessNotRequiredAndNoHost) {
  struct Case {
    bool required;
    const wchar_t* host;
    const wchar_t* user;
    const wchar_t* password;
    bool complete;
  };
  // Host, user and password must all be filled in, with one exception: settings that are not
  // required are complete as long as there is no host. So a lone user "root" passes when not
  // required, but "vc" with "root" and no password fails, since naming a host makes the rest
  // necessary.
  for (const Case& c : {Case{true, L"vc", L"root", L"pw", true}, Case{true, L"vc", L"root", L"", false},
                        Case{true, L"vc", L"", L"pw", false}, Case{true, L"", L"root", L"pw", false},
                        Case{true, L"", L"", L"", false}, Case{false, L"", L"", L"", true},
                        Case{false, L"", L"root", L"", true}, Case{false, L"vc", L"root", L"", false}}) {
    auto settings = Make(EsxUnit(c.host, c.user, c.password), c.required);
    EXPECT_EQ(settings.IsComplete(), c.complete)
        << c.required << " '" << Common::WideToUtf8String(c.host) << "' '" << Common::WideToUtf8String(c.user) << "'";
  }
}

TEST_F(ESXServerSettingsTest, SetServerWritesTheUnit) {
  auto specification = EsxUnit(L"", L"", L"");
  auto settings = Make(specification);
  // The settings keep no copy apart from the unit: the values are checked both through the getters
  // and in the specification itself.
  settings.SetServer(L"vcenter.example", L"administrator@vsphere.local", L"s3cret");
  EXPECT_EQ(settings.GetHost(), L"vcenter.example");
  EXPECT_EQ(settings.GetUser(), L"administrator@vsphere.local");
  EXPECT_EQ(specification->Get(L"agentForEsx")->GetProperty("settings.esxServer.password"), L"s3cret");
  EXPECT_TRUE(settings.IsComplete());
}

TEST_F(ESXServerSettingsTest, WithoutTheUnitEverythingIsEmpty) {
  auto specification = MakeSpecification({{{"id", L"agentCore"}}});
  auto settings = Make(specification);
  // There is no unit to write to, so the call does nothing; it neither raises nor creates the
  // unit, as the last line of the test confirms.
  settings.SetServer(L"vc", L"root", L"pw");
  EXPECT_EQ(settings.GetHost(), L"");
  EXPECT_EQ(settings.GetPassword(), L"");
  EXPECT_FALSE(settings.IsNeeded());
  // Without the unit the answer is no at once, and the expert is not consulted.
  EXPECT_TRUE(expert_->asked.empty());
  EXPECT_FALSE(settings.IsComplete());
  // Optional settings without the unit have no host, which is the case that counts as complete.
  EXPECT_TRUE(Make(specification, false).IsComplete());
  EXPECT_EQ(specification->Find(L"agentForEsx"), nullptr);
}

TEST_F(ESXServerSettingsTest, MissingKeyRaises) {
  // The unit exists but lacks the user property. That raises, unlike a missing unit, for which the
  // getters return empty text.
  auto settings = Make(MakeSpecification({{{"id", L"agentForEsx"}, {"settings.esxServer.host", L"vc"}}}));
  EXPECT_EQ(CodeOf([&] { settings.GetUser(); }), 0x624E81u);
}

// The check logs in with the credentials given, not the stored ones, and
// raises the connection's error unchanged.
TEST_F(ESXServerSettingsTest, CheckOperationLogsInWithTheGivenCredentials) {
  TestMachine machine;
  VsphereTest::VcsimPeer peer;
  ORVA_REQUIRE_PEER(peer.Start({}));
  // The simulator would not be reached or entered with these values, so a login that works must
  // have used the arguments of CreateCheckOperation.
  auto specification = EsxUnit(L"stored", L"stored", L"stored");
  // Pins the certificate the simulator serves, so that trust is settled and the two outcomes below
  // depend on the password alone.
  specification->Get(L"agentForEsx")->SetProperty(
      "settings.esxServer.thumbprint",
      Common::Utf8ToWString(VsphereTest::Sha256FingerprintOf(NetTest::TestCa::Get().Folder() + "/server.pem")));
  auto settings = Make(specification);
  auto operation = settings.CreateCheckOperation(Common::Utf8ToWString(peer.Host()), L"root", L"Secret-1");
  EXPECT_EQ(operation->GetName(), "CheckESXServerCredentialsOperation");
  EXPECT_TRUE(peer.Calls().empty()) << "made, not run";

  const Common::Error passed = TestSupport::ExecuteForError(*operation);
  EXPECT_FALSE(passed.IsSet()) << passed.GetFullTextUtf8();
  // The login is followed by a logout, so the check leaves no session open on the server.
  EXPECT_EQ(peer.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login", "Logout"}));
  // The pointer returned by CreateCheckOperation is a temporary that lasts to the end of the full
  // expression, so the operation lives while it is executed.
  const Common::Error refused =
      TestSupport::ExecuteForError(*settings.CreateCheckOperation(Common::Utf8ToWString(peer.Host()), L"root", L"bad"));
  EXPECT_EQ(refused.GetCode(), VirtualWareRaw::kInvalidLoginErrorCode) << refused.GetFullTextUtf8();
  EXPECT_EQ(refused.GetText(), L"Failed to connect to ESX(i) server '" + Common::Utf8ToWString(peer.Host()) +
                                   L"'. The user name or password is incorrect.");
}

// A host signing its own certificate, as the simulator does: its
// certificate is trusted by the unit's pin (the installation files' own for
// any host, one SetPinnedServer made only for its host), else not checked
// once "skip-https-cert-verification" was applied, else refused by the
// machine's stores. What counts is what holds when the check is made. A
// certificate the person trusted for one check decides alone for it, over
// the option too, and stores nothing.
TEST_F(ESXServerSettingsTest, CheckOperationTrustsTheHostAsTheSettingsSay) {
  TestMachine machine;
  VsphereTest::VcsimPeer peer;
  ORVA_REQUIRE_PEER(peer.Start({.testCaCertificate = false}));
  const std::wstring host = Common::Utf8ToWString(peer.Host());
  // Taken from a handshake with the running simulator, since its certificate is not the test CA's
  // and its fingerprint is not known beforehand.
  const std::wstring served = Common::Utf8ToWString(VsphereTest::ServedSha256Fingerprint(peer.Host()));
  // Without a fingerprint the cases that pin it would fail for a reason that has nothing to do
  // with trust, so the test stops here.
  ASSERT_FALSE(served.empty()) << "no handshake with the simulator";
  // A valid fingerprint of some other certificate, for the cases in which a pin exists but does
  // not match.
  const std::wstring other = Common::Utf8ToWString(VsphereTest::Sha256FingerprintOf(NetTest::TestCa::Get().OtherPem()));
  constexpr std::uint32_t kAccepted = 0;
  // The two refusals differ: this one means that nothing vouches for the certificate, and kChanged
  // means that a pin applies to the host and the certificate does not match it.
  constexpr std::uint32_t kUntrusted = VirtualWareRaw::kUntrustedCertificateErrorCode;
  constexpr std::uint32_t kChanged = VirtualWareRaw::kCertificateChangedErrorCode;
  // The optional fields keep "no property" apart from "a property with empty text", which are
  // separate cases in the table.
  const struct {
    const char* name;
    std::optional<std::wstring> filesPin;  // the unit's thumbprint as the files give it
    const wchar_t* skip;                   // null: no "installationFiles" unit
    std::optional<std::wstring> trustedFor;  // SetPinnedServer(this host, ..., served)
    std::optional<std::wstring> checkTrusts;  // CreatePinnedCheckOperation(..., this fingerprint)
    std::uint32_t outcome;
  } cases[] = {
      {"neither", std::nullopt, L"0", std::nullopt, std::nullopt, kUntrusted},
      {"no installation files unit", std::nullopt, nullptr, std::nullopt, std::nullopt, kUntrusted},
      {"the option applied", std::nullopt, L"1", std::nullopt, std::nullopt, kAccepted},
      {"an empty thumbprint and the option", L"", L"1", std::nullopt, std::nullopt, kAccepted},
      {"its certificate pinned by the files", served, L"0", std::nullopt, std::nullopt, kAccepted},
      {"another certificate pinned by the files", other, L"0", std::nullopt, std::nullopt, kChanged},
      {"another certificate pinned by the files, and the option", other, L"1", std::nullopt, std::nullopt, kChanged},
      {"its certificate trusted for this host", std::nullopt, L"0", host, std::nullopt, kAccepted},
      {"a certificate trusted for another host", std::nullopt, L"0", L"esx.example.test", std::nullopt, kUntrusted},
      {"a certificate trusted for another host, and the option", std::nullopt, L"1", L"esx.example.test",
       std::nullopt, kAccepted},
      {"its certificate trusted for the check", std::nullopt, L"0", std::nullopt, served, kAccepted},
      {"another certificate trusted for the check, and the option", std::nullopt, L"1", std::nullopt, other,
       kChanged},
  };
  // Two cases show the order of the rules. With the files' pin for another certificate and the
  // option on, the pin decides and the result is kChanged. With a pin made for esx.example.test
  // and the option on, the pin does not concern this host, so the option decides and the
  // certificate is accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::Properties esx{{"id", L"agentForEsx"},
                                {"settings.esxServer.host", L"stored.test"},
                                {"settings.esxServer.user", L"root"},
                                {"settings.esxServer.password", L"pw"}};
    // Added without a thumbprintHost, which is what makes it the installation files' own pin and
    // valid for any host.
    if (c.filesPin) esx.push_back({"settings.esxServer.thumbprint", *c.filesPin});
    auto specification = MakeSpecification({esx});
    if (c.skip) specification->Add(TestSupport::MakeUnit({{"id", L"installationFiles"}}));
    auto settings = Make(specification);
    // Changed after the settings were made: read when the check is.
    if (c.skip) specification->Get(L"installationFiles")->SetProperty("settings.skipHttpsCertVerification", c.skip);
    // Also replaces the stored host, user and password, but the check below names its server
    // itself, so only the pin matters for the outcome.
    if (c.trustedFor) settings.SetPinnedServer(*c.trustedFor, L"root", L"pw", served);
    // Both operations get the right password, so an error can come only from the judgement on the
    // certificate.
    const Common::Error error = TestSupport::ExecuteForError(
        c.checkTrusts ? *settings.CreatePinnedCheckOperation(host, L"root", L"Secret-1", *c.checkTrusts)
                      : *settings.CreateCheckOperation(host, L"root", L"Secret-1"));
    EXPECT_EQ(error.GetCode(), c.outcome) << error.GetFullTextUtf8();
    if (c.checkTrusts) {
      // SetPinnedServer is not called in these cases, so the host must still be the one the unit
      // began with.
      EXPECT_EQ(settings.GetHost(), L"stored.test");
      // The cases that trust a certificate for one check have no pin from the files, so a
      // thumbprint found here could only have been stored by the check.
      EXPECT_FALSE(specification->Get(L"agentForEsx")->HasProperty("settings.esxServer.thumbprint"));
    }
  }
}

TEST_F(ESXServerSettingsTest, SetPinnedServerStoresTheServerWithItsPinForThatHostAndLogsIt) {
  auto specification = EsxUnit(L"", L"", L"");
  auto settings = Make(specification);
  // Has to exist before the call below, whose log line it is meant to catch.
  TestSupport::LogCapture log;
  settings.SetPinnedServer(L"esx.example.test", L"root", L"s3cret", L"0A:1B:2C");
  const auto unit = specification->Get(L"agentForEsx");
  EXPECT_EQ(unit->GetProperty("settings.esxServer.thumbprint"), L"0A:1B:2C");
  // The host is stored beside the fingerprint; this is what confines the pin to one server when
  // the unit is read later.
  EXPECT_EQ(unit->GetProperty("settings.esxServer.thumbprintHost"), L"esx.example.test");
  EXPECT_EQ((std::vector<std::wstring>{settings.GetHost(), settings.GetUser(), settings.GetPassword()}),
            (std::vector<std::wstring>{L"esx.example.test", L"root", L"s3cret"}));
  EXPECT_NE(log.All().find("The certificate of ESX(i) server 'esx.example.test' is trusted by its SHA-256 "
                           "fingerprint 0A:1B:2C."),
            std::string::npos)
      << log.All();
  // The host and the fingerprint may be logged, the password may not.
  EXPECT_EQ(log.All().find("s3cret"), std::string::npos);
}

// A restart saves the units and the resumed run brings their settings back
// into the installation files' units: a pin made for one host comes back
// for that host only, whether or not the files' unit has a pin of its own.
TEST_F(ESXServerSettingsTest, APinComesBackAfterARestartForItsHostOnly) {
  TestMachine machine;
  VsphereTest::VcsimPeer pinnedHost;
  ORVA_REQUIRE_PEER(pinnedHost.Start({.testCaCertificate = false}));
  VsphereTest::VcsimPeer otherHost;
  // This simulator serves the test CA's certificate, so its fingerprint differs from the pinned
  // one.
  ORVA_REQUIRE_PEER(otherHost.Start({}));
  const std::wstring pinned = Common::Utf8ToWString(pinnedHost.Host());
  const std::wstring served = Common::Utf8ToWString(VsphereTest::ServedSha256Fingerprint(pinnedHost.Host()));
  ASSERT_FALSE(served.empty()) << "no handshake with the simulator";
  for (const bool filesHavePin : {true, false}) {
    SCOPED_TRACE(filesHavePin ? "the files' unit has an empty pin" : "the files' unit has no pin");
    // Builds a new specification on each call, so the interrupted and the resumed run share
    // nothing but the saved text.
    const auto filesUnits = [&] {
      auto units = EsxUnit(L"", L"", L"");
      if (filesHavePin) units->Get(L"agentForEsx")->SetProperty("settings.esxServer.thumbprint", L"");
      return units;
    };
    const auto interrupted = filesUnits();
    // The settings object is a temporary; what it wrote stays in the specification.
    Make(interrupted).SetPinnedServer(pinned, L"root", L"Secret-1", served);
    const auto resumed = filesUnits();
    // Plays the restart: the units are written to text, read back, and their settings are applied
    // to the fresh units. The thumbprint and its host must both survive this, whether the fresh
    // unit has an empty thumbprint or none.
    ApplySavedSettings(*DomainTest::ReadText(DomainTest::WriteText(*interrupted, true)), resumed);
    auto settings = Make(resumed);
    // The code for the other host shows that the pin was left aside and not just that the login
    // failed: a pin applied to every host would give the changed certificate error instead of the
    // untrusted one.
    const struct {
      std::wstring host;
      std::uint32_t outcome;
    } checks[] = {{pinned, 0}, {Common::Utf8ToWString(otherHost.Host()), VirtualWareRaw::kUntrustedCertificateErrorCode}};
    for (const auto& check : checks) {
      const Common::Error error =
          TestSupport::ExecuteForError(*settings.CreateCheckOperation(check.host, L"root", L"Secret-1"));
      EXPECT_EQ(error.GetCode(), check.outcome) << error.GetFullTextUtf8();
    }
  }
}

// Cancel ends a check that a silent host holds, at once and as cancelled,
// though the process's limits would have it wait 20 s and more.
TEST_F(ESXServerSettingsTest, CancelEndsARunningCheckAsCancelled) {
  // The peer accepts the connection and then stalls in the handshake, so the check cannot end by
  // itself in the time the test allows.
  TestSupport::StallingPeer peer(TestSupport::StallingPeer::Stall::kInHandshake);
  ASSERT_NE(peer.Port(), 0);
  auto settings = Make(EsxUnit(L"", L"", L""));
  // Shared, because the worker thread executes the operation while this thread cancels it.
  std::shared_ptr<EnterpriseInstaller::Operation> operation =
      settings.CreateCheckOperation(Common::Utf8ToWString(peer.Host()), L"root", L"pw");
  std::future<Common::Error> check =
      std::async(std::launch::async, [operation] { return TestSupport::ExecuteForError(*operation); });
  // Cancel must meet a check that is already under way, so the test waits until the peer has seen
  // its client.
  ASSERT_TRUE(peer.WaitForClients(1, std::chrono::seconds(10))) << "the check never reached the host";
  operation->Cancel();
  // Ten seconds is below the 20 s the process's limits would take, so a check that ends in time
  // was ended by Cancel and not by a timeout.
  ASSERT_EQ(check.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the check waits on";
  EXPECT_EQ(check.get().GetCode(), EnterpriseInstaller::kBatchCancelledCode);
}

}  // namespace
}  // namespace OrvaInstaller
