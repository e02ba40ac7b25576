/*
 * Drives the logging commands as text: a command goes through the dispatcher, its framed reply is
 * unpacked, and the reply and the manager's resulting state are both checked. Several tests first
 * tune file channels whose logs lie in a temporary folder. The command tables run from top to
 * bottom on shared state, so a row can depend on those before it and must not be moved lightly.
 * The last test enters by another way, with commands taken from an environment variable once
 * configuration has been read.
 */
#include "logging/commands/logging_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "logging/config/names.h"
#include "logging/manager/trace_points.h"
#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;

// Collects the framed replies and unpacks their texts.
struct ReplyCollector : Logging::ReplySink {
  // Appends to one string, so a frame handed over in several pieces is still parsed whole.
  bool Send(const void* data, std::size_t length, std::uint32_t) override {
    bytes.append(static_cast<const char*>(data), length);
    return true;
  }
  // Walks the frames: 8 bytes of magic, a little-endian length, then the text with its NUL counted
  // in. "ok" has length 3, of which 2 are kept, and the next frame starts 15 bytes further on.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (std::size_t at = 0; at + 12 <= bytes.size();) {
      EXPECT_EQ(bytes.substr(at, 8), "Log-mcsg");
      std::uint32_t length = 0;
      for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(bytes[at + 8 + i]);
      texts.push_back(bytes.substr(at + 12, length - 1));
      at += 12 + length;
    }
    return texts;
  }
  std::string bytes;
};

class LoggingCommandsTest : public ManagerTest {
 protected:
  // The reply to one command, through the dispatcher.
  std::string Run(const std::string& command) {
    ReplyCollector sink;
    std::string context;
    Logging::RunCommand(&sink, context, command, Logging::GetLoggingCommands());
    const std::vector<std::string> texts = sink.Texts();
    EXPECT_EQ(texts.size(), 1u) << command;
    return texts.empty() ? std::string() : texts.front();
  }
  void TuneFile(const char* channel) {
    // 0x100000 is the 1048576 that replies about maxSize show later.
    Logging::FileConfig config(dir.Path(std::string(channel) + ".log"), true, 0x100000, false);
    ASSERT_EQ(Manager().TuneChannel(channel, config), Logging::LOGGING_RC_NOERROR);
  }
  // The return code is dropped, so a missing channel shows up only in the pointer. Check it before
  // use wherever the channel may not exist.
  std::unique_ptr<Logging::ChannelConfig> Config(const char* channel) {
    std::unique_ptr<Logging::ChannelConfig> config;
    Manager().GetChannelConfig(channel, config);
    return config;
  }

  TempFolder dir;
};

TEST_F(LoggingCommandsTest, LevelShowsAndSets) {
  TuneFile("file");
  EXPECT_EQ(Run("level file"), "INFORMATION");
  // An unknown level name is refused before anything is stored, as the unchanged level shows.
  EXPECT_EQ(Run("level file verbose"), "Error: invalid level identifier");
  EXPECT_EQ(Config("file")->level, Logging::INFORMATION);
  // Neither the command word nor the level name depends on case.
  EXPECT_EQ(Run("LEVEL file warning"), "ok");
  EXPECT_EQ(Config("file")->level, Logging::WARNING);
  EXPECT_EQ(Run("level"), "Error: invalid parameters");
  EXPECT_EQ(Run("level absent"), "Error: unable to retrieve channel config: LOGGING_RC_CHANNEL_DOES_NOT_EXIST");
}

TEST_F(LoggingCommandsTest, FlagsShowsAndSets) {
  TuneFile("file");
  // The flags named replace the old set and are not added to it.
  EXPECT_EQ(Run("flags file OF_TIMESTAMP OF_TID"), "ok");
  EXPECT_EQ(Config("file")->flags, Logging::OF_TIMESTAMP | Logging::OF_TID);
  EXPECT_EQ(Run("flags file"), "flags=OF_TIMESTAMP | OF_TID");
  // OF_PID is valid and comes first, yet one bad word refuses the whole command, and the earlier
  // flags stay.
  EXPECT_EQ(Run("flags file OF_PID nonsense"), "Error: invalid flag: nonsense");
  EXPECT_EQ(Config("file")->flags, Logging::OF_TIMESTAMP | Logging::OF_TID);
}

