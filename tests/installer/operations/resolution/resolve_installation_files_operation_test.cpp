/*
 * Checks how the installer finds its installation files, loads their specification and hands both
 * to the logic. The source is the installation-files option, then the source saved in a
 * configuration file, then the web. The units are read from the files found; a saved configuration
 * only adds selected settings on top. The version of the files is compared with the installer's
 * before the logic is initialised, so a refused set leaves it untouched. The fixture writes
 * configurations and altered copies of the sample set, and a derived fixture serves the samples
 * over HTTPS.
 */
#include "installer/operations/resolution/resolve_installation_files_operation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "core/registry/reg_value_data.h"
#include "core/registry/registry_functions.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/temporary/temporary_certificate_storage.h"
#include "installer/framework/operations/progress_callback.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"
#include "support/fake_cmd_logic.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"
#include "support/sample_set.h"

namespace {

using namespace OperationsTest;

// The sample units carry this three-part version, while the installer reports it as 18.1.41198.0.
// The two are taken as equal, so tests about the installer's side append ".0".
const std::string kVersion = "18.1.41198";

// Options given as name and value, over no specification.
std::shared_ptr<TestSupport::FakeCmdLogic> MakeOptions(std::map<std::string, std::wstring> given) {
  // The null specification is enough here, as the operation is given its options by name through
  // the map.
  auto options = std::make_shared<TestSupport::FakeCmdLogic>([] { return nullptr; });
  options->given = std::move(given);
  return options;
}

// Refuses every retry, so the first error ends the run and reaches the test instead of the request
// being repeated.
class NoRetry : public EnterpriseInstaller::QueryRetry {
 public:
  bool Retry(const std::string&, const Common::Error&) override { return false; }
};


// The value is written as a string, also for switches such as "1".
void SetDebugValue(const wchar_t* name, const std::wstring& value) {
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Installer\\Debug", name,
                                          Common::RegValueData(value))
                   .IsSet());
}

class ResolveInstallationFilesTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    // When the sample set cannot be used, this leaves SetUp early. A derived SetUp goes on
    // regardless and has to check for that itself.
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  }

  // A saved configuration: "metaInformation" of the version, a unit marking
  // where it came from, and "installationFiles" with the source when given,
  // then whatever records the test adds.
  std::wstring WriteConfiguration(const std::string& version, const std::optional<std::string>& source,
                                  const std::string& records = "") {
    // Each call writes the same file and replaces the one before, so a test can have one
    // configuration at a time. The stream is closed on return, before the caller passes the path
    // on.
    const std::string path = machine_.Folder() + "/config.xml";
    std::ofstream out(path);
    // The arguments go into the XML as they are, so callers must pass text that needs no XML
    // escaping.
    out << "<root><installer><db>"
        << "<record><field name=\"id\" value=\"metaInformation\"/><field name=\"version\" value=\"" << version
        << "\"/></record><record><field name=\"id\" value=\"fromConfiguration\"/></record>";
    // Without a source the whole installationFiles unit is left out, not just its property.
    if (source) {
      out << "<record><field name=\"id\" value=\"installationFiles\"/><field name=\"settings.source\" value=\"" << *source
          << "\"/></record>";
    }
    out << records << "</db></installer></root>";
    return Common::Utf8ToWString(path);
  }

  // A copy of the sample set whose units carry another version.
  std::wstring SamplesOfVersion(const std::string& version) {
    // The version is part of the folder name, so copies of several versions can exist side by side
    // in one test.
    const std::string folder = machine_.Folder() + "/set-" + version;
    std::filesystem::copy(TestSupport::SamplesFile(""), folder, std::filesystem::copy_options::recursive);
    std::ifstream in(folder + "/resource.xml");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string field = "<field name=\"version\" value=\"" + kVersion + "\"";
    // Only the first matching field is changed. If the samples no longer carry kVersion, find
    // gives npos and replace throws std::out_of_range, so the test stops here instead of running
    // with an unchanged copy.
    text.replace(text.find(field), field.size(), "<field name=\"version\" value=\"" + version + "\"");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the folder is used.
    std::ofstream(folder + "/resource.xml", std::ios::trunc) << text;
    return Common::Utf8ToWString(folder);
  }

  // Every call makes a new operation but uses the same logic_, so what one run initialised is
  // still there in the next unless a test replaces the logic. By default no web location is given.
  void Execute(std::map<std::string, std::wstring> options,
               OrvaInstaller::ResolveInstallationFilesOperation::WebLocation webLocation = {}) {
    OrvaInstaller::ResolveInstallationFilesOperation operation(
        logic_, MakeOptions(std::move(options)), progress_, std::make_shared<NoRetry>(),
        std::move(webLocation));
    EXPECT_EQ("ResolveInstallationFilesOperation", operation.GetName());
    ExecuteOperation(operation);
  }

  // A run that succeeds gives an unset error instead of failing at once. Callers must check the
  // code or IsSet, or an unexpected success goes unnoticed.
  Common::Error ExecuteFailing(std::map<std::string, std::wstring> options,
                               OrvaInstaller::ResolveInstallationFilesOperation::WebLocation webLocation = {}) {
    try {
      Execute(std::move(options), std::move(webLocation));
    } catch (const Common::Error& error) {
      return error;
    }
    return {};
  }

  const std::wstring samples_ = Common::Utf8ToWString(TestSupport::SamplesFile(""));
  TestMachine machine_;
  // Starts without files or a specification; tests read what the operation handed over from
  // initializedFiles and initializedSpecification.
  std::shared_ptr<FakeInstallerLogic> logic_ = std::make_shared<FakeInstallerLogic>();
  RecordingProgress progress_;
};

