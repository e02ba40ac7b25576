#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error/trace.h"
#include "core/strings/text_conversion.h"
#include "support/error_code.h"
#include "support/logging_test_support.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/guest/guest_test_support.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using TestSupport::ErrorOf;

// Counts whole names only, so a method whose name merely begins with the wanted one is not
// included.
std::size_t GuestCallCount(const std::vector<std::string>& calls, const std::string& method) {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), method));
}

// Whole chain, for checks on what an error says.
std::string GuestChainText(Common::Error error) {
  std::string text;
  // Goes from the outermost error down to its deepest cause and stops at the first empty one; an
  // empty error therefore gives an empty text.
  for (; !error.IsEmpty(); error = error.GetCause()) text += Common::WideToNarrow(error.GetText()) + "\n";
  return text;
}

// One state of the guest and what opening it must lead to. A code of 0 also means that an opened
// guest is expected, and any other code that none is.
struct OpeningCase {
  const char* name;
  bool toolsRunning;
  const char* password;
  std::uint32_t code;          // 0: opens
  std::uint32_t causeCode;     // of the error's cause; 0: none
  std::size_t validations;     // ValidateCredentialsInGuest requests sent
  std::vector<std::uint32_t> pauses;
};

// With the tools down, the request goes out six times, the first try and five repeats, with a
// pause of 3000 before each repeat. A wrong password is sent once, without a pause, and the host's
// fault stays as the cause.
TEST(GuestOpening, ChecksCredentialsAndToolsAsTheHostAnswers) {
  const std::vector<std::uint32_t> fivePauses(5, 3000);
  const OpeningCase cases[] = {
      {"accepted", true, kGuestPassword, 0, 0, 1, {}},
      // The fault control spends its re-attempts first; then no cause at all.
      {"tools not running", false, kGuestPassword, VirtualWareRaw::kToolsUnavailableErrorCode, 0, 6, fivePauses},
      // Never repeated: each try would count against the guest account.
      {"wrong password", true, "wrong", VirtualWareRaw::kGuestCallResultErrorCode, VirtualWareRaw::kVimFaultCode, 1,
       {}},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new guest for each case, so the counts of requests and pauses start from nothing.
    StandInGuest guest;
    guest.SetCredentials("guest", kGuestPassword);
    guest.SetToolsRunning(c.toolsRunning);
    std::unique_ptr<VirtualWareRaw::VixGuestOS> opened;
    const Common::Error error = ErrorOf([&] {
      opened = VirtualWareRaw::CreateVixGuestOS(GuestSession(guest), "vm-7", GuestCredentials("guest", c.password));
    });
    EXPECT_EQ(error.GetCode(), c.code);
    // Also asked when the guest opens: an error that was never raised has to give 0 for its cause.
    EXPECT_EQ(error.GetCause().GetCode(), c.causeCode);
    EXPECT_EQ(opened != nullptr, c.code == 0);
    EXPECT_EQ(guest.Server().RequestsOf("ValidateCredentialsInGuest").size(), c.validations);
    EXPECT_EQ(guest.Clock()->Sleeps(), c.pauses);
    // The closing quote in the searched text matters: the operation is named 'ValidateCredentials'
    // here, and the longer request name ValidateCredentialsInGuest would not match.
    if (c.code == VirtualWareRaw::kGuestCallResultErrorCode) {
      EXPECT_NE(Common::WideToNarrow(error.GetText()).find("'ValidateCredentials'"), std::string::npos);
    }
  }
}

TEST(GuestOpening, SendsTheMachineAndCredentialsToTheAuthManager) {
  StandInGuest guest;
  OpenGuest(guest);
  // at(0) throws when opening has sent no such request, so the test fails here instead of reading
  // past the end.
  const std::string request = guest.Server().RequestsOf("ValidateCredentialsInGuest").at(0);
  EXPECT_EQ(ElementTexts(request, "_this"), std::vector<std::string>{"authManager"});
  EXPECT_NE(request.find("type=\"GuestAuthManager\""), std::string::npos);
  EXPECT_EQ(ElementTexts(request, "vm"), std::vector<std::string>{"vm-7"});
  EXPECT_NE(request.find("type=\"VirtualMachine\""), std::string::npos);
  EXPECT_NE(request.find("NamePasswordAuthentication"), std::string::npos);
  EXPECT_EQ(ElementTexts(request, "interactiveSession"), std::vector<std::string>{"false"});
  EXPECT_EQ(ElementTexts(request, "username"), std::vector<std::string>{"guest"});
}