TEST_F(LoggingCommandsTest, ConfigReportsEverySetting) {
  TuneFile("file");
  TuneFile("other");
  ASSERT_EQ(Manager().SetDefaultChannel("file"), Logging::LOGGING_RC_NOERROR);
  ASSERT_EQ(Manager().LinkChannel("other", "file"), Logging::LOGGING_RC_NOERROR);
  ASSERT_EQ(Manager().SetProp("file", "depth", "7"), Logging::LOGGING_RC_NOERROR);
  // The placeholder is resolved to "file" for the settings, but the reply repeats the name as it
  // was typed.
  const std::string reply = Run("config <default>");
  const std::string expected = "name=<default>,type=file,enabled=yes,level=INFORMATION,flags=" +
                               Logging::FormatFlags(Config("file")->flags) +
                               ",msgprefix=,redirect=<not redirected>,links=other,";
  // Only the beginning and the end are compared exactly; the backend's own settings in between are
  // searched one by one, so others may stand among them.
  EXPECT_EQ(reply.substr(0, expected.size()), expected);
  EXPECT_NE(reply.find(",maxSize=1048576,"), std::string::npos);
  EXPECT_NE(reply.find(",file=" + dir.Path("file.log") + ","), std::string::npos);
  const std::string end = ",props=1,depth=7;";
  // Guards the subtraction below, which would wrap around for a reply shorter than the ending.
  ASSERT_GT(reply.size(), end.size());
  EXPECT_EQ(reply.substr(reply.size() - end.size()), end);
  const std::string other = Run("config other");
  // The link is reported at its target: "file" lists "other", while "other" lists none. The stored
  // property likewise belongs to "file" alone.
  EXPECT_NE(other.find(",links=<no links>,"), std::string::npos);
  EXPECT_EQ(other.find("props=1"), std::string::npos);
  EXPECT_EQ(Run("config absent"), "Error: unable to retrieve channel config: LOGGING_RC_CHANNEL_DOES_NOT_EXIST");
}

TEST_F(LoggingCommandsTest, ChannelChanges) {
  TuneFile("a");
  TuneFile("b");
  struct Case {
    const char* command;
    const char* reply;
  };
  // The repeated link and unlink fail because the first one took effect. "redirect b a" is refused
  // since a already leads to b and the two would form a circle. The later "redirect a <default>"
  // comes after "default b", so it leads to b.
  const Case cases[] = {
      {"disable a", "ok"},
      {"link a b", "ok"},
      {"link a b", "Error: unable to link channels: LOGGING_RC_CHANNEL_DOES_NOT_EXIST"},
      {"unlink a b", "ok"},
      {"unlink a b", "Error: unable to unlink channels: LOGGING_RC_CHANNEL_DOES_NOT_EXIST"},
      {"link a", "Error: invalid parameters"},
      {"redirect a b", "ok"},
      {"redirect b a", "Error: unable to set redirection: LOGGING_RC_ENDLESS_LOOP"},
      {"redirect a <self>", "ok"},
      {"default", "name=debugger"},
      {"default b", "ok"},
      {"default b c", "Error: invalid parameters"},
      {"redirect a <default>", "ok"},
      {"enable absent", "Error: unable to retrieve channel config: LOGGING_RC_CHANNEL_DOES_NOT_EXIST"},
      {"delete absent", "Error: unable to delete channel: LOGGING_RC_CHANNEL_DOES_NOT_EXIST"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.command), c.reply) << c.command;
  // Disabled by the first row and untouched by the linking and redirecting that followed.
  EXPECT_FALSE(Config("a")->enabled);
  EXPECT_EQ(Manager().GetRedirect("a"), "b");
  EXPECT_EQ(Manager().GetDefaultChannel(), "b");
  EXPECT_EQ(Run("enable a"), "ok");
  EXPECT_TRUE(Config("a")->enabled);
  EXPECT_EQ(Run("redirect a <self>"), "ok");
  // Redirecting a channel to itself removes the redirection, leaving an empty name.
  EXPECT_EQ(Manager().GetRedirect("a"), "");
  EXPECT_EQ(Run("delete a"), "ok");
  EXPECT_FALSE(Manager().ChannelExists("a", false));
}

