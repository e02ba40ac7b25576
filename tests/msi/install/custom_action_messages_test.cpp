/*
 * Checks how a marked text from a custom action is taken apart. The marker decides the kind; the
 * rest is either plain text or base64 of an XML packet, which is decoded to bytes and then read as
 * an error or as a list of strings. The tests follow that path step by step: kind, text, base64,
 * packet, and finally the whole message. The last one feeds broken input to the whole-message
 * decoders and compares error codes.
 */
#include "msi/install/custom_action_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/error/assertion_config.h"
#include "core/strings/text_conversion.h"
#include "msi/custom_action_packets.h"
#include "msi/msi_test_support.h"
#include "msi/install/xml_packet_deserializer.h"

namespace qmsi {
namespace {

using MsiTest::ErrorOf;

using Kind = CustomActionMessageKind;
using MsiTest::Widen;

// Malformed packets report failed safe assertions; keep them out of the output.
class CustomActionMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_DISABLED, nullptr}); }
  void TearDown() override { Common::SetSafeAssertConfigForTesting(saved_); }

 private:
  // Read while the fixture is constructed, so before SetUp replaces the configuration. GoogleTest
  // builds a new fixture for each test, and TearDown puts back what was in force before it.
  Common::SafeAssertConfig saved_ = Common::ReadSafeAssertConfig();
};

// One byte per char, so a packet can be handed to the readers directly, without marker and outer
// base64.
std::vector<std::uint8_t> Bytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }


// A marker counts only at the start of the text, complete and in its exact case. The last blank
// belongs to it: the message marker without it is an ordinary text, while the bare marker with
// nothing behind it still has its kind.
TEST_F(CustomActionMessagesTest, MarkersAreRecognisedCaseSensitivelyInFull) {
  struct Case {
    std::wstring text;
    Kind kind;
  };
  const Case cases[] = {
      {MsiTest::kErrorMarker + L"QUJD", Kind::CommonError},
      {MsiTest::kMessageMarker + L"hello", Kind::Message},
      {MsiTest::kMessageMarker, Kind::Message},
      {MsiTest::kFilesInUseMarker + L"app.exe", Kind::FilesInUse},
      {MsiTest::kRequireServicesMarker + L"svc", Kind::RequireServices},
      {MsiTest::kFatalErrorMarker + L"QUJD", Kind::FatalError},
      {MsiTest::kInteractionMarker + L"QUJD", Kind::Interaction},
      {MsiTest::kInteractionMarker, Kind::Interaction},
      {MsiTest::kFatalErrorMarker, Kind::FatalError},
      // Marker 3 without its final blank is 51 units long, like markers 5 and 6.
      {MsiTest::kFilesInUseMarker.substr(0, 51), Kind::NotForInstaller},
      // The GUID of marker 1 with another label: only its GUID matches marker 2's length.
      {L"{09FC4C04-FD7F-4f4c-967A-62597EBA9218} Common::Error (Hex) = 00", Kind::NotForInstaller},
      {L"{09fc4c04-fd7f-4f4c-967a-62597eba9218} Common::Error (Base64) = QUJD", Kind::NotForInstaller},
      {L"{046DFE71-CFD3-42ae-8747-FC244DDF8B50}", Kind::NotForInstaller},
      {L" " + MsiTest::kMessageMarker, Kind::NotForInstaller},
      {L"Action 12:00:00: InstallFiles.", Kind::NotForInstaller},
      {L"{", Kind::NotForInstaller},
      {L"", Kind::NotForInstaller},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetCustomActionMessageKind(c.text), c.kind) << Common::WideToUtf8String(c.text);
  }
  // Both are 38 units of GUID plus 13 of label, 51 in all. Length therefore cannot tell these two
  // kinds apart, and the characters have to be compared.
  EXPECT_EQ(MsiTest::kFatalErrorMarker.size(), MsiTest::kInteractionMarker.size());
}