TEST_F(ResolveInstallationFilesTest, OptionFolderWithTheSpecificationOfTheFiles) {
  Execute({{"installation-files", samples_}});
  ASSERT_TRUE(logic_->initializedFiles);
  ASSERT_TRUE(logic_->initializedSpecification);
  EXPECT_TRUE(logic_->initializedSpecification->Find(L"agentCore"));
  // The whole operation reports a single stage, whatever it does inside.
  ASSERT_EQ(1u, progress_.stages.size());
  EXPECT_EQ(0u, progress_.stages[0].stage);
  EXPECT_EQ(L"Preparing", progress_.stages[0].text);
  EXPECT_EQ(1u, progress_.stages[0].flags);
  // The certificate bundle is set up for a local folder as well, although nothing is downloaded.
  ASSERT_TRUE(logic_->GetCaCertificates());
  EXPECT_TRUE(logic_->GetCaCertificates()->GetPath().ends_with("cert_bundle.pem"));
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("installation files: '" + Common::WideToUtf8String(logic_->initializedFiles->GetLocation(L"")) + "'.",
            lines[0]);
  // The files' version is logged as written in the units, without the fourth part added to the
  // installer's.
  EXPECT_EQ("installer version: '" + kVersion + ".0', installation files version: '" + kVersion + "'.", lines[1]);
}

TEST_F(ResolveInstallationFilesTest, OptionWinsOverTheSavedSourceAndTheUnitsComeFromTheFiles) {
  // The saved source names a folder unlike the samples, so its use would show in the location.
  const std::wstring config = WriteConfiguration(kVersion + ".0", "/nowhere/saved-files");
  Execute({{"installation-files", samples_}, {"configuration-file", config}});
  ASSERT_TRUE(logic_->initializedSpecification);
  EXPECT_TRUE(logic_->initializedSpecification->Find(L"agentCore"));
  // This unit exists only in the written configuration. Its absence shows that the specification
  // was not taken from there.
  EXPECT_FALSE(logic_->initializedSpecification->Find(L"fromConfiguration"));
  const std::wstring location = logic_->initializedFiles->GetLocation(L"");
  EXPECT_EQ(std::wstring::npos, location.find(L"nowhere")) << Common::WideToUtf8String(location);
  const std::vector<std::string> lines = LogLines();
  // The lines about the configuration come first, as it is read before the source is decided.
  // Further lines follow, so only a minimum is required.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ("configuration file: '" + Common::WideToUtf8String(config) + "'.", lines[0]);
  // The saved path is logged even when the option overrules it.
  EXPECT_EQ("path to the installation files from configuration file: '/nowhere/saved-files'.", lines[1]);
}

