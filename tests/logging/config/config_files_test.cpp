/*
 * Runs configuration files through the process-wide manager and checks the channels that result. A
 * test puts a file into a temporary folder, registers a request and then logs a record, since the
 * request is carried out on the delivery of a record and not when it is made. Results are read
 * back as typed configs, while refused values are looked for among the manager's own traces, which
 * SetUp sends to a recording tracer. Tracers therefore have to be in place before the request
 * runs.
 */
#include "logging/config/config_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "logging/config/config_classes.h"
#include "support/build_paths.h"
#include "support/logging_test_support.h"
#include "support/scoped_environment.h"

namespace {

using namespace LoggingTest;

const std::string kFixtures = TestSupport::SourceDir() + "/tests/logging/config/fixtures/";

class ConfigFilesTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    Manager().SetHomeDirectory(dir.Path());
    TraceSelfInto(traces);
  }
  // The fixture copied into the test's folder, "@LOG@" replaced.
  void Copy(const std::string& name) {
    std::string text = ReadFile(kFixtures + name);
    // A fixture without the placeholder is copied unchanged. The first occurrence is replaced, and
    // 5 is the length of "@LOG@".
    const std::size_t at = text.find("@LOG@");
    if (at != std::string::npos) text.replace(at, 5, dir.Path("app.log"));
    WriteFile(dir.Path(name), text);
  }
  template <typename Config>
  Config Read(const char* channel) {
    std::unique_ptr<Logging::ChannelConfig> config;
    EXPECT_EQ(Manager().GetChannelConfig(channel, config), Logging::LOGGING_RC_NOERROR) << channel;
    // EXPECT does not stop a function that returns a value, so a missing channel yields a default
    // config and the caller's checks go on without a null pointer.
    if (!config) return Config();
    EXPECT_EQ(config->GetType(), Config().GetType()) << channel;
    // The cast to a reference throws std::bad_cast on a wrong type. The object is returned by
    // value because the owning pointer ends with this function.
    return dynamic_cast<Config&>(*config);
  }
  // Compares whole trace texts, so an expected message must be given complete, including any path
  // in it.
  bool Traced(const std::string& text) {
    const std::vector<std::string> texts = traces.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Delivering one record runs the pending request.
  void Request(int mode, const std::string& fileName = "") {
    Manager().RequestConfiguration(dir.Path(), fileName, mode);
    const std::string text = "first record";
    Logging::LogText("debugger", Logging::INFORMATION, text.data(), static_cast<std::uint32_t>(text.size()));
  }

  TempFolder dir;
  RecordingTracer traces;
};

TEST_F(ConfigFilesTest, CompleteFileConfiguresTheApplicationChannel) {
  Copy("complete.config");
  Request(Logging::CONFIG_NAMED_FILE, "complete.config");
  const auto file = Read<Logging::FileConfig>("file");
  EXPECT_EQ(file.file, dir.Path("app.log"));
  // 10485760 is 10 * 1024 * 1024.
  EXPECT_EQ(file.maxSize, 10485760u);
  EXPECT_EQ(file.flags, Logging::OF_TIMESTAMP | Logging::OF_TZD);
  EXPECT_EQ(file.level, Logging::DEBUG_TRACE);
  EXPECT_EQ(Manager().GetDefaultChannel(), "file");
  EXPECT_TRUE(Traced("Processing " + dir.Path("complete.config")));
  EXPECT_TRUE(PathExists(dir.Path("app.log")));
}