// Kinds that carry base64 give an empty text instead of the raw payload. An empty result therefore
// has two meanings, a plain message without text or a kind without plain text, and the kind has to
// be looked at to tell them apart.
TEST_F(CustomActionMessagesTest, TextAfterMarkerOnlyForPlainTextKinds) {
  struct Case {
    std::wstring text;
    Kind kind;
    std::wstring expected;
  };
  const Case cases[] = {
      {MsiTest::kMessageMarker + L"Disk is full", Kind::Message, L"Disk is full"},
      {MsiTest::kMessageMarker, Kind::Message, L""},
      {MsiTest::kFilesInUseMarker + L"app.exe", Kind::FilesInUse, L"app.exe"},
      {MsiTest::kRequireServicesMarker + L"svc1\nsvc2", Kind::RequireServices, L"svc1\nsvc2"},
      {MsiTest::kErrorMarker + L"QUJD", Kind::CommonError, L""},
      {MsiTest::kInteractionMarker + L"QUJD", Kind::Interaction, L""},
      {L"plain", Kind::NotForInstaller, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageTextAfterMarker(c.text, c.kind), c.expected) << Common::WideToUtf8String(c.text);
  }
}

TEST_F(CustomActionMessagesTest, Base64PayloadIsStrictStandardBase64) {
  struct Case {
    std::wstring text;
    std::vector<std::uint8_t> bytes;  // empty: decoding fails (or nothing to decode)
  };
  // "AQID" stands for the six-bit values 0, 16, 8 and 3, which join to the bytes 1, 2, 3. Blanks,
  // tabs and line breaks are skipped, even between padding characters. "AQIDB" fails because its
  // last group has one character, six bits, too few for a byte. The case with the embedded null
  // passes its length of 4, as the string would otherwise end after "AQ".
  const Case cases[] = {
      {L"AQID", {1, 2, 3}},
      {L"A Q\r\nI\tD", {1, 2, 3}},
      {L"AQIDBA==", {1, 2, 3, 4}},
      {L"AQIDBA\n=\t=\r\n", {1, 2, 3, 4}},
      {L"AQIDBAU=", {1, 2, 3, 4, 5}},
      {L"+/+/", {0xFB, 0xFF, 0xBF}},
      {L"", {}},
      // A last group of two needs two '=', of three one '='.
      {L"AQIDBA", {}},
      {L"AQIDBA=", {}},
      {L"AQIDBAU", {}},
      {L"AQIDBAU==", {}},
      {L"AQIDB", {}},
      // '=' after a complete group, text after the padding.
      {L"AQID=", {}},
      {L"AQ==AQ==", {}},
      {L"AQ==x", {}},
      // Characters outside the alphabet or above 127.
      {L"AQ-D", {}},
      {L"AQI\u00C9", {}},
      {L"AQI\u0141", {}},
      {std::wstring(L"AQ\0D", 4), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeBase64Payload(c.text), c.bytes) << Common::WideToUtf8String(c.text);
  }
}

// The same error is read in two ways: from the bare XML bytes, and from a full message with both
// base64 layers.
TEST_F(CustomActionMessagesTest, ErrorPacketsYieldTheSerialisedError) {
  Common::Error original(COMMON_ERROR_LOCATION, 0x624E25, L"Cancelled by the custom action.");
  const Common::Error read = ReadErrorPacket(Bytes(MsiTest::ErrorPacket(original)));
  EXPECT_EQ(read.GetCode(), 0x624E25u);
  EXPECT_EQ(read.GetText(), L"Cancelled by the custom action.");

  // The two markers differ in length, 64 and 51 units, so the caller has to say where the payload
  // starts.
  for (const std::wstring& marker : {MsiTest::kErrorMarker, MsiTest::kFatalErrorMarker}) {
    const Common::Error decoded = DecodeErrorMessage(MsiTest::ErrorMessage(marker, original), marker.size());
    EXPECT_EQ(decoded.GetCode(), 0x624E25u);
    EXPECT_EQ(decoded.GetText(), L"Cancelled by the custom action.");
  }
}

