/*
 * Feeds small XML texts to the packet deserializer and checks the values, cursor moves, versions
 * and errors that come out. Most tests open a reader with Open and call Read with a MetaInfo that
 * names the child element and says whether the match is strict; the order of reads matters, since
 * the reader keeps a cursor among the children. ReadValue shortens this to one element and one
 * value for the conversion tests. Failures are caught with ErrorOf and compared by code, while
 * AssertionCapture picks up the assertion texts raised on the way. The last test covers equality
 * of MetaInfo itself.
 */
#include "msi/install/xml_packet_deserializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/error/assertion.h"
#include "core/error/assertion_config.h"
#include "msi/custom_action_packets.h"
#include "msi/msi_test_support.h"

namespace Serialization {
namespace {

using MsiTest::ErrorOf;

// Collects the failed safe assertions of a test instead of logging them.
class AssertionCapture {
 public:
  // The texts are cleared first because the list is static and outlives a test. The previous
  // configuration is saved before it is replaced, and the hook is set last, once assertions are
  // configured as events. A second capture created while one is active would empty the first one's
  // texts.
  AssertionCapture() : saved_(Common::ReadSafeAssertConfig()) {
    texts().clear();
    Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_EVENT, nullptr});
    savedHook_ = Common::SetAssertionEventHook(&Capture);
  }
  // Undoes the constructor in reverse order, so later tests see the hook and configuration that
  // were there before.
  ~AssertionCapture() {
    Common::SetAssertionEventHook(savedHook_);
    Common::SetSafeAssertConfigForTesting(saved_);
  }
  // The hook is a plain function without an object to reach, so the captured texts live in a
  // static shared by all instances.
  static std::vector<std::string>& texts() {
    static std::vector<std::string> captured;
    return captured;
  }
  static bool Contains(const std::string& part) {
    for (const std::string& text : texts()) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  static void Capture(int, std::uint32_t, std::uint32_t, const char* text) noexcept { texts().push_back(text); }

  Common::SafeAssertConfig saved_;
  Common::AssertionEventHook savedHook_ = nullptr;
};

// Several tests pass a temporary string and go on using the reader after it is gone, so they rely
// on the reader not needing these bytes once it has been created.
std::unique_ptr<Deserializer> Open(const std::string& xml, std::uint64_t version = 0) {
  return CreateXMLPacketDeserializer(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), version);
}


TEST(XMLPacketDeserializerTest, ReadsAnErrorFromSerializedObjectWhateverTheDocumentElement) {
  Common::Error original(COMMON_ERROR_LOCATION, 0x624E20, L"The cause is here.");
  // Adds a second error as the cause, to show that the chain survives the round trip and not just
  // the outermost error.
  original.AddWindowsError(5);
  for (const char* root : {"Packet", "anything"}) {
    const std::string xml = std::string("<") + root + "><SerializedObject>" + MsiTest::ErrorBase64(original) +
                            "</SerializedObject></" + root + ">";
    Common::Error read;
    Open(xml)->Read(MetaInfo("SerializedObject"), read);
    EXPECT_EQ(read.GetCode(), 0x624E20u);
    EXPECT_EQ(read.GetText(), L"The cause is here.");
    EXPECT_EQ(read.GetCause().GetCode(), Common::kSystemErrorCode);
  }
}

TEST(XMLPacketDeserializerTest, AnEmptyNameReadsTheCurrentElementsFirstText) {
  auto reader = Open("<R>42<child>7</child>99</R>");
  std::int32_t value = 0;
  // The current element is still the document element here. Its first text is 42; the 99 after the
  // child isn't joined to it.
  reader->Read(MetaInfo(), value);
  EXPECT_EQ(value, 42);
  reader->Read(MetaInfo("child"), value);
  EXPECT_EQ(value, 7);
}

TEST(XMLPacketDeserializerTest, StrictReadsTakeOnlyTheNextChildOthersSearch) {
  const std::string xml = "<R><item>a</item><other>b</other><item>c</item></R>";
  {
    auto reader = Open(xml);
    std::wstring value;
    reader->Read(MetaInfo("item", true), value);
    EXPECT_EQ(value, L"a");
    // The next child is "other", and a strict read doesn't look further, so it fails although
    // another "item" follows.
    const Common::Error error = ErrorOf([&] { reader->Read(MetaInfo("item", true), value); });
    EXPECT_EQ(error.GetCode(), kInconsistentMetadataCode);
    EXPECT_STREQ(error.GetLocation().function, "Serialization::XMLPacketDeserializer::Child");
    EXPECT_EQ(reader->GetNextTag().name, "item");  // the cursor moved past "other"
  }
  {
    auto reader = Open(xml);
    std::wstring value;
    reader->Read(MetaInfo("item"), value);
    reader->Read(MetaInfo("item"), value);
    EXPECT_EQ(value, L"a");  // found again by searching from the first child
    // The second read returned "a" from its search, but it had already stepped past "other". The
    // cursor therefore stands at the last "item", and this read takes "c" instead of finding "a"
    // once more.
    reader->Read(MetaInfo("item"), value);
    EXPECT_EQ(value, L"c");
  }
}

