/*
 * Checks the parser behind the agent's YAML files, from choosing a file by name, through lookups
 * by path, to changing and saving it. Open maps a short name to a file below the home and loads it
 * if it exists; the getters and setters then work on the loaded document, and Save writes it to
 * disk. The tests keep two kinds of failure apart: a parameter that is missing, which a default
 * can cover, and a value of the wrong type, which it cannot.
 */
#include "agent/config/config_parser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "agent/stand_in/agent_fixture.h"

namespace Tlv {
namespace {

class ConfigParserTest : public testing::Test {
 protected:
  AgentTest::AgentHome home;
};

// Catches ConfigParserException alone, so another exception type escapes and fails the test.
// Comparing the text thus checks the type as well, and the marker returned at the end can't equal
// an expected message.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ConfigParserException& error) {
    return error.what();
  }
  return "(nothing raised)";
}

TEST_F(ConfigParserTest, NamesMapToTheirFiles) {
  // The part before the first slash selects the file, so "tolvyn/anything" opens the same one as
  // "tolvyn".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"tolvyn", "\\etc\\tolvyn.yaml"},
      {"tolvyn/anything", "\\etc\\tolvyn.yaml"},
      {"info", "\\var\\run\\tolvyn\\tolvyn.info"},
      {"reg", "\\var\\tolvyn\\reg.yml"},
  };
  for (const auto& [name, relative] : cases) EXPECT_EQ(ConfigParser::Open(name)->FilePath(), home.Home() + relative);
}

TEST_F(ConfigParserTest, BadNamesAreRefused) {
  EXPECT_EQ(MessageOf([] { ConfigParser::Open(""); }), "config name is empty");
  // Names are case-sensitive, and the message quotes the full name given, not just the part before
  // the slash.
  EXPECT_EQ(MessageOf([] { ConfigParser::Open("Tolvyn"); }), "'Tolvyn' config name is incorrect");
  EXPECT_EQ(MessageOf([] { ConfigParser::Open("other/x"); }), "'other/x' config name is incorrect");
}

TEST_F(ConfigParserTest, MissingFileOpensEmptyAndDefaultsApply) {
  // A missing file is no error on opening. It matters only when a value is asked for without a
  // default.
  const auto file = ConfigParser::Open("reg");
  EXPECT_TRUE(file->IsEmpty());
  EXPECT_EQ(file->GetString("id", "dflt"), "dflt");
  EXPECT_TRUE(file->GetBool("registration/iscloud", true));
  EXPECT_EQ(MessageOf([&] { file->GetString("id"); }), "'id' parameter is not found");
}

TEST_F(ConfigParserTest, InvalidYamlNamesTheFileAndTheParsersPosition) {
  home.Write("etc/tolvyn.yaml", "tls: [unclosed\n");
  const std::string message = MessageOf([] { ConfigParser::Open("tolvyn"); });
  const std::string prefix =
      "Failed to parse config at '" + home.Home() + "\\etc\\tolvyn.yaml' with error: yaml-cpp: error at line ";
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. What follows is the library's own position and wording.
  EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
}

TEST_F(ConfigParserTest, OversizedFileIsRefusedUnparsed) {
  // This is valid YAML of 2097152 + 4 bytes, so the refusal can come only from its size.
  home.Write("etc/tolvyn.yaml", "a: " + std::string(2 * 1024 * 1024, 'x') + "\n");
  EXPECT_NE(MessageOf([] { ConfigParser::Open("tolvyn"); }).find("too large"), std::string::npos);
}

TEST_F(ConfigParserTest, PathRulesAddressTheRightNodes) {
  home.Write("etc/tolvyn.yaml",
             "a:\n  b: ab\n  list: [zero, one]\nempty: ''\nnothing:\nflag: Yes\nseq: [s0, s1, s2]\n");
  const auto file = ConfigParser::Open("tolvyn");
  ASSERT_FALSE(file->IsEmpty());
  // Empty path parts are skipped, so "a//b/" means a, then b. An index that is no number counts as
  // 0, which is why list[x] gives "zero", while a space before the digit is accepted. A part with
  // an index but no name, as in "[2]/a/b", is skipped as well. The key with an empty value gives
  // that empty text and not the default.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a/b", "ab"},          {"a//b/", "ab"},        {"/a/b", "ab"},  {"a/list[1]", "one"},
      {"a/list[x]", "zero"},  {"a/list]", "zero"},    {"empty", ""},   {"seq[ 2]", "s2"},
      {"[2]/a/b", "ab"},      {"a/[7]/b", "ab"},
  };
  for (const auto& [path, value] : cases) EXPECT_EQ(file->GetString(path, "dflt"), value) << path;
  // An index past the end and a step below a scalar both count as missing, so the default applies.
  EXPECT_EQ(file->GetString("a/list[2]", "dflt"), "dflt");
  EXPECT_EQ(file->GetString("a/b/c", "dflt"), "dflt");
  EXPECT_TRUE(file->GetBool("flag", false));
}