TEST_F(ConfigFilesTest, ChannelAttributesAndTheirDefaults) {
  Copy("channels.config");
  Request(Logging::CONFIG_NAMED_FILE, "channels.config");
  EXPECT_FALSE(Manager().ChannelExists("capital", false));
  EXPECT_FALSE(Manager().ChannelExists("nested", false));
  struct DailyCase {
    const char* channel;
    bool oneday;
    std::uint32_t maxSize;
  };
  // A channel that rotates daily gets 0xFFFFFFFF as its size, while one whose daily setting is not
  // taken as true keeps the default of 0x100000.
  const DailyCase daily[] = {
      {"daily-true", true, 0xFFFFFFFF}, {"daily-one", true, 0xFFFFFFFF}, {"daily-yes", false, 0x100000}};
  for (const DailyCase& c : daily) {
    const auto config = Read<Logging::FileConfig>(c.channel);
    EXPECT_EQ(config.oneday, c.oneday) << c.channel;
    EXPECT_EQ(config.maxSize, c.maxSize) << c.channel;
    EXPECT_TRUE(config.append);
    EXPECT_EQ(config.flags, Logging::kDefaultFlags);
  }
  const auto shared = Read<Logging::SharedFileConfig>("hex");
  // Numbers in hexadecimal: 0x400 is 1024 and 0x250 is 592.
  EXPECT_EQ(shared.maxSize, 0x400u);
  EXPECT_EQ(shared.timeout, 0x250u);
  EXPECT_EQ(shared.flags, Logging::kDefaultFlags | Logging::OF_PID | Logging::OF_PNAME);

  // An unknown flag word is traced and skipped; the channel is created all the same.
  EXPECT_TRUE(Manager().ChannelExists("flagged", false));
  EXPECT_TRUE(Traced("GetFlags: invalid flag value: bogus"));
  const auto quiet = Read<Logging::ConsoleConfig>("quiet");
  EXPECT_FALSE(quiet.enabled);
  EXPECT_EQ(quiet.level, Logging::WARNING);
  EXPECT_EQ(quiet.msgprefix, "[q]");
  // Switching one flag off starts from the console type's own defaults, so the other bits of
  // 0x1008F4 stay set.
  EXPECT_EQ(quiet.flags, 0x1008F4u & ~Logging::OF_HIGHLIGHT);

  const auto folder = Read<Logging::FileFolderConfig>("folder");
  EXPECT_EQ(folder.folder, "f");
  EXPECT_EQ(folder.prefix, "p");
  EXPECT_EQ(folder.maxFiles, 7u);
  EXPECT_EQ(folder.maxAge, 24u);
  EXPECT_EQ(folder.scanPeriod, 60000u);
  // No size limit is left on the folder channel, the same value that the daily file channels end
  // up with.
  EXPECT_EQ(folder.maxSize, 0xFFFFFFFFu);

  const auto scope = Read<Logging::LogScopeConfig>("scope");
  EXPECT_EQ(scope.prefix, "s");
  EXPECT_EQ(scope.maxFiles, 4u);
  EXPECT_EQ(scope.compress, 2u);
  EXPECT_TRUE(scope.oneday);
  EXPECT_EQ(scope.maxSize, 0xFFFFFFFFu);
  EXPECT_EQ(scope.folder, "");  // not an attribute of the type
  EXPECT_EQ(scope.extension, "log");
}

TEST_F(ConfigFilesTest, FlagsAttributeThenSingleFlags) {
  // A file channel keeps the flags it is given.
  WriteFile(dir.Path("flags.config"),
            "<config><logging><channel id=\"f\" type=\"file\" file=\"f.log\" "
            "flags=\"OF_TIMESTAMP OF_TID bogus\" tid=\"false\" stderr=\"false\" eol=\"1\"/></logging></config>");
  Request(Logging::CONFIG_NAMED_FILE, "flags.config");
  // The flags list is applied first and the single attributes then change it: tid="false" takes
  // OF_TID out again, stderr="false" adds OF_NOSTDERR, and eol="1" adds OF_NATIVE_EOL. The word
  // "bogus" contributes no bit.
  EXPECT_EQ(Read<Logging::FileConfig>("f").flags,
            Logging::OF_TIMESTAMP | Logging::OF_NOSTDERR | Logging::OF_NATIVE_EOL);
  EXPECT_TRUE(Traced("GetFlags: invalid flag value: bogus"));
}