TEST_F(LoggingCommandsTest, PropReadsAndSets) {
  TuneFile("file");
  // A setting of the backend follows the bare word "props", while one stored with SetProp follows
  // "props=1"; no separator stands before the name in either.
  EXPECT_EQ(Run("prop file maxSize"), "propsmaxSize=1048576");
  ASSERT_EQ(Manager().SetProp("file", "depth", "7"), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(Run("prop file depth"), "props=1depth=7");
  EXPECT_EQ(Run("prop file nothing"), "Error: unable to get property: LOGGING_RC_NO_SUCH_PROPERTY");
  // The value is the rest of the command, blank included: not a number.
  EXPECT_EQ(Run("prop file maxSize=5 000"), "Error: unable to set property: LOGGING_RC_PROPERTY_TYPE_MISMATCH");
  // Blanks right after the equals sign are skipped, unlike the one inside "5 000" above.
  EXPECT_EQ(Run("prop file maxSize=  77"), "ok");
  EXPECT_EQ(Run("prop file maxSize"), "propsmaxSize=77");
  EXPECT_EQ(Run("prop file"), "Error: invalid parameters");
}

TEST_F(LoggingCommandsTest, ListAndStatAppendToTheReplyText) {
  TuneFile("file");
  ASSERT_EQ(Manager().SetDefaultChannel("file"), Logging::LOGGING_RC_NOERROR);
  // The statistics live as long as the process: earlier tests counted "file" too.
  const std::uint32_t counted = Manager().GetStatistics()["file"];
  const std::string text = "one";
  Logging::LogText("file", Logging::INFORMATION, text.data(), 3);
  ReplyCollector sink;
  // A context that already holds text shows that the command appends after a semicolon and does
  // not overwrite. Run hides the context, so the dispatcher is called directly here.
  std::string context = "earlier";
  Logging::RunCommand(&sink, context, "list", Logging::GetLoggingCommands());
  EXPECT_EQ(context, "earlier;name=file,type=file,enabled=1,level=INFORMATION,default=1");
  std::string stat;
  Logging::RunCommand(&sink, stat, "stat", Logging::GetLoggingCommands());
  EXPECT_NE(stat.find("name=file,count=" + std::to_string(counted + 1) + ",exists=1,usageCount=1"), std::string::npos)
      << stat;
  // The sink holds both replies, the last being that of "stat". Its context began empty, so the
  // two texts must be equal.
  EXPECT_EQ(sink.Texts().back(), stat);
}

TEST_F(LoggingCommandsTest, TracePoints) {
  Logging::TracePoint point;
  point.id = 7;
  point.function = "Step";
  point.file = "step.cpp";
  point.line = 12;
  Logging::RegisterTracePoint(point);
  struct Case {
    const char* command;
    std::string reply;
  };
  // "trace" without an id lists all points, so the first row also relies on no other test having
  // left one registered. Enabling the point in the fourth row is what turns enabled=0 into
  // enabled=1 in the fifth. The count stays 0 because nothing passes the point.
  const Case cases[] = {
      {"trace", "name=7,count=0,enabled=0,function=Step,file=step.cpp,line=12"},
      {"trace 7", "name=7,count=0,enabled=0,function=Step,file=step.cpp,line=12"},
      {"trace 8", "Error: tracepoint with specified id is not registered"},
      {"trace 7 1", "ok"},
      {"trace 7", "name=7,count=0,enabled=1,function=Step,file=step.cpp,line=12"},
      {"trace 8 1", "Error: tracepoint with specified id is not registered"},
      {"trace 7 1 extra", "Error: invalid parameters"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.command), c.reply) << c.command;
  Logging::UnregisterTracePoint(point);
  // Asking for the list gives the same error as an unknown id once no point is left.
  EXPECT_EQ(Run("trace"), "Error: tracepoint with specified id is not registered");
}

TEST_F(LoggingCommandsTest, TuneBuildsEachType) {
  const std::string folder = dir.Path();
  struct Case {
    std::string command;
    std::string reply;
    std::uint32_t type;
  };
  // Rows with type 0 are refusals, and their type is never compared. Type names are taken in any
  // case, and options are key=value pairs joined by commas. All the refused rows but the last use
  // the name "x", so one check after the loop shows that no failed command left a channel behind.
  const Case cases[] = {
      {"tune x FILE", "Error: invalid file name", 0},
      {"tune x file maxSize=12", "Error: invalid file name", 0},
      {"tune x sharedfile", "Error: invalid file name", 0},
      {"tune x filefolder prefix=p", "Error: invalid file name", 0},
      {"tune x gate", "Error: unable to tune channel: LOGGING_RC_INVALID_PARAM", 0},
      {"tune x", "Error: invalid parameters", 0},
      {"tune n NULL", "ok", Logging::BACKEND_NULL},
      {"tune d debugger", "ok", Logging::BACKEND_DEBUGGER},
      {"tune f File file=" + folder + "/f.log,append=no,maxSize=4096", "ok", Logging::BACKEND_FILE},
      {"tune s sharedfile file=" + folder + "/s.log,timeout=250", "ok", Logging::BACKEND_SHAREDFILE},
      {"tune ff filefolder folder=" + folder + ",maxAge=2", "ok", Logging::BACKEND_FILEFOLDER},
      {"tune ls logscope prefix=cmd,maxFiles=3,compress=no", "ok", Logging::BACKEND_LOGSCOPE},
      {"tune ls2 logscope maxFiles=0", "Error: unable to tune channel: LOGGING_RC_INVALID_PARAM", 0},
  };
  // The logscope rows name no folder, so the home directory is pointed at the temporary one before
  // they run.
  Manager().SetHomeDirectory(folder);
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.command), c.reply) << c.command;
    if (c.reply != "ok") continue;
    // The second word of the command is the channel's name.
    const auto config = Config(Logging::SplitText(c.command, ' ')[1].c_str());
    ASSERT_TRUE(config) << c.command;
    EXPECT_EQ(config->GetType(), c.type) << c.command;
    EXPECT_TRUE(config->enabled);
    // No row gives a level or an enabled state, so these are the defaults of a newly tuned
    // channel.
    EXPECT_EQ(config->level, Logging::INFORMATION);
  }
  EXPECT_FALSE(Manager().ChannelExists("x", false));
  const auto file = Config("f");
  // These casts are unchecked and rest on the type compared in the loop; a channel of another type
  // would be read wrongly.
  EXPECT_FALSE(static_cast<Logging::FileConfig&>(*file).append);
  EXPECT_EQ(static_cast<Logging::FileConfig&>(*file).maxSize, 4096u);
  EXPECT_EQ(static_cast<Logging::SharedFileConfig&>(*Config("s")).timeout, 250u);
  // The command gave no maxSize, so this is the default of 32 MiB. The maxFiles of the file folder
  // channel below is a default too.
  EXPECT_EQ(static_cast<Logging::SharedFileConfig&>(*Config("s")).maxSize, 0x2000000u);
  const auto fileFolder = Config("ff");
  EXPECT_EQ(static_cast<Logging::FileFolderConfig&>(*fileFolder).maxAge, 2u);
  EXPECT_EQ(static_cast<Logging::FileFolderConfig&>(*fileFolder).maxFiles, 0xFFFFFFFFu);
  const auto scope = Config("ls");
  EXPECT_EQ(static_cast<Logging::LogScopeConfig&>(*scope).maxFiles, 3u);
  EXPECT_EQ(static_cast<Logging::LogScopeConfig&>(*scope).compress, 0u);
  EXPECT_EQ(static_cast<Logging::LogScopeConfig&>(*scope).prefix, "cmd");
}

TEST_F(LoggingCommandsTest, PostInitCommandsRunAfterTheConfigurationFiles) {
  WriteFile(dir.Path("c.config"), "<config><logging><channel id=\"cfg\" type=\"null\"/></logging></config>");
  // Semicolons separate the commands. The first can only succeed if the file has already created
  // "cfg", which is how the order is proved. The second needs nothing from the file.
  setenv("LOGGING_POST_INIT_CMD", "level cfg warning;tune extra null", 1);
  Manager().RequestConfiguration(dir.Path(), "c.config", 3);
  const std::string text = "go";
  Logging::LogText("debugger", Logging::INFORMATION, text.data(), 2);
  // The variable stays set until the record has been logged, and is then removed so that later
  // tests in this process do not run the commands again.
  unsetenv("LOGGING_POST_INIT_CMD");
  ASSERT_TRUE(Config("cfg"));
  EXPECT_EQ(Config("cfg")->level, Logging::WARNING);
  EXPECT_TRUE(Manager().ChannelExists("extra", false));
}

}  // namespace