TEST_F(ConfigParserTest, WrongTypesRaiseTheConversionErrorNotTheDefault) {
  home.Write("etc/tolvyn.yaml", "nothing:\nmap: {k: v}\nword: maybe\n");
  const auto file = ConfigParser::Open("tolvyn");
  // A key without a value is present but null in YAML. Being present, it is converted, and the
  // failed conversion must not be hidden by the default.
  for (const char* path : {"nothing", "map"}) {
    EXPECT_THROW(file->GetString(path, "dflt"), std::runtime_error) << path;
  }
  EXPECT_THROW(file->GetBool("word", false), std::runtime_error);
  // EXPECT_THROW also accepts types derived from the one it names. Handlers are tried in order, so
  // the more specific one comes first to tell the two apart.
  try {
    file->GetString("nothing", "dflt");
  } catch (const ConfigParserException&) {
    ADD_FAILURE() << "a conversion error is no missing parameter";
  } catch (const std::runtime_error&) {
  }
}

TEST_F(ConfigParserTest, EmptyFileIsLoadedAndEveryLookupDefaults) {
  home.Write("var/tolvyn/reg.yml", "");
  const auto file = ConfigParser::Open("reg");
  // Unlike a missing file, a file of zero bytes counts as loaded, so IsEmpty does not tell whether
  // there are any keys.
  EXPECT_FALSE(file->IsEmpty());
  EXPECT_EQ(file->GetString("id", "dflt"), "dflt");
}

TEST_F(ConfigParserTest, SetAndSaveKeepUnknownKeysAndWriteOwnerOnly) {
  home.Write("var/tolvyn/reg.yml", "keep: me\nregistration:\n  server: old\n");
  {
    // The inner block ends this handle's life, so the checks below go through a new Open and see
    // what was saved.
    const auto file = ConfigParser::Open("reg");
    file->SetString("registration/server", "new");
    file->SetBool("registration/iscloud", true);
    // Index 0 creates the list, index 1 equals its current size and so appends, and the second use
    // of index 0 replaces the element in place.
    file->SetString("list[0]", "first");
    file->SetString("list[1]", "second");
    file->SetString("list[0]", "replaced");
    file->Save();
  }
  const auto file = ConfigParser::Open("reg");
  EXPECT_EQ(file->GetString("keep"), "me");
  EXPECT_EQ(file->GetString("registration/server"), "new");
  EXPECT_TRUE(file->GetBool("registration/iscloud", false));
  EXPECT_EQ(file->GetString("list[0]"), "replaced");
  EXPECT_EQ(file->GetString("list[1]"), "second");
  struct stat status {};
  ASSERT_EQ(::stat(home.HostPath("var/tolvyn/reg.yml").c_str(), &status), 0);
  // The file can hold secrets, so group and others get no access.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(ConfigParserTest, SaveMakesMissingFoldersOwnerOnly) {
  {
    // Neither the file nor its etc folder exists yet, so Save has to create both.
    const auto file = ConfigParser::Open("tolvyn");
    file->SetString("env/http-proxy", "http://proxy:3128");
    file->Save();
  }
  struct stat status {};
  ASSERT_EQ(::stat(home.HostPath("etc").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(ConfigParser::Open("tolvyn")->GetString("env/http-proxy"), "http://proxy:3128");
}

TEST_F(ConfigParserTest, ElementsAreAppendedOnlyAtTheEnd) {
  const auto file = ConfigParser::Open("reg");
  // The list is still empty, so index 0 is the one place where an element can be added; index 1
  // would leave a gap. The refused call must not stop the next one from working.
  EXPECT_THROW(file->SetString("list[1]", "gap"), ConfigParserException);
  file->SetString("list[0]", "a");
  EXPECT_EQ(file->GetString("list[0]"), "a");
}

TEST_F(ConfigParserTest, SettingBelowAScalarRaises) {
  home.Write("etc/tolvyn.yaml", "a: text\n");
  const auto file = ConfigParser::Open("tolvyn");
  // The value "text" can't have children. This shows up when setting, before anything is saved.
  EXPECT_THROW(file->SetString("a/b", "x"), std::runtime_error);
}

TEST_F(ConfigParserTest, SaveFailureIsAStreamFailure) {
  // A regular file named etc keeps the folder from being made. Setting the value still works in
  // memory, and the error comes from Save.
  home.Write("etc", "a file where the folder should be");
  const auto file = ConfigParser::Open("tolvyn");
  file->SetString("x", "y");
  EXPECT_THROW(file->Save(), std::ios_base::failure);
}

TEST_F(ConfigParserTest, ThreadsReadingDifferentFilesGetTheirOwnValues) {
  home.Write("etc/tolvyn.yaml", "who: tolvyn\n");
  home.Write("var/tolvyn/reg.yml", "who: reg\n");
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so no lock is needed. The test looks at the counts
  // after the threads have been joined.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      // Two threads share each file while the other two read the other one, so both mixed-up
      // values and clashes on one file would be counted.
      const char* name = t % 2 == 0 ? "tolvyn" : "reg";
      for (int i = 0; i < 50; ++i) {
        if (ConfigParser::Open(name)->GetString("who") != name) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace Tlv