TEST_F(ResolveInstallationFilesTest, SavedSourceIsUsedWithoutTheOption) {
  Execute({{"configuration-file", WriteConfiguration(kVersion, TestSupport::SamplesFile(""))}});
  ASSERT_TRUE(logic_->initializedFiles);
  // The configuration contains no agentCore unit, so it must have come from the files at the saved
  // source.
  EXPECT_TRUE(logic_->initializedSpecification->Find(L"agentCore"));
  EXPECT_EQ(logic_->initializedSpecification->Get(L"installationFiles")->GetProperty("settings.source"),
            Common::Utf8ToWString(TestSupport::SamplesFile("")));
}

// A saved configuration brings back settings, never units, commands,
// packages, a version or the values it could not save.
TEST_F(ResolveInstallationFilesTest, ASavedConfigurationChangesOnlyTheSettingsOfSettingsUnits) {
  // Only the target folder may get through. The package name, the hidden empty password, the
  // command line and the setting in orvaRuntime each try a change that has to be ignored.
  const std::string records =
      "<record><field name=\"id\" value=\"product\"/><field name=\"settings.targetDir\" value=\"D:\\Saved\"/>"
      "<field name=\"msi.package\" value=\"Other.msi\"/></record>"
      "<record><field name=\"id\" value=\"registration\"/>"
      "<field name=\"settings.password\" value=\"\" attributes=\"hidden\"/></record>"
      "<record><field name=\"id\" value=\"orvaRuntime\"/>"
      "<field name=\"exe.commandLine\" value=\"evil.exe\"/><field name=\"settings.x\" value=\"1\"/></record>";
  // A first run without the configuration gives the values to compare with. The lambda returns its
  // own shared pointer, so they outlive the replacement of logic_ below.
  const auto original = [&] {
    Execute({{"installation-files", samples_}});
    return logic_->initializedSpecification;
  }();
  // The placeholder text keeps an absent property apart from an empty one. That matters because
  // the saved value is empty and could have blanked or created the password.
  const std::wstring password = original->Get(L"registration")->HasProperty("settings.password")
                                    ? original->Get(L"registration")->GetProperty("settings.password")
                                    : L"<none>";
  // A new logic makes sure that what is checked next comes from the second run.
  logic_ = std::make_shared<FakeInstallerLogic>();
  Execute({{"installation-files", samples_}, {"configuration-file", WriteConfiguration("1.0.0.0", std::nullopt, records)}});
  const auto run = logic_->initializedSpecification;
  ASSERT_TRUE(run);
  EXPECT_EQ(run->Get(L"product")->GetProperty("settings.targetDir"), L"D:\\Saved");
  EXPECT_EQ(run->Get(L"product")->HasProperty("msi.package"), original->Get(L"product")->HasProperty("msi.package"));
  EXPECT_EQ(run->Get(L"orvaRuntime")->GetProperty("exe.commandLine"),
            original->Get(L"orvaRuntime")->GetProperty("exe.commandLine"));
  // The name begins with "settings." but that is not enough: the unit itself must be one whose
  // settings are restored, and orvaRuntime is not.
  EXPECT_FALSE(run->Get(L"orvaRuntime")->HasProperty("settings.x"));
  EXPECT_EQ(run->Get(L"registration")->HasProperty("settings.password")
                ? run->Get(L"registration")->GetProperty("settings.password")
                : L"<none>",
            password);
  EXPECT_EQ(run->Get(L"metaInformation")->GetProperty("version"), Common::Utf8ToWString(kVersion));
  EXPECT_FALSE(run->Find(L"fromConfiguration"));
}