// This server gets the session replies alone. The refusal has to name the missing component and
// come before any credentials leave, which the last check shows by finding no validation request.
TEST(GuestOpening, AHostWithoutGuestOperationsIsRefusedAtOnce) {
  SoapStandIn server(SessionReplies());
  std::shared_ptr<VirtualWareRaw::VixSupp> session =
      VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  const Common::Error error =
      ErrorOf([&] { VirtualWareRaw::CreateVixGuestOS(session, "vm-7", GuestCredentials("guest", "pw")); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kHostNotFoundErrorCode);
  EXPECT_NE(Common::WideToNarrow(error.GetText()).find("guestOperationsManager"), std::string::npos);
  EXPECT_EQ(GuestCallCount(CallsAfterLogIn(server), "ValidateCredentialsInGuest"), 0u);
}

// Opening looks up authManager, and the first folder call looks up fileManager. The second
// MakeDirectory reuses it, and so does RemoveDir although it goes through a new file system
// object, so what was found has to outlive the object that asked for it.
TEST(GuestCalls, EachManagerIsLookedUpOnceForTheGuestsLife) {
  StandInGuest guest;
  guest.AddFile("/data", GuestFile{"directory"});
  auto opened = OpenGuest(guest);
  auto files = opened->GetFileSystem();
  files->MakeDirectory("/data/a", false);
  files->MakeDirectory("/data/b", false);
  opened->GetFileSystem()->RemoveDir("/data/a", false);
  std::vector<std::string> paths;
  for (const std::string& request : guest.Server().RequestsOf("RetrieveProperties")) {
    paths.push_back(ElementTexts(request, "pathSet").at(0));
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"authManager", "fileManager"}));
}