TEST_F(ConfigFilesTest, StatementsAndProperties) {
  Copy("statements.config");
  Request(Logging::CONFIG_NAMED_FILE, "statements.config");
  // The refused level name leaves the channel with the valid level it has from elsewhere in the
  // file.
  EXPECT_EQ(Read<Logging::NullConfig>("b").level, Logging::ERROR_TRACE);
  EXPECT_TRUE(Traced("GetEventLevel: invalid event level value: blocked"));
  EXPECT_EQ(Manager().GetRedirect("a"), "b");
  EXPECT_EQ(Manager().GetRedirect("b"), "");  // no "to": ignored
  // Links are stored with the channel that passes records on, so this says that records for "b"
  // also reach "c".
  EXPECT_EQ(Manager().GetLinks("b"), std::vector<std::string>{"c"});
  EXPECT_EQ(Manager().GetDefaultChannel(), "b");
  std::string value;
  // Free-form properties hold numbers: the text is refused and traced.
  EXPECT_NE(Manager().GetProperty("c", "depth", value), Logging::LOGGING_RC_NOERROR);
  EXPECT_TRUE(Traced("PropReader: invalid dword property: not a number"));
  EXPECT_TRUE(Traced("PropReader: unsupported property type: rgb"));
  // An unsupported type name is traced but does not cost the property its value, unlike the text
  // given for "depth".
  EXPECT_EQ(Manager().GetProperty("c", "color", value), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(value, "5");
  EXPECT_EQ(Manager().GetProperty("c", "plain", value), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(value, "12");
}

TEST_F(ConfigFilesTest, ModesChooseTheFiles) {
  struct Case {
    int mode;
    bool byProgram;
    bool byOther;
    bool broken;
  };
  const Case cases[] = {
      {Logging::CONFIG_PROGRAM_FILE, true, false, false},
      {2, true, true, true},
  };
  // One tracer per case keeps the trace counts of the rounds apart. The array lives outside the
  // loop because the trace channel still refers to a round's tracer after that round's body has
  // ended.
  RecordingTracer tracers[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    RecordingTracer& caseTraces = tracers[i];
    TraceSelfInto(caseTraces);
    // Channels made in the previous round would satisfy the checks of this one. The pattern
    // matches whole names, so the trace channel set up just above survives.
    Manager().RemoveChannel("re:by-.*|broken");
    for (const char* name : {"logging_tests.config", "other.config", "broken.config"}) Copy(name);
    // The mode alone decides which of the three copied files are read; no file name is passed.
    Request(c.mode);
    EXPECT_EQ(Manager().ChannelExists("by-program", false), c.byProgram) << c.mode;
    EXPECT_EQ(Manager().ChannelExists("by-other", false), c.byOther) << c.mode;
    // A file the parser rejects changes nothing.
    EXPECT_FALSE(Manager().ChannelExists("broken", false));
    const std::vector<std::string> texts = caseTraces.Texts();
    // Choosing the program's file traces the others as skipped, whereas mode 2 reads them and has
    // nothing to skip.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Skip " + dir.Path("other.config")),
              c.mode == Logging::CONFIG_PROGRAM_FILE ? 1 : 0)
        << c.mode;
    // The broken file is opened in mode 2 alone, so that round has exactly one parser error.
    // Comparing rfind(text, 0) with 0 tests for a prefix, as the rest of the message is not fixed
    // here.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("XML parser error. Line 2", 0) == 0; }),
              c.broken ? 1 : 0);
  }
  // The channel must not outlive the tracers of the cases.
  Manager().RemoveChannel("logging-trace");
}

TEST_F(ConfigFilesTest, RequestRunsOnceAndNotForSelfTraces) {
  WriteFile(dir.Path("once.config"), "<config><logging><channel id=\"once\" type=\"null\"/></logging></config>");
  Manager().RequestConfiguration(dir.Path(), "once.config", Logging::CONFIG_NAMED_FILE);
  const std::string text = "trace";
  // A record on the trace channel leaves the request pending, so the manager's own traces cannot
  // set it off.
  Logging::LogText("logging-trace", Logging::INFORMATION, text.data(), static_cast<std::uint32_t>(text.size()));
  EXPECT_FALSE(Manager().ChannelExists("once", false));
  Logging::LogText("debugger", Logging::INFORMATION, text.data(), static_cast<std::uint32_t>(text.size()));
  EXPECT_TRUE(Manager().ChannelExists("once", false));
  // With the channel gone, a second run of the request would recreate it; its continued absence
  // after the next record proves that the request was used up.
  Manager().RemoveChannel("once");
  Logging::LogText("debugger", Logging::INFORMATION, text.data(), static_cast<std::uint32_t>(text.size()));
  EXPECT_FALSE(Manager().ChannelExists("once", false));
}

TEST_F(ConfigFilesTest, MissingFileIsAParseError) {
  // The request itself reports nothing; the failure appears as a trace once the record inside
  // Request has triggered the run.
  Request(Logging::CONFIG_NAMED_FILE, "absent.config");
  const std::vector<std::string> texts = traces.Texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.rfind("XML parser error.", 0) == 0; }));
}

}  // namespace

namespace {

TEST_F(ConfigFilesTest, InitialCommandsRunBeforeTheFilesAndPostCommandsAfter) {
  // The file links a channel only the initial commands make (a link to a
  // missing channel fails) and sets its level; the post commands change it.
  WriteFile(dir.Path("order.config"),
            "<config><logging><link id=\"ordered\" to=\"debugger\"/>"
            "<setlevel id=\"ordered\" level=\"warning\"/></logging></config>");
  // Both variables must be set before Request, because the commands run along with the files. They
  // are restored when the test ends.
  TestSupport::ScopedEnvironment init("LOGGING_INIT_CMD", "tune ordered null");
  TestSupport::ScopedEnvironment post("LOGGING_POST_INIT_CMD", "level ordered error");
  EXPECT_FALSE(Manager().ChannelExists("ordered", false));
  Request(Logging::CONFIG_NAMED_FILE, "order.config");
  const auto ordered = Read<Logging::NullConfig>("ordered");
  // The file sets the level to warning, so finding error here shows that the post command came
  // last. The link checked next shows that "ordered" already existed when the file was read.
  EXPECT_EQ(ordered.level, Logging::ERROR_TRACE);
  EXPECT_EQ(Manager().GetLinks("debugger"), std::vector<std::string>({"ordered"}));
  Manager().RemoveChannel("ordered");
}

}  // namespace
