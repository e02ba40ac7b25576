// What a refused vim25 call raises, made from the stand-in's faults: the
// operation's code and catalog text over the call's error, with the fault's
// text read before any argument that makes an exchange of its own.

#include "vsphere/connection/calls/call_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/i18n/catalog.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::CallError;
using VirtualWareRaw::kFaultText;

const std::string kRefusedMethod = "RetrieveProperties";
// Differs from the codes 0x5300D1 to 0x5300D3 used below, so a raised code shows which part of a
// form supplied it.
constexpr std::uint32_t kRefusedOperationCode = 0x530077;

// A fault whose text names it, so a test sees which fault a text came from.
CannedReply RefusalSaying(const std::string& text, const std::string& detail = "") {
  std::string fault = "<soapenv:Fault><faultcode>ServerFaultCode</faultcode><faultstring>" + text + "</faultstring>";
  // The detail goes in as ready XML. Without it the fault has a text but no name, which the test
  // of the chosen code uses for its second case.
  if (!detail.empty()) fault += "<detail>" + detail + "</detail>";
  // SOAP 1.1 over HTTP sends a fault with status 500.
  return {500, fault + "</soapenv:Fault>"};
}

// Widens the part char by char, which is right for ASCII only; the parts passed in these tests are
// ASCII.
bool TextHolds(const std::wstring& text, const char* part) {
  return text.find(std::wstring(part, part + std::char_traits<char>::length(part))) != std::wstring::npos;
}

std::wstring CatalogText(Common::MessageKey key) { return std::wstring(Common::GetLocalizedString(key)); }

class CallErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  // One RetrieveProperties that the stand-in refuses with the reply, sent
  // once: the call's own error.
  Common::Error Refuse(const CannedReply& reply) {
    // The reply must be queued under the method's name before the call is sent.
    server_.Queue(kRefusedMethod, {reply});
    ns1__RetrievePropertiesRequestType request;
    request._USCOREthis = session_->GetServiceContent().propertyCollector;
    _ns1__RetrievePropertiesResponse response;
    const Common::Error error = session_->Call(&VimBindingProxy::RetrieveProperties, &request, response,
                                               VirtualWareRaw::CreateSoapFaultControl(0, 0));
    // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT macros.
    EXPECT_TRUE(error.IsSet());
    return error;
  }

  // Declared before the session, so it is built first and destroyed last: the session never
  // outlives the server it talks to.
  SoapStandIn server_{SessionReplies()};
  std::unique_ptr<VirtualWareRaw::VixSupp> session_;
};

// What the raised error's cause is.
enum class RaisedCause { kCallsError, kNone, kReplaced };