TEST(XMLPacketDeserializerTest, GetNextTagNamesTheNextChildWithoutMovingAndIsEmptyAtTheEnd) {
  auto reader = Open("<R><a>1</a><b>2</b></R>");
  EXPECT_EQ(reader->GetNextTag().name, "a");
  EXPECT_EQ(reader->GetNextTag().name, "a");
  int value = 0;
  reader->Read(MetaInfo("a"), value);
  EXPECT_EQ(reader->GetNextTag().name, "b");
  reader->Read(MetaInfo("b"), value);
  // At the end the result is an empty name that isn't strict, with no error raised, so a caller
  // can loop until the name is empty.
  const MetaInfo end = reader->GetNextTag();
  EXPECT_TRUE(end.name.empty());
  EXPECT_FALSE(end.strict);
}

TEST(XMLPacketDeserializerTest, VersionAttributesSetTheSubjectVersionWhileTheElementIsEntered) {
  // The 3 passed here is the version that holds outside elements with a version attribute of their
  // own.
  auto reader = Open(R"(<R><outer version="7"><zero version="0">1</zero><plain>2</plain></outer><last>3</last></R>)", 3);
  EXPECT_EQ(reader->GetSubjectVersion(), 3u);
  reader->StartReadMetaInfo(MetaInfo("outer"));
  EXPECT_EQ(reader->GetSubjectVersion(), 7u);
  reader->StartReadMetaInfo(MetaInfo("zero"));
  EXPECT_EQ(reader->GetSubjectVersion(), 7u);  // 0 keeps the enclosing version
  reader->FinishReadMetaInfo(MetaInfo("zero"));
  EXPECT_EQ(reader->GetSubjectVersion(), 7u);
  // Leaving "outer" restores 3 even though its child "plain" was never read.
  reader->FinishReadMetaInfo(MetaInfo("outer"));
  EXPECT_EQ(reader->GetSubjectVersion(), 3u);
  reader->StartReadMetaInfo(MetaInfo("last"));
  EXPECT_EQ(reader->GetSubjectVersion(), 3u);
}

TEST(XMLPacketDeserializerTest, APacketThatIsNotXmlFailsEveryRead) {
  // Must exist before Open, because the failed parse asserts while the reader is being created.
  AssertionCapture assertions;
  auto reader = Open("this is not xml <<<");
  EXPECT_TRUE(AssertionCapture::Contains("Cannot read xml document from string."));
  std::int32_t number = 0;
  std::wstring text;
  Common::Error error;
  std::vector<std::uint8_t> bytes;
  // One read for each of four target types, with and without a name; they must all fail in the
  // same way.
  const std::vector<std::function<void()>> reads = {
      [&] { reader->Read(MetaInfo("SerializedObject"), error); },
      [&] { reader->Read(MetaInfo(), number); },
      [&] { reader->Read(MetaInfo("x"), text); },
      [&] { reader->Read(MetaInfo("x"), bytes); },
  };
  for (const auto& read : reads) {
    const Common::Error raised = ErrorOf(read);
    EXPECT_EQ(raised.GetCode(), kNoDataCode);
    EXPECT_EQ(raised.GetText(), L"SERIALIZER_ERROR_NO_DATA");
    EXPECT_STREQ(raised.GetLocation().function, "Serialization::XMLPacketDeserializer::Read");
  }
  EXPECT_TRUE(reader->GetNextTag().name.empty());
  // The entry points differ on an unreadable packet: Read reports no data, StartReadMetaInfo a
  // missing element and GetSubjectVersion inconsistent metadata, while GetNextTag just returns an
  // empty name.
  EXPECT_EQ(ErrorOf([&] { reader->StartReadMetaInfo(MetaInfo("x")); }).GetCode(), kMetaInfoNotFoundCode);
  EXPECT_TRUE(AssertionCapture::Contains("XMLPacketDeserializer: No meta."));
  EXPECT_EQ(ErrorOf([&] { reader->GetSubjectVersion(); }).GetCode(), kInconsistentMetadataCode);
}