TEST(GuestCalls, AManagerLookupThatFailsNamesTheOperationOverTheMissingComponent) {
  StandInGuest guest;
  auto opened = OpenGuest(guest);
  // Queued after opening on purpose: the lookup of authManager is done by then, so this reply
  // without a value meets the lookup of fileManager. Queued earlier, it would break the opening
  // instead.
  guest.Server().Queue("RetrieveProperties", {PropertiesReply("GuestOperationsManager", "guestOperationsManager", "")});
  const Common::Error error = ErrorOf([&] { opened->GetFileSystem()->RemoveFile("/x"); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kGuestCallResultErrorCode);
  EXPECT_NE(Common::WideToNarrow(error.GetText()).find("'DeleteFileInGuest'"), std::string::npos);
  EXPECT_EQ(error.GetCause().GetCode(), VirtualWareRaw::kHostNotFoundErrorCode);
  EXPECT_NE(Common::WideToNarrow(error.GetCause().GetText()).find("fileManager"), std::string::npos);
  // The access point stays usable: the next call looks the manager up again.
  guest.AddFile("/y", GuestFile{});
  // Works only if the failed lookup was not remembered as the manager's value.
  opened->GetFileSystem()->RemoveFile("/y");
  EXPECT_FALSE(guest.HasFile("/y"));
}

// The queued fault answers the first delete. One log-on follows and the delete is sent again, this
// time reaching the guest, hence two delete requests and one Login. The repair is not one of the
// paused re-attempts, so the clock records no sleep.
TEST(GuestCalls, AnExpiredSessionIsRepairedByOneNewLogOn) {
  StandInGuest guest;
  guest.AddFile("/y", GuestFile{});
  auto opened = OpenGuest(guest);
  guest.Server().Queue("DeleteFileInGuest", {FaultReply(FaultDetail("NotAuthenticatedFault", "NotAuthenticated"))});
  opened->GetFileSystem()->RemoveFile("/y");
  EXPECT_FALSE(guest.HasFile("/y"));
  const std::vector<std::string> calls = CallsAfterLogIn(guest.Server());
  EXPECT_EQ(GuestCallCount(calls, "Login"), 1u);
  EXPECT_EQ(GuestCallCount(calls, "DeleteFileInGuest"), 2u);
  EXPECT_TRUE(guest.Clock()->Sleeps().empty());
}

// Everything written about a guest call, to look for the password in.
struct WrittenTexts {
  // The trace callback is a plain function pointer with no room for an object, so the text is kept
  // in a static. It lasts for the whole process and has to be cleared at the start of a test.
  static std::string& All() {
    static std::string all;
    return all;
  }
  static void OnEvent(int, std::uint32_t, std::uint32_t, std::wstring_view text, const Common::TraceNamedValue* data,
                      std::uint32_t count) {
    All() += Common::WideToNarrow(std::wstring(text)) + "\n";
    for (std::uint32_t i = 0; i < count; ++i) {
      // Values without text are skipped, as appending a null pointer to a string is undefined
      // behaviour.
      if (data[i].value.GetText() != nullptr) All() += std::string(data[i].name) + "=" + data[i].value.GetText() + "\n";
    }
  }
};

// Sends one wrong and one right password and then looks for both in the SOAP log, the trace texts
// and the whole error chain. The trace level and the log channel are set up before the first
// request, so the opening is recorded too.
TEST(GuestSecrets, ThePasswordReachesNoLogTraceOrError) {
  WrittenTexts::All().clear();
  const int threshold = Common::GetTraceThreshold();
  Common::SetTraceThreshold(Common::TRACE_LEVEL_DEBUG);
  const auto previous = Common::SetTraceEventWithDataCallback(&WrittenTexts::OnEvent);
  LoggingTest::RecordingTracer soapLog;
  Logging::CustomConfig config;
  config.TracerIf = Logging::TracerRef(soapLog.tracer());
  config.level = Logging::INFORMATION;
  LoggingTest::Manager().TuneChannel(VirtualWareRaw::kSoapLogChannel, config);

  StandInGuest guest;
  guest.SetCredentials("guest", kGuestPassword);
  const Common::Error refused = ErrorOf([&] {
    VirtualWareRaw::CreateVixGuestOS(GuestSession(guest), "vm-7", GuestCredentials("guest", "Wr0ng-Secr3t"));
  });
  auto opened = OpenGuest(guest);
  // Guest file operations in the vSphere API take the credentials again, so this call puts them
  // into one more logged request.
  opened->GetFileSystem()->CreateTempFile("a", ".tmp", "");

  Common::SetTraceEventWithDataCallback(previous);
  Common::SetTraceThreshold(threshold);
  std::string log;
  for (const std::string& line : soapLog.Texts()) log += line + "\n";
  // The channel writes to this test's own recorder and is removed before that goes out of scope.
  LoggingTest::Manager().RemoveChannel(VirtualWareRaw::kSoapLogChannel);

  // Not finding a password in an empty log would prove nothing, so the log must first show the
  // request that carried it, and the trace its own text about the check.
  ASSERT_NE(log.find("ValidateCredentialsInGuest"), std::string::npos) << "the SOAP log was not written";
  EXPECT_NE(log.find("*****"), std::string::npos);
  ASSERT_NE(WrittenTexts::All().find("Checking credentials"), std::string::npos);
  for (const std::string& secret : {std::string(kGuestPassword), std::string("Wr0ng-Secr3t")}) {
    EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_EQ(WrittenTexts::All().find(secret), std::string::npos);
    EXPECT_EQ(GuestChainText(refused).find(secret), std::string::npos);
  }
}

TEST(GuestTrace, EachOperationTracesItsTextWithWhereItWasWritten) {
  struct Event {
    int level;
    std::uint32_t code;
    std::string text;
    std::vector<std::string> names;
    std::string file;
  };
  // Static because the callback below has to convert to a plain function pointer, which a
  // capturing lambda cannot do. It is cleared in case the test runs more than once in a process.
  static std::vector<Event> events;
  events.clear();
  const int threshold = Common::GetTraceThreshold();
  Common::SetTraceThreshold(Common::TRACE_LEVEL_DEBUG);
  const auto previous = Common::SetTraceEventWithDataCallback(
      [](int level, std::uint32_t code, std::uint32_t, std::wstring_view text, const Common::TraceNamedValue* data,
         std::uint32_t count) {
        Event event{level, code, Common::WideToNarrow(std::wstring(text)), {}, {}};
        for (std::uint32_t i = 0; i < count; ++i) {
          event.names.push_back(data[i].name);
          if (std::string(data[i].name) == "file") event.file = data[i].value.GetText();
        }
        events.push_back(event);
      });
  StandInGuest guest;
  guest.AddFile("/data", GuestFile{"directory"});
  auto opened = OpenGuest(guest);
  opened->GetFileSystem()->MakeDirectory("/data/new", true);
  Common::SetTraceEventWithDataCallback(previous);
  Common::SetTraceThreshold(threshold);

  // An assertion rather than an expectation, since the next lines index both events.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text, "Checking credentials");
  EXPECT_EQ(events[1].text, "VixGuestFS::MakeDirectory(path=/data/new, createParent=1)");
  for (const Event& event : events) {
    EXPECT_EQ(event.level, 1);
    EXPECT_EQ(event.code, 0x53u);
    EXPECT_EQ(event.names, (std::vector<std::string>{"tag", "file", "function"}));
    // Only the fixed middle is checked, because the path before it and the text after the colon
    // change with the source.
    EXPECT_NE(event.file.find(".cpp:"), std::string::npos);
  }
}

}  // namespace
}  // namespace VsphereTest