TEST_F(CallErrorTest, CodeTextAndCauseOfEachForm) {
  // A chooser may decline to pick a message. The raised text is then the fault's own, and the
  // argument "copy" given with the chooser does not appear.
  const CallError::MessageChooser noMessage = [](VirtualWareRaw::VixSupp&, const Common::Error&) {
    return std::optional<Common::MessageKey>();
  };
  const auto faultTextAlone = [](const std::wstring& faultText) { return faultText; };
  const struct {
    const char* name;
    // Builds the form only when its row runs; the expected text is a function too, because the
    // fault's text is known only after the refusal.
    std::function<CallError()> make;
    std::uint32_t code;
    std::function<std::wstring(const std::wstring& faultText)> text;
    RaisedCause cause;
  } cases[] = {
      {"a code: the fault's text", [] { return CallError(COMMON_ERROR_LOCATION, kRefusedOperationCode); }, kRefusedOperationCode,
       faultTextAlone, RaisedCause::kCallsError},
      {"a message: filled, the fault's text where asked",
       [] {
         return CallError(COMMON_ERROR_LOCATION, kRefusedOperationCode, Common::Msg::VsphereTaskFailedReason, "copy",
                          kFaultText);
       },
       kRefusedOperationCode,
       [](const std::wstring& faultText) {
         // Expected text built from the same catalog entry, so the test does not depend on its
         // wording. "copy" fills the first place and the fault's text stands where the form had
         // kFaultText.
         return Common::Format(CatalogText(Common::Msg::VsphereTaskFailedReason), "copy", faultText);
       },
       RaisedCause::kCallsError},
      {"a chooser without a message: the fault's text",
       [&] { return CallError(COMMON_ERROR_LOCATION, kRefusedOperationCode, noMessage, "copy"); }, kRefusedOperationCode,
       faultTextAlone, RaisedCause::kCallsError},
      {"a cause made of the call's error",
       [] {
         return CallError(COMMON_ERROR_LOCATION, kRefusedOperationCode).WithCause([](const Common::Error& callError) {
           // Keeps the call's text under a code of its own, so the check can tell this replacement
           // from the call's error, which has the same text.
           return Common::Error(COMMON_ERROR_LOCATION, 0x5300D3, callError.GetText().c_str());
         });
       },
       kRefusedOperationCode, faultTextAlone, RaisedCause::kReplaced},
      {"an empty cause: none",
       [] {
         return CallError(COMMON_ERROR_LOCATION, kRefusedOperationCode).WithCause([](const Common::Error&) {
           // An empty error means that the raised error has no cause at all; the call's error does
           // not step in for it.
           return Common::Error();
         });
       },
       kRefusedOperationCode, faultTextAlone, RaisedCause::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a refusal of its own, so the session's last fault belongs to the row being
    // checked.
    const Common::Error call = Refuse(RefusalSaying("quota spent", FaultDetail("NotFoundFault", "NotFound")));
    const std::wstring faultText = session_->GetLastFaultText();
    // Without this, the text comparison below could pass with an empty fault text on both sides.
    ASSERT_TRUE(TextHolds(faultText, "quota spent"));
    const Common::Error raised = c.make().For(*session_, call);
    EXPECT_EQ(raised.GetCode(), c.code);
    EXPECT_EQ(raised.GetText(), c.text(faultText));
    switch (c.cause) {
      case RaisedCause::kCallsError:
        EXPECT_EQ(raised.GetCause().GetCode(), call.GetCode());
        EXPECT_EQ(raised.GetCause().GetText(), call.GetText());
        break;
      case RaisedCause::kNone:
        EXPECT_TRUE(raised.GetCause().IsEmpty());
        break;
      case RaisedCause::kReplaced:
        EXPECT_EQ(raised.GetCause().GetCode(), 0x5300D3u);
        EXPECT_EQ(raised.GetCause().GetText(), call.GetText());
        break;
    }
  }
}

TEST_F(CallErrorTest, WithoutAFormTheCallsErrorPassesUnchanged) {
  const Common::Error call = Refuse(RefusalSaying("quota spent", FaultDetail("NotFoundFault", "NotFound")));
  const Common::Error raised = CallError().For(*session_, call);
  EXPECT_EQ(raised.GetCode(), call.GetCode());
  EXPECT_EQ(raised.GetText(), call.GetText());
  // The location is compared too: an error made anew with the same code and text would carry
  // another one.
  EXPECT_EQ(raised.GetLocation().id, call.GetLocation().id);
}

TEST_F(CallErrorTest, AChosenCodeFollowsTheFault) {
  // The code is worked out from the call's error inside For, so one form serves both refusals: the
  // fault named NotFound gives 0x5300D1 and the one without a detail gives 0x5300D2.
  const CallError refused(COMMON_ERROR_LOCATION, [](const Common::Error& cause) {
    return VirtualWareRaw::IsFaultNamed(cause, "NotFound") ? 0x5300D1u : 0x5300D2u;
  });
  EXPECT_EQ(refused.For(*session_, Refuse(RefusalSaying("gone", FaultDetail("NotFoundFault", "NotFound")))).GetCode(),
            0x5300D1u);
  EXPECT_EQ(refused.For(*session_, Refuse(RefusalSaying("plain"))).GetCode(), 0x5300D2u);
}

TEST_F(CallErrorTest, TheFaultsTextIsReadBeforeAnArgumentThatMakesAnExchange) {
  // The machine's name takes a read of its own, which the stand-in refuses
  // too: after it, the session's last fault is that read's.
  int reads = 0;
  const auto machineName = [&] {
    ++reads;
    // Its returned error is dropped; what counts is that the exchange replaces the session's last
    // fault.
    Refuse(RefusalSaying("the name's read failed"));
    return std::wstring(L"vm-7's name");
  };
  // The name stands before kFaultText. Filling the arguments simply from left to right would run
  // the name's read first and then pick up that read's fault text.
  const CallError refused(COMMON_ERROR_LOCATION, kRefusedOperationCode, Common::Msg::VsphereTaskFailedReason, machineName,
                          kFaultText);
  EXPECT_EQ(reads, 0) << "asked only when the call is refused";

  // The inner Refuse runs first, as an argument, and leaves "power-on refused" as the last fault.
  // For must take that text before it asks for the machine's name.
  const Common::Error raised = refused.For(*session_, Refuse(RefusalSaying("power-on refused")));
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(TextHolds(raised.GetText(), "vm-7's name"));
  EXPECT_TRUE(TextHolds(raised.GetText(), "power-on refused"));
  EXPECT_FALSE(TextHolds(raised.GetText(), "the name's read failed"));
}

TEST_F(CallErrorTest, FaultAgainIsTheRefusingFaultMadeAtItsOwnLocation) {
  const Common::ErrorLocation here = COMMON_ERROR_LOCATION;
  const Common::Error call = Refuse(RefusalSaying("busy", FaultDetail("NotFoundFault", "NotFound")));
  const Common::Error raised = CallError::FaultAgain(here).For(*session_, call);
  EXPECT_EQ(raised.GetCode(), call.GetCode());
  EXPECT_EQ(raised.GetText(), call.GetText());
  EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(raised, "NotFound"));
  EXPECT_EQ(raised.GetLocation().id, here.id);
  // Shows that the two locations really differ, without which the check before it would prove
  // nothing.
  EXPECT_NE(call.GetLocation().id, here.id);
}

}  // namespace
}  // namespace VsphereTest