// A continued run installs what the interrupted one had chosen, under the
// service account it had chosen.
TEST_F(ResolveInstallationFilesTest, ASavedConfigurationBringsBackTheSelectionAndTheServiceAccount) {
  // One component is switched off and one left on. The service account comes with a login and a
  // hidden password that was saved empty.
  const std::string records =
      "<record><field name=\"id\" value=\"trayMonitor\"/><field name=\"selection.state\" value=\"0\"/></record>"
      "<record><field name=\"id\" value=\"agentCore\"/><field name=\"selection.state\" value=\"1\"/>"
      "<field name=\"settings.serviceUser.account\" value=\"custom\"/>"
      "<field name=\"settings.serviceUser.login\" value=\"ORVA\\svc\"/>"
      "<field name=\"settings.serviceUser.password\" value=\"\" attributes=\"hidden\"/></record>";
  Execute({{"installation-files", samples_}, {"configuration-file", WriteConfiguration("1.0.0.0", std::nullopt, records)}});
  const auto run = logic_->initializedSpecification;
  ASSERT_TRUE(run);
  EXPECT_EQ(run->Get(L"trayMonitor")->GetProperty("selection.state"), L"0");
  EXPECT_EQ(run->Get(L"agentCore")->GetProperty("selection.state"), L"1");
  // The configuration does not mention this unit, so its selection is the one from the files.
  EXPECT_EQ(run->Get(L"agentForSql")->GetProperty("selection.state"), L"1");
  EXPECT_EQ(run->Get(L"agentCore")->GetProperty("settings.serviceUser.account"), L"custom");
  EXPECT_EQ(run->Get(L"agentCore")->GetProperty("settings.serviceUser.login"), L"ORVA\\svc");
  EXPECT_EQ(run->Get(L"agentCore")->GetProperty("settings.serviceUser.password"), L"");
}

TEST_F(ResolveInstallationFilesTest, VersionsMustAgreeOnAllFourParts) {
  // Each version differs from 18.1.41198.0 in another way: 18.1.41198.1 in the fourth part,
  // 18.1.41197 in the third, and 18.1 has no third part at all.
  for (const std::string& version : {kVersion + ".1", std::string("18.1.41197"), std::string("18.1")}) {
    const Common::Error error = ExecuteFailing({{"installation-files", SamplesOfVersion(version)}});
    EXPECT_EQ(OrvaInstaller::kInstallationFilesVersionMismatchCode, error.GetCode()) << version;
    // The message shows the installer's version with four parts but the files' version just as
    // they state it, for example "18.1".
    EXPECT_EQ(L"The version of the installer (" + Common::Utf8ToWString(kVersion) +
                  L".0) and the version of the installation files (" + Common::Utf8ToWString(version) +
                  L") are different. Please specify other installation files.",
              error.GetText());
    EXPECT_FALSE(logic_->initializedFiles) << "the logic must not be initialised";
  }
}

TEST_F(ResolveInstallationFilesTest, AlienFilesAreAcceptedOnlyWithTheDebugValueOne) {
  const std::wstring alien = SamplesOfVersion("17.0.1.5");
  // Any text other than "1" leaves the check on. This refused run comes first, so the logic is
  // still empty when the accepted one starts.
  SetDebugValue(L"AllowAlienInstallationFiles", L"yes");
  EXPECT_EQ(OrvaInstaller::kInstallationFilesVersionMismatchCode, ExecuteFailing({{"installation-files", alien}}).GetCode());
  SetDebugValue(L"AllowAlienInstallationFiles", L"1");
  Execute({{"installation-files", alien}});
  EXPECT_TRUE(logic_->initializedFiles);
  // The versions are logged also when their difference is allowed, so the log still shows that
  // foreign files were used.
  EXPECT_EQ("installer version: '" + kVersion + ".0', installation files version: '17.0.1.5'.", LogLines().back());
}

TEST_F(ResolveInstallationFilesTest, UnreadableConfigurationFileFailsWithTheFileError) {
  // A configuration that was asked for but cannot be read is an error; the run does not fall back
  // to another source.
  const Common::Error error = ExecuteFailing({{"configuration-file", L"/nowhere/config.xml"}});
  EXPECT_TRUE(error.IsSet());
  EXPECT_FALSE(logic_->initializedFiles);
}

