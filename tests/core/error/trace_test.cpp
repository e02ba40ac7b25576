/*
 * Checks how trace entries reach their receivers. An entry must pass the level threshold and the
 * suppression switch; it then goes to the callback for its kind and after that to the listener.
 * The recording receivers append lines to one shared vector, so a single comparison shows who was
 * called, in what order and with what. Receivers and filters are process-wide, so the fixture
 * installs and resets them around its tests. TraceValue is checked apart, for its ownership of
 * text.
 */
#include "core/error/trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/error/error.h"

using namespace Common;

namespace {

std::vector<std::string> received;

// A character outside ASCII becomes one question mark, so the number of wide characters still
// shows in the result.
std::string Narrow(std::wstring_view text) {
  std::string out;
  for (wchar_t c : text)
    out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

void OnEvent(int level, std::uint32_t code, std::uint32_t value, std::wstring_view text) {
  received.push_back("callback event " + std::to_string(level) + " " + std::to_string(code) + " " +
                     std::to_string(value) + " " + Narrow(text));
}

void OnEventWithData(int level, std::uint32_t, std::uint32_t, std::wstring_view text,
                     const TraceNamedValue* data, std::uint32_t count) {
  std::string line = "callback data " + std::to_string(level) + " " + Narrow(text);
  for (std::uint32_t i = 0; i < count; ++i)
    line += std::string(" ") + data[i].name + "=" + data[i].value.GetText();
  received.push_back(line);
}

void OnError(int level, const Error& error) {
  received.push_back("callback error " + std::to_string(level) + " " + std::to_string(error.GetCode()));
}

void Throws(int, std::uint32_t, std::uint32_t, std::wstring_view) {
  throw std::runtime_error("receiver failure");
}

class Listener : public TraceListener {
 public:
  void OnEvent(int level, std::uint32_t, std::uint32_t, std::wstring_view text) override {
    received.push_back("listener event " + std::to_string(level) + " " + Narrow(text));
  }
  void OnEventWithData(int level, std::uint32_t, std::uint32_t, std::wstring_view,
                       const TraceNamedValue*, std::uint32_t count) override {
    received.push_back("listener data " + std::to_string(level) + " " + std::to_string(count));
  }
  void OnError(int level, const Error& error) override {
    received.push_back("listener error " + std::to_string(level) + " " + std::to_string(error.GetCode()));
  }
};

// Each test installs its receivers and leaves the process's defaults behind.
class Trace : public testing::Test {
 protected:
  void SetUp() override {
    received.clear();
    SetTraceEventCallback(&OnEvent);
    SetTraceEventWithDataCallback(&OnEventWithData);
    SetTraceErrorCallback(&OnError);
    SetTraceListener(&listener_);
  }
  // The listener is a member of the fixture and dies with it, so it must be unregistered here, or
  // a later trace would call a destroyed object.
  void TearDown() override {
    SetTraceEventCallback(nullptr);
    SetTraceEventWithDataCallback(nullptr);
    SetTraceErrorCallback(nullptr);
    SetTraceListener(nullptr);
    SetTraceThreshold(TRACE_LEVEL_INFORMATION);
    SetTraceSuppressed(false);
  }
  Listener listener_;
};

}  // namespace

TEST_F(Trace, LevelThresholdAndSuppressionFilterEveryEntry) {
  // 0x123 is 291 in decimal, the form in which the receivers print the code.
  const Error error = Error::FromCode(COMMON_ERROR_LOCATION, 0x123);
  const TraceNamedValue values[] = {{"tag", TraceValue("0x1f")}, {"file", TraceValue("a.cpp:3")}};
  struct Case {
    int threshold;
    bool suppressed;
    int level;
    bool delivered;
  };
  // An entry passes when its level is at least the threshold: 2 passes at threshold 2, 3 is
  // dropped at threshold 4. Suppression wins over the level, so even 5 is dropped.
  const Case cases[] = {
      {2, false, 1, false},  // the default threshold drops debug traces
      {2, false, 2, true},  {2, false, 5, true}, {1, false, 1, true},
      {4, false, 3, false}, {2, true, 5, false},
  };
  for (const Case& c : cases) {
    SetTraceThreshold(c.threshold);
    SetTraceSuppressed(c.suppressed);
    received.clear();
    TraceEvent(c.level, 7, 9, L"text");
    TraceEventWithData(c.level, 0x53, 0, L"op", values, 2);
    TraceError(c.level, error);
    const std::string level = std::to_string(c.level);
    if (c.delivered) {
      EXPECT_THAT(received, testing::ElementsAre(
                                "callback event " + level + " 7 9 text", "listener event " + level + " text",
                                "callback data " + level + " op tag=0x1f file=a.cpp:3",
                                "listener data " + level + " 2", "callback error " + level + " 291",
                                "listener error " + level + " 291"))
          << c.threshold << " " << c.level;
    } else {
      EXPECT_THAT(received, testing::IsEmpty()) << c.threshold << " " << c.level;
    }
  }
  SetTraceThreshold(TRACE_LEVEL_ERROR);
  EXPECT_EQ(TRACE_LEVEL_ERROR, GetTraceThreshold());
}

TEST_F(Trace, NarrowEventsAreWidenedByteByByte) {
  // Each byte of the UTF-8 pair becomes a wide character of its own, hence two question marks in
  // the expected text and not one.
  TraceEventA(2, 0, 0, "caf\xC3\xA9");
  // A null text is traced as an empty one.
  TraceEventA(2, 0, 0, nullptr);
  // Two entries give a callback line and a listener line each, so the callback lines are at 0 and
  // 2.
  ASSERT_EQ(4u, received.size());
  EXPECT_EQ("callback event 2 0 0 caf??", received[0]);
  EXPECT_EQ("callback event 2 0 0 ", received[2]);

  std::wstring seen;
  // The callback is a plain function pointer, so the lambda cannot capture seen and reaches it
  // through a static pointer.
  static std::wstring* target = nullptr;
  target = &seen;
  SetTraceEventCallback([](int, std::uint32_t, std::uint32_t, std::wstring_view text) { *target = text; });
  TraceEventA(2, 0, 0, "\xC3\xA9");
  // The bytes must be zero-extended: where wchar_t is signed, sign extension would turn 0xC3 into
  // a negative value.
  EXPECT_EQ((std::wstring{wchar_t{0xC3}, wchar_t{0xA9}}), seen);
}

TEST_F(Trace, AThrowingReceiverNeitherEscapesNorSilencesTheListener) {
  SetTraceEventCallback(&Throws);
  // The exception is caught around the callback alone, so the listener, which comes after it,
  // still gets the entry.
  EXPECT_NO_THROW(TraceEvent(3, 0, 0, L"still traced"));
  EXPECT_THAT(received, testing::ElementsAre("listener event 3 still traced"));
}

TEST_F(Trace, SettersReturnThePreviousReceivers) {
  EXPECT_EQ(&OnEvent, SetTraceEventCallback(nullptr));
  EXPECT_EQ(&listener_, SetTraceListener(nullptr));
  EXPECT_EQ(nullptr, SetTraceListener(nullptr));
  TraceEvent(5, 0, 0, L"nobody listens");
  EXPECT_THAT(received, testing::IsEmpty());
}

TEST(TraceValue, HoldsItsOwnCopyOfANarrowText) {
  char source[] = "original";
  TraceValue value(source);
  source[0] = 'X';
  EXPECT_EQ(TraceValue::NarrowText, value.GetKind());
  EXPECT_STREQ("original", value.GetText());

  TraceValue copy(value);
  value.Clear();
  EXPECT_EQ(TraceValue::Empty, value.GetKind());
  EXPECT_EQ(nullptr, value.GetText());
  EXPECT_STREQ("original", copy.GetText());

  value = copy;
  // Different addresses show that assignment made a second buffer; with a shared one, clearing
  // either value would affect the other.
  EXPECT_NE(copy.GetText(), value.GetText());
  EXPECT_STREQ("original", value.GetText());

  // A value made from a null pointer still has the narrow text kind, so a null GetText does not
  // identify an empty value; the kind has to be asked for.
  const TraceValue null(nullptr);
  EXPECT_EQ(TraceValue::NarrowText, null.GetKind());
  EXPECT_EQ(nullptr, null.GetText());
  EXPECT_EQ(TraceValue::Empty, TraceValue().GetKind());
}