TEST_F(CustomActionMessagesTest, StringVectorsStopAtTheFirstChildThatIsNoItem) {
  EXPECT_EQ(ReadStringListPacket(Bytes(MsiTest::StringListPacket({"a", "b", "c"}))),
            (std::vector<std::wstring>{L"a", L"b", L"c"}));
  // A vector without items is a valid packet and gives an empty list, not an error.
  EXPECT_TRUE(ReadStringListPacket(Bytes(MsiTest::StringListPacket({}))).empty());
  // Reading ends at the "other" element instead of skipping it, so "c" behind it is lost although
  // it is a proper item.
  const std::string mixed =
      "<P><SerializedObject><vector><item>a</item><item>b</item><other>x</other><item>c</item></vector>"
      "</SerializedObject></P>";
  EXPECT_EQ(ReadStringListPacket(Bytes(mixed)), (std::vector<std::wstring>{L"a", L"b"}));
}

TEST_F(CustomActionMessagesTest, InteractionsUseTheFirstThreeItems) {
  // The third item is parsed as a number, "8" to 8, and the fourth is ignored. Empty strings are
  // accepted for the first two.
  const InteractionRequest request = DecodeInteractionMessage(MsiTest::InteractionMessage({"Title", "Body", "8", "x"}));
  EXPECT_EQ(request.first, L"Title");
  EXPECT_EQ(request.second, L"Body");
  EXPECT_EQ(request.kind, 8u);
  EXPECT_EQ(DecodeInteractionMessage(MsiTest::InteractionMessage({"", "", "0"})).kind, 0u);
}

TEST_F(CustomActionMessagesTest, MalformedPacketsRaiseTheDeserializersErrors) {
  struct Case {
    const char* name;
    // Returning void lets decoders with different result types share one table.
    std::function<void()> decode;
    std::uint32_t code;
  };
  // The code tells how far decoding came. An error payload that gives no bytes, be it empty or not
  // base64, ends with the no-data code, and so does bad base64 inside a proper packet. XML that
  // lacks the expected element, or a list with fewer than the three items an interaction needs,
  // counts as inconsistent metadata.
  const Case cases[] = {
      {"error payload not base64",
       [] { DecodeErrorMessage(MsiTest::kErrorMarker + L"not base64!", kCommonErrorMarkerLength); },
       Serialization::kNoDataCode},
      {"error payload empty", [] { DecodeErrorMessage(MsiTest::kErrorMarker, kCommonErrorMarkerLength); },
       Serialization::kNoDataCode},
      {"error element not base64",
       [] {
         DecodeErrorMessage(MsiTest::kFatalErrorMarker + Widen(MsiTest::Base64Of(
                                                             "<P><SerializedObject>!!</SerializedObject></P>")),
                            kFatalErrorMarkerLength);
       },
       Serialization::kNoDataCode},
      {"no SerializedObject",
       [] {
         DecodeErrorMessage(MsiTest::kErrorMarker + Widen(MsiTest::Base64Of("<P><Other>AA==</Other></P>")),
                            kCommonErrorMarkerLength);
       },
       Serialization::kInconsistentMetadataCode},
      {"interaction without vector",
       [] {
         DecodeInteractionMessage(MsiTest::kInteractionMarker +
                                  Widen(MsiTest::Base64Of("<P><SerializedObject>x</SerializedObject></P>")));
       },
       Serialization::kInconsistentMetadataCode},
      {"interaction of two items", [] { DecodeInteractionMessage(MsiTest::InteractionMessage({"a", "b"})); },
       Serialization::kInconsistentMetadataCode},
      // Entering the packet's element of an empty packet finds no meta info.
      {"interaction not base64", [] { DecodeInteractionMessage(MsiTest::kInteractionMarker + L"%%"); },
       Serialization::kMetaInfoNotFoundCode},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf(c.decode).GetCode(), c.code) << c.name;
  }
}

}  // namespace
}  // namespace qmsi
