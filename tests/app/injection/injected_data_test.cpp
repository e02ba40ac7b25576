#include "app/injection/injected_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/injection/injection_base64.h"
#include "support/logging_test_support.h"

namespace {

using Values = std::map<std::string, std::string>;

std::string Segment(const std::string& entry) { return Injection::EncodeInjectedText({entry}); }

Values Parse(const std::string& text) {
  const Injection::InjectedData data(text);
  return Values(data.Values().begin(), data.Values().end());
}

TEST(InjectedData, ParsesSegmentsByTheBlockRules) {
  const std::string address = "https://cloud.example.com";
  const struct {
    const char* what;
    std::string text;
    Values values;
  } cases[] = {
      {"empty text", "", {}},
      {"a bare address alone", Segment(address), {{"registration_address", address}}},
      {"a bare address after an entry is dropped", Segment("a=1") + "~" + Segment(address), {{"a", "1"}}},
      {"only the first bare value counts", Segment(address) + "~" + Segment("other"),
       {{"registration_address", address}}},
      {"the first value of a key wins", Segment("a=1") + "~" + Segment("a=2"), {{"a", "1"}}},
      {"split at the first '='", Segment("a=b=c") + "~" + Segment("=empty key"), {{"a", "b=c"}, {"", "empty key"}}},
      {"an empty value", Segment("a="), {{"a", ""}}},
      {"empty segments are skipped", "~~" + Segment("a=1") + "~", {{"a", "1"}}},
      {"a segment with '+' is ignored", "YT0r+w~" + Segment("b=2"), {{"b", "2"}}},
      {"a segment with '/' is ignored", "YT0v/w~" + Segment("b=2"), {{"b", "2"}}},
      {"two characters and '==' are ignored", "YQ==~" + Segment("b=2"), {{"b", "2"}}},
      {"an ignored bare value leaves the address free", "Y~" + Segment(address),
       {{"registration_address", address}}},
      {"blanks inside a segment", "YT0x\r\n~" + Segment("b=2"), {{"a", "1"}, {"b", "2"}}},
      {"an explicit key counts as the address", Segment("registration_address=https://x.example") + "~" +
                                                    Segment("registration_address=https://y.example"),
       {{"registration_address", "https://x.example"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.text), c.values) << c.what;
  }
}

TEST(InjectedData, GetValueAnswersEmptyForAMissingKey) {
  const Injection::InjectedData data(Segment("a=1"));
  EXPECT_EQ(data.GetValue("a"), "1");
  EXPECT_EQ(data.GetValue("A"), "");
  EXPECT_EQ(data.GetValue("b"), "");
}

class RegistrationAddressTest : public LoggingTest::ManagerTest {};

TEST_F(RegistrationAddressTest, OnlyAnHttpsUrlWithAHostIsUsedAndAnIgnoredOneIsLogged) {
  const struct {
    const char* address;
    bool used;
  } cases[] = {
      {"https://cloud.example.com", true},
      {"https://cloud.example.com/", true},
      {"HTTPS://Cloud.Example.com:8443/path?x=1#f", true},
      {"https://10.0.0.1", true},
      {"https://[::1]:443/", true},
      {"http://cloud.example.com", false},
      {"cloud.example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:443", false},
      {"https://user:secret@cloud.example.com", false},
      {"https://cloud.example.com:0", false},
      {"https://cloud.example.com:65536", false},
      {"https://cloud.example.com:44x", false},
      {"https://cloud example.com", false},
      {"https://cloud.example.com/\r\nforged line", false},
      {"https://-bad.example", false},
      {"https://[::1", false},
      {"ftp://cloud.example.com", false},
  };
  for (const auto& c : cases) {
    LoggingTest::RecordingTracer tracer;
    LoggingTest::ChannelGuard channel("debugger");
    ASSERT_EQ(0, TuneCustom("debugger", tracer));
    const Injection::InjectedData data(Segment(std::string("registration_address=") + c.address));
    EXPECT_EQ(data.GetRegistrationAddress(), c.used ? c.address : "") << c.address;
    const std::vector<std::string> logged = tracer.Texts();
    if (c.used) {
      EXPECT_TRUE(logged.empty()) << c.address;
    } else {
      ASSERT_EQ(logged.size(), 1u) << c.address;
      EXPECT_EQ(logged[0].find(c.address), std::string::npos) << "the outside value is not logged";
      EXPECT_NE(logged[0].find("not an https URL with a host"), std::string::npos) << logged[0];
    }
  }
}

TEST_F(RegistrationAddressTest, NoAddressIsNotLogged) {
  LoggingTest::RecordingTracer tracer;
  LoggingTest::ChannelGuard channel("debugger");
  ASSERT_EQ(0, TuneCustom("debugger", tracer));
  EXPECT_EQ(Injection::InjectedData(Segment("a=1")).GetRegistrationAddress(), "");
  EXPECT_TRUE(tracer.Texts().empty());
}

}  // namespace
