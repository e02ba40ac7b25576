/*
 * Checks what back ends have in common, then the null, custom and debugger ones. A back end is
 * first given a name and a config through SetConfig, and after that its properties, prefix and
 * output can be used. Properties are either registered, tied to a member, a constant or a
 * function, or free-form entries added by name. Prefix and name templates are expanded in two
 * stages, so part of the text may wait until a record arrives.
 */
#include "logging/backends/backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "logging/config/name_template.h"
#include "logging/record/program_info.h"
#include "logging/backends/simple_backends.h"
#include "support/logging_test_support.h"

namespace {

using namespace Logging;

// A back end with one property of each kind.
class PropertyBackend : public BaseBackend<NullConfig, 0> {
 public:
  void Write(LogRecord&) override {}
  void RegisterProperties() override {
    // Empties the list first, so registering again does not leave each name in it twice.
    ClearProperties();
    // Stored properties refer to the members themselves, so a successful write changes the member.
    // The second argument makes a property read-only, which is why writing "text" is refused
    // below.
    AddStoredProperty("number", false, number);
    AddStoredProperty("flag", false, flag);
    AddStoredProperty("text", true, text);
    AddConstantProperty("constant", 2);
    // The same function serves reading and writing; get is false for a write, which this one
    // refuses.
    AddComputedProperty("computed", PropertyType::DWord, [](PropertyValue& value, bool get) {
      if (!get) return LOGGING_RC_READ_ONLY;
      value.number = 9;
      return LOGGING_RC_NOERROR;
    });
  }
  const char* Prefix() const { return MessagePrefix(); }
  bool Literal() const { return IsPrefixLiteral(); }