TEST(XMLPacketDeserializerTest, GuidsAreReadWithoutBracesOnly) {
  Common::Guid expected;
  ASSERT_TRUE(expected.Parse("6F3C5D8E-1A2B-4C3D-9E8F-0A1B2C3D4E5F"));
  auto reader = Open("<R><g>6F3C5D8E-1A2B-4C3D-9E8F-0A1B2C3D4E5F</g>"
                     "<b>{6F3C5D8E-1A2B-4C3D-9E8F-0A1B2C3D4E5F}</b></R>");
  Common::Guid read;
  reader->Read(MetaInfo("g"), read);
  EXPECT_EQ(read, expected);
  Common::Guid untouched;
  // A value other than zero lets the test tell a target left alone from one that was reset. The
  // braced text raises no error, so the unchanged value is the one sign that it wasn't accepted.
  untouched.Data1 = 0x1234;
  const Common::Guid before = untouched;
  reader->Read(MetaInfo("b"), untouched);
  EXPECT_EQ(untouched, before);
}

// Reads <v>text</v> as T.
template <typename T>
T ReadValue(const std::string& text, T initial = T()) {
  // The initial value shows whether a read stored something or left the target alone. The text
  // goes into the XML unescaped, so it may hold markup itself.
  T value = initial;
  Open("<R><v>" + text + "</v></R>")->Read(MetaInfo("v"), value);
  return value;
}