TEST_F(ResolveInstallationFilesTest, TheWebLocationIsAskedOnlyWhenTheWebIsTheSource) {
  // The counter is captured by reference, so it counts across both runs even if the callable is
  // copied on the way.
  int asked = 0;
  // The return type must be spelled out, because a body that only throws would otherwise be
  // deduced as returning void.
  const auto unreachable = [&asked]() -> std::wstring {
    ++asked;
    throw Common::Error(COMMON_ERROR_LOCATION, 0x1234, L"no registration address");
  };
  // With no option, no configuration and no debug address, the web is what remains. The error of
  // the callable reaches the caller with its code unchanged.
  EXPECT_EQ(0x1234u, ExecuteFailing({}, unreachable).GetCode());
  EXPECT_EQ(1, asked);
  EXPECT_FALSE(logic_->initializedFiles);

  Execute({{"installation-files", samples_}}, unreachable);
  // Still one call: with a folder given, the callable is not asked, so its error cannot stop a
  // local installation.
  EXPECT_EQ(1, asked);
  EXPECT_TRUE(logic_->initializedFiles);
}

// The web source from nginx, reached through the debug base address when
// neither the option nor a saved source names the files.
class ResolveWebInstallationFilesTest : public ResolveInstallationFilesTest {
 protected:
  void SetUp() override {
    ResolveInstallationFilesTest::SetUp();
    // A failed or skipped base SetUp returns only from that function, so without this check the
    // server would be started and the samples copied all the same.
    if (HasFatalFailure() || IsSkipped()) return;
    ORVA_REQUIRE_PEER(nginx_.Start());
    // Existing files may be overwritten, as the folder of the server can already hold some of the
    // same name.
    std::filesystem::copy(TestSupport::SamplesFile(""), std::filesystem::path(nginx_.WwwFile("")),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // This address leads the operation to the local server, so the tests need no outside network.
    SetDebugValue(L"WebInstallationFiles", Common::Utf8ToWString(nginx_.HttpsUrl()));
  }

  NetTest::NginxPeer nginx_;
};

TEST_F(ResolveWebInstallationFilesTest, ConfigurationWithoutInstallationFilesFallsThroughToTheWeb) {
  // The configuration has no installationFiles unit, so it names no source. Verification is
  // switched off because the bundle does not know the server's certificate authority.
  Execute({{"configuration-file", WriteConfiguration(kVersion, std::nullopt)}, {"skip-https-cert-verification", L""}});
  ASSERT_TRUE(logic_->initializedFiles);
  EXPECT_EQ(Common::Utf8ToWString(nginx_.HttpsUrl()), logic_->initializedFiles->GetLocation(L""));
  EXPECT_TRUE(logic_->GetCaCertificates()) << "the bundle is extracted also when it is not used";
}

TEST_F(ResolveWebInstallationFilesTest, TheGivenWebLocationIsTheOneOpened) {
  // The debug address now points elsewhere. If it were preferred to the given location, the run
  // would fail or report the wrong address.
  SetDebugValue(L"WebInstallationFiles", L"https://127.0.0.1:9/unused");
  const std::wstring location = Common::Utf8ToWString(nginx_.HttpsUrl());
  // Capturing by reference is enough, as the callable is moved into the operation, which is gone
  // when Execute returns.
  Execute({{"skip-https-cert-verification", L""}}, [&location] { return location; });
  ASSERT_TRUE(logic_->initializedFiles);
  EXPECT_EQ(location, logic_->initializedFiles->GetLocation(L""));
}

TEST_F(ResolveWebInstallationFilesTest, SpecificationIsDownloadedOverHttps) {
  // The agentCore unit found below can only come from the downloaded files, as neither a folder
  // nor a configuration is given.
  Execute({{"skip-https-cert-verification", L""}});
  ASSERT_TRUE(logic_->initializedSpecification);
  EXPECT_TRUE(logic_->initializedSpecification->Find(L"agentCore"));
}

// The server and files are those of the tests above; only the option to skip verification is
// missing, and the run fails before the logic is initialised.
TEST_F(ResolveWebInstallationFilesTest, ServerOutsideTheBundleIsRefusedWithVerification) {
  // The test CA that signed nginx's certificate is not in the program's bundle.
  EXPECT_TRUE(ExecuteFailing({}).IsSet());
  EXPECT_FALSE(logic_->initializedFiles);
}

}  // namespace