  std::uint32_t number = 5;
  bool flag = true;
  std::string text = "t";
};

struct PropertyTest : ::testing::Test {
  // The tests do not call RegisterProperties themselves; they rely on the properties being there
  // once SetConfig has succeeded.
  void SetUp() override { ASSERT_EQ(0, backend.SetConfig("p", NullConfig())); }
  PropertyBackend backend;
};

TEST_F(PropertyTest, ReadsByKind) {
  struct Case {
    const char* name;
    std::int32_t result;
    const char* value;
  };
  const Case cases[] = {{"number", 0, "5"},    {"flag", 0, "1"},     {"text", 0, "t"},
                        {"constant", 0, "2"},  {"computed", 0, "9"}, {"missing", 8, ""}};
  for (const Case& c : cases) {
    // A new string for each case, so the empty text expected for "missing" is not left over from
    // the case before.
    std::string value;
    EXPECT_EQ(c.result, backend.GetProperty(c.name, value)) << c.name;
    EXPECT_EQ(c.value, value) << c.name;
  }
  std::string value;
  EXPECT_EQ(LOGGING_RC_INVALID_PARAM, backend.GetProperty(nullptr, value));
  std::uint32_t number = 0;
  // Reading by number does not convert: a text property gives a type mismatch.
  EXPECT_EQ(LOGGING_RC_PROPERTY_TYPE_MISMATCH, backend.GetDWordProperty("text", number));
}

TEST_F(PropertyTest, WritesByKind) {
  struct Case {
    const char* name;
    const char* value;
    std::int32_t result;
  };
  // The order matters for the free-form name "free": "x" is refused as not numeric, "0x10" creates
  // the entry and the null value removes it again. An empty value for "gone" fails because there
  // is no such entry.
  const Case cases[] = {
      {"number", "0x20", 0}, {"number", "abc", 9}, {"flag", "0", 0},     {"text", "x", 11},
      {"computed", "1", 11}, {"", "1", 2},         {"free", "x", 9},     {"free", "0x10", 0},
      {"gone", "", 8},       {"free", nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, backend.SetProperty(c.name, c.value)) << c.name;
  // Still 0x20: the refused "abc" that came later left the member alone.
  EXPECT_EQ(0x20u, backend.number);
  EXPECT_FALSE(backend.flag);
  EXPECT_EQ("t", backend.text);
  std::vector<std::string> names;
  backend.ListProperties(names, true);
  // Empty because the null value took away the one free-form entry.
  EXPECT_TRUE(names.empty());
  // A registered name wins over a free-form one; free-form values stay as written.
  ASSERT_EQ(0, backend.SetProperty("other", "0x10"));
  std::string value;
  EXPECT_EQ(0, backend.GetProperty("other", value));
  EXPECT_EQ("0x10", value);
  backend.ListProperties(names, false);
  // Registered names come in the order of registration, and the free-form "other" is not among
  // them.
  EXPECT_EQ((std::vector<std::string>{"number", "flag", "text", "constant", "computed"}), names);
}

TEST(BackendTest, LinksAreUnique) {
  NullBackend backend;
  EXPECT_EQ(0, backend.AddLink("a"));
  // Adding a link twice gives the same code as removing one that is not there.
  EXPECT_EQ(LOGGING_RC_CHANNEL_DOES_NOT_EXIST, backend.AddLink("a"));
  EXPECT_EQ(0, backend.AddLink("b"));
  EXPECT_EQ(0, backend.RemoveLink("a"));
  EXPECT_EQ(LOGGING_RC_CHANNEL_DOES_NOT_EXIST, backend.RemoveLink("a"));
  EXPECT_EQ(std::vector<std::string>{"b"}, backend.GetLinks());
}

TEST(BackendTest, PrefixPlaceholdersExpandOnceOrPerRecord) {
  const std::string pid = std::to_string(getpid());
  struct Case {
    const char* prefix;
    std::string prepared;
    bool literal;
  };
  // With process id 42 the second prefix becomes "42:42 " once, at configuration, and is literal
  // from then on. {target} has to wait for a record, so that prefix is not literal. {tid} is not
  // expanded and counts as plain text.
  const Case cases[] = {
      {"{pname}-{target}", GetProcessName() + "-{target}", false},
      {"{pid}:{pid} ", pid + ":" + pid + " ", true},
      {"{tid}", "{tid}", true},
      {"", "", true},
  };
  for (const Case& c : cases) {
    PropertyBackend backend;
    NullConfig config;
    config.msgprefix = c.prefix;
    ASSERT_EQ(0, backend.SetConfig("p", config));
    // An empty prefix may be reported as a null pointer, so both are compared as empty text.
    EXPECT_EQ(c.prepared, backend.Prefix() ? backend.Prefix() : "") << c.prefix;
    EXPECT_EQ(c.literal, backend.Literal()) << c.prefix;
  }
}

TEST(BackendTest, NameTemplate) {
  std::uint32_t disabled = 0;
  // Just the placeholder in the mask is replaced. {date} is known but not allowed here, so it
  // stays and its bit is set in disabled; {x} is unknown and stays without being reported.
  EXPECT_EQ("a-{date}-t-{x}", ExpandNameTemplate("a-{date}-{target}-{x}", PLACEHOLDER_TARGET, "t", &disabled));
  EXPECT_EQ(PLACEHOLDER_DATE, disabled);
  // A null target is written as "0".
  EXPECT_EQ("0", ExpandNameTemplate("{target}", PLACEHOLDER_ALL, nullptr));
  const std::string date = ExpandNameTemplate("{date}", PLACEHOLDER_ALL, nullptr);
  EXPECT_EQ(19u, date.size()) << date;
  EXPECT_EQ('-', date[4]);
}

TEST(BackendTest, NullBackendClearsItsFlagsForGood) {
  NullBackend backend;
  ASSERT_EQ(0, backend.SetConfig("n", NullConfig()));
  EXPECT_EQ(0u, backend.GetConfig().flags);
}

TEST(BackendTest, CustomBackendNeedsATracerAndPassesEachKind) {
  // The tracer outlives the back end that refers to it.
  LoggingTest::RecordingTracer tracer;
  CustomBackend backend;
  // Without a tracer the config is refused; the same back end accepts a complete one afterwards.
  EXPECT_EQ(LOGGING_RC_INVALID_PARAM, backend.SetConfig("c", CustomConfig()));
  CustomConfig config;
  config.TracerIf = TracerRef(tracer.tracer());
  config.flags = OF_SIGNATURE | OF_NATIVE_EOL;
  ASSERT_EQ(0, backend.SetConfig("c", config));
  // The part of the channel name after the # is not passed on: the tracer gets "c".
  LogRecord text("c#sub", WARNING, "plain", 5);
  backend.Write(text);
  LogRecord event("c", WARNING, 1, 2, L"event");
  backend.Write(event);
  LogRecord byId("c", WARNING, std::uint64_t{5});
  backend.Write(byId);
  const auto calls = tracer.Calls();
  ASSERT_EQ(3u, calls.size());
  // The text has the signature but no line end, although the config asks for a native one.
  EXPECT_EQ("W00000000: plain", calls[0].text);
  EXPECT_EQ("c", calls[0].channel);
  // The event text arrives without the signature that the text record got.
  EXPECT_EQ("event", calls[1].text);
  EXPECT_EQ("id", calls[2].entry);
}

TEST(BackendTest, DebuggerBackendWritesEachPart) {
  // Capturing has to begin before the record is written.
  LoggingTest::DebugOutputCapture capture;
  DebuggerBackend backend;
  DebuggerConfig config;
  config.flags = OF_PID | OF_SIGNATURE;
  ASSERT_EQ(0, backend.SetConfig("d", config));
  LogRecord record("d", ERROR_TRACE, "broken", 6);
  backend.Write(record);
  // The process id comes first, then the signature and the text. The line ends in a plain \n
  // because the native line end was not asked for.
  EXPECT_EQ("(" + std::to_string(getpid()) + ") E00000000: broken\n", capture.Text());
}

}  // namespace