TEST(XMLPacketDeserializerTest, NumbersAreConvertedLikeTheCRuntimeAndTruncated) {
  // Values are cut to the low bits of the target: 70000 - 65536 = 4464.
  EXPECT_EQ(ReadValue<std::uint16_t>("70000"), 4464);
  // Leading blanks and a sign are accepted, and conversion stops at the first character that isn't
  // a digit.
  EXPECT_EQ(ReadValue<std::uint16_t>(" +12x"), 12);
  EXPECT_EQ(ReadValue<std::int16_t>("-70000"), -4464);
  // 2^32 has 32 zero low bits, so the result is 0 and not the largest 32-bit value.
  EXPECT_EQ(ReadValue<std::int32_t>("4294967296"), 0);
  EXPECT_EQ(ReadValue<std::int32_t>("-17"), -17);
  // At 64 bits there is nothing left to cut, and numbers out of range stop at the limit instead.
  EXPECT_EQ(ReadValue<std::int64_t>("99999999999999999999"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ReadValue<std::int64_t>("-99999999999999999999"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(ReadValue<std::int64_t>("abc"), 0);
  EXPECT_EQ(ReadValue<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(ReadValue<std::uint64_t>("99999999999999999999"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(ReadValue<std::uint32_t>("4294967297"), 1u);
  // 321 is 256 + 65, and the low byte 65 is 'A'.
  EXPECT_EQ(ReadValue<char>("321"), 'A');
  EXPECT_FALSE(ReadValue<bool>("0", true));
  EXPECT_TRUE(ReadValue<bool>("2"));
  EXPECT_DOUBLE_EQ(ReadValue<double>("2.5"), 2.5);
  // Text without a number leaves a double as it was, whereas an integer read from "abc" becomes 0.
  EXPECT_DOUBLE_EQ(ReadValue<double>("abc", 7.0), 7.0);
  EXPECT_EQ(Serialization::ParseUnsignedShort(L"70000"), 4464);
  EXPECT_EQ(Serialization::ParseUnsignedShort(L"-1"), 65535);
}

TEST(XMLPacketDeserializerTest, TextsAreReadWideOrAsLowBytes) {
  // The bytes C5 81 are UTF-8 for U+0141: 5 * 64 + 1 = 321 = 0x141.
  EXPECT_EQ(ReadValue<std::wstring>("spaced \xC5\x81"), L"spaced \u0141");
  EXPECT_EQ(ReadValue<std::string>("a\xC5\x81z"), "aAz");   // U+0141 keeps its low byte
  EXPECT_EQ(ReadValue<std::string>("a\xC4\x80z"), "a");     // U+0100 narrows to NUL
  EXPECT_EQ(ReadValue<std::wstring>("12<x/>34"), L"12");    // the first text segment only
}

TEST(XMLPacketDeserializerTest, ByteValuesAreStrictBase64) {
  EXPECT_EQ(ReadValue<std::vector<std::uint8_t>>("AQID"), (std::vector<std::uint8_t>{1, 2, 3}));
  // Empty text is valid and yields no bytes; the two old ones must be dropped, not kept.
  EXPECT_TRUE(ReadValue<std::vector<std::uint8_t>>("", {9, 9}).empty());
  // Blanks and line breaks between the digits are skipped, so this equals "AQID".
  const SharedBytes shared = ReadValue<SharedBytes>(" AQ\nID ");
  ASSERT_EQ(shared.size, 3u);
  EXPECT_EQ(std::memcmp(shared.data.get(), "\x01\x02\x03", 3), 0);
  const SharedBytes none = ReadValue<SharedBytes>("");
  EXPECT_EQ(none.data, nullptr);
  EXPECT_EQ(none.size, 0u);
  // A lone digit, a missing pad, a pad too many and a character outside the alphabet; none may be
  // decoded in part.
  for (const char* bad : {"A", "AQ=", "AQID=", "AQ\xC3\xA9="}) {
    std::vector<std::uint8_t> bytes;
    Common::Error error;
    auto reader = Open(std::string("<R><v>") + bad + "</v><w>" + bad + "</w><n>5</n></R>");
    EXPECT_EQ(ErrorOf([&] { reader->Read(MetaInfo("v"), bytes); }).GetCode(), kNoDataCode) << bad;
    EXPECT_EQ(ErrorOf([&] { reader->Read(MetaInfo("w"), error); }).GetCode(), kNoDataCode) << bad;
    // The element was left despite the failure.
    int number = 0;
    reader->Read(MetaInfo("n"), number);
    EXPECT_EQ(number, 5);
  }
}

TEST(XMLPacketDeserializerTest, MissingElementsAndMismatchedLeavesAreInconsistentMetadata) {
  AssertionCapture assertions;
  auto reader = Open("<R><a>1</a></R>");
  int value = 0;
  const Common::Error missing = ErrorOf([&] { reader->Read(MetaInfo("SerializedObject"), value); });
  EXPECT_EQ(missing.GetCode(), kInconsistentMetadataCode);
  EXPECT_NE(missing.GetText().find(L"metadata is inconsistent"), std::wstring::npos);

  auto entered = Open("<R><a><b>1</b></a></R>");
  entered->StartReadMetaInfo(MetaInfo("a"));
  // The name has to match the element that was entered, "a", and not one of its children.
  const Common::Error mismatch = ErrorOf([&] { entered->FinishReadMetaInfo(MetaInfo("b")); });
  EXPECT_EQ(mismatch.GetCode(), kInconsistentMetadataCode);
  EXPECT_STREQ(mismatch.GetLocation().function, "Serialization::XMLPacketDeserializer::FinishReadMetaInfo");
  EXPECT_TRUE(AssertionCapture::Contains("XMLPacketDeserializer: Inconsistent meta."));

  // Leaving the document element itself.
  auto root = Open("<R/>");
  // The name is right this time, but the document element was never entered and so can't be left.
  EXPECT_EQ(ErrorOf([&] { root->FinishReadMetaInfo(MetaInfo("R")); }).GetCode(), kInconsistentMetadataCode);
  EXPECT_TRUE(AssertionCapture::Contains("CurrentTag"));
}

TEST(MetaInfoTest, EqualityComparesNamesAndLists) {
  // Two separate lists with equal content show that the entries are compared, not the pointers to
  // them.
  const auto list = std::make_shared<const std::vector<MetaEntry>>(std::vector<MetaEntry>{{"a", "b", "c"}});
  const auto same = std::make_shared<const std::vector<MetaEntry>>(std::vector<MetaEntry>{{"a", "b", "c"}});
  const auto other = std::make_shared<const std::vector<MetaEntry>>(std::vector<MetaEntry>{{"a", "b", "x"}});
  MetaInfo plain("n");
  MetaInfo withList("n");
  withList.entries = list;
  MetaInfo withSame("n", true);
  withSame.entries = same;
  withSame.word1 = 5;
  MetaInfo withOther("n");
  withOther.entries = other;
  EXPECT_TRUE(plain == MetaInfo("n"));
  EXPECT_FALSE(plain == MetaInfo("m"));
  // A missing list differs from a present one even when the names agree.
  EXPECT_FALSE(plain == withList);
  EXPECT_TRUE(withList == withSame);  // strict and the words are not compared
  EXPECT_FALSE(withList == withOther);
}

}  // namespace
}  // namespace Serialization
