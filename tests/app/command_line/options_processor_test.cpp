/*
 * Exercises the options processor with small made-up providers. The processor keeps the command
 * line it was created with, and each Add brings in more declarations and parses that line again.
 * Tokens that no provider has declared yet are therefore tolerated and listed, and may become
 * options or errors at a later Add. The remaining tests cover the errors, the order of the options
 * and the help text built from that order.
 */
#include "app/command_line/options_processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_line/command_line_errors.h"
#include "core/error/error.h"

namespace OrvaInstaller {
namespace {

// The generator holds only the pointer, so the text must outlive it. The string literals passed in
// this file do.
TextGenerator Text(const wchar_t* text) {
  return [text] { return std::wstring(text); };
}

// A valued option gets "<v>" as its value description and a switch gets an empty one, which
// decides whether the help prints "--a=<v>" or just "--c".
OptionDescriptor Option(const char* name, bool takesValue, const char* group = "#",
                        const wchar_t* description = L"d", const wchar_t* groupText = L"g") {
  OptionDescriptor option;
  option.name = name;
  option.description = Text(description);
  option.takesValue = takesValue ? 1 : 0;
  option.valueDescription = Text(takesValue ? L"<v>" : L"");
  option.groupKey = group;
  option.groupDescription = Text(groupText);
  return option;
}

// Appends to the vector and leaves what is already there.
class ListProvider : public OptionsProvider {
 public:
  explicit ListProvider(std::vector<OptionDescriptor> options) : options_(std::move(options)) {}
  void GetOptions(std::vector<OptionDescriptor>& options) override {
    options.insert(options.end(), options_.begin(), options_.end());
  }

 private:
  std::vector<OptionDescriptor> options_;
};

std::shared_ptr<OptionsProvider> Provider(std::vector<OptionDescriptor> options) {
  return std::make_shared<ListProvider>(std::move(options));
}

// One switch and two valued options. "user-password" is also the one whose value has to be masked
// in error texts.
std::vector<OptionDescriptor> Basic() {
  return {Option("quiet", false), Option("log-dir", true), Option("user-password", true)};
}

// A name missing from `given` must be reported as absent, so a case checks both sides.
// `unrecognized` is compared in the order of the line.
struct ParseCase {
  const wchar_t* line;
  std::vector<std::string> given;
  std::vector<std::pair<std::string, std::wstring>> values;
  std::vector<std::wstring> unrecognized;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesValuesSwitchesAndUnrecognizedTokens) {
  const ParseCase& c = GetParam();
  auto processor = CreateOptionsProcessor(c.line);
  processor->Add(Provider(Basic()));
  for (const char* name : {"quiet", "log-dir", "user-password"}) {
    const bool expected = std::find(c.given.begin(), c.given.end(), name) != c.given.end();
    EXPECT_EQ(processor->HasOption(name), expected) << name;
  }
  for (const auto& [name, value] : c.values) EXPECT_EQ(processor->GetOption(name), value) << name;
  EXPECT_EQ(processor->GetUnrecognizedOptions(), c.unrecognized);
}

// Backslashes follow the Windows rules: in "C:\My Logs\\" the pair before the closing quote yields
// one backslash and the quote still closes. Tokens that do not start with a dash, such as "/quiet"
// and "positional", are dropped silently, while "-x" is listed.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTest,
    ::testing::Values(
        ParseCase{L"", {}, {}, {}},
        ParseCase{L"--quiet", {"quiet"}, {}, {}},
        ParseCase{L"--log-dir=C:\\logs --quiet", {"log-dir", "quiet"}, {{"log-dir", L"C:\\logs"}}, {}},
        ParseCase{L"--log-dir \"C:\\My Logs\\\\\"", {"log-dir"}, {{"log-dir", L"C:\\My Logs\\"}}, {}},
        // As on Windows, a quote left open runs to the end.
        ParseCase{L"--quiet --log-dir=\"C:\\open quote", {"quiet", "log-dir"}, {{"log-dir", L"C:\\open quote"}}, {}},
        ParseCase{L"--user-password=\u043f\u0430\u0440\u043e\u043b\u044c", {"user-password"},
                  {{"user-password", L"\u043f\u0430\u0440\u043e\u043b\u044c"}}, {}},
        // Values are UTF-16: a surrogate pair comes through as two units.
        ParseCase{L"--log-dir=C:\\\xD83D\xDE00", {"log-dir"}, {{"log-dir", L"C:\\\xD83D\xDE00"}}, {}},
        // Names match in full and by case only.
        ParseCase{L"--log=C:\\x --QUIET", {}, {}, {L"--log=C:\\x", L"--QUIET"}},
        ParseCase{L"--other=1 -x /quiet positional --quiet", {"quiet"}, {}, {L"--other=1", L"-x"}},
        // The value after an unknown option is positional and not listed.
        ParseCase{L"--other value --log-dir d", {"log-dir"}, {{"log-dir", L"d"}}, {L"--other"}}));

// At the first stage "--port" is unknown and its 1433 counts as a positional token, so only
// "--port" is listed. Once the option is declared, the same two tokens become a name and its
// value. This works only because the whole line is parsed again, not just the leftovers.
TEST(OptionsProcessorTest, LaterStageRecognizesTokensAndKeepsEarlierValues) {
  auto processor = CreateOptionsProcessor(L"--quiet --db-name=main --port 1433");
  processor->Add(Provider({Option("quiet", false)}));
  EXPECT_EQ(processor->GetUnrecognizedOptions(), (std::vector<std::wstring>{L"--db-name=main", L"--port"}));
  EXPECT_FALSE(processor->HasOption("db-name"));

  processor->Add(Provider({Option("db-name", true), Option("port", true)}));
  EXPECT_TRUE(processor->GetUnrecognizedOptions().empty());
  EXPECT_TRUE(processor->HasOption("quiet"));
  EXPECT_EQ(processor->GetOption("db-name"), L"main");
  EXPECT_EQ(processor->GetOption("port"), L"1433");

  // Parsing again with nothing new changes nothing and raises nothing.
  processor->Add(Provider({}));
  EXPECT_EQ(processor->GetOption("db-name"), L"main");
}

struct BadCase {
  const wchar_t* line;
  std::vector<OptionDescriptor> options;
  const wchar_t* shown = nullptr;  // the line as the text shows it; null: as given
};

class BadLineTest : public ::testing::TestWithParam<BadCase> {};

// The parser's own reason stands between the prefix and the closing "'.", and its wording is not
// fixed. The last size check adds 2 for those closing characters, so it passes only if the reason
// is not empty. The error's location names the Add method, so renaming that method breaks this
// test.
TEST_P(BadLineTest, RaisesParseErrorWithLineAndReason) {
  const BadCase& c = GetParam();
  auto processor = CreateOptionsProcessor(c.line);
  try {
    processor->Add(Provider(c.options));
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kCommandLineNotParsed);
    const std::wstring prefix =
        std::wstring(L"Failed to parse command-line '") + (c.shown ? c.shown : c.line) + L"': '";
    EXPECT_TRUE(error.GetText().starts_with(prefix)) << error.GetText().size();
    EXPECT_TRUE(error.GetText().ends_with(L"'.")) << error.GetText().size();
    EXPECT_GT(error.GetText().size(), prefix.size() + 2);
    EXPECT_STREQ(error.GetLocation().function, "OrvaInstaller::OptionsProcessor::Add");
  }
}

// The first three lines give a switch a value, leave out a value and give an empty one. Giving an
// option twice is also an error, not a case of the last one winning. In the open-quote line the
// final backslash would escape an added quote. The line then cannot be split into options to find
// the secrets, so all of it is masked.
INSTANTIATE_TEST_SUITE_P(Lines, BadLineTest,
                         ::testing::Values(BadCase{L"--quiet=1", {Option("quiet", false)}},
                                           BadCase{L"--quiet --log-dir", Basic()},
                                           BadCase{L"--log-dir=", Basic()},
                                           // Open quote that even closing at the end cannot mend.
                                           BadCase{L"--log-dir=\"C:\\dir\\", Basic(), L"*****"},
                                           // The text goes to the log: secrets are hidden.
                                           BadCase{L"--user-password=hunter2 --quiet=1", Basic(),
                                                   L"--user-password=***** --quiet=1"},
                                           BadCase{L"--log-dir=a --log-dir=b", Basic()},
                                           // Text the parser cannot convert for its own use (invalid
                                           // UTF-8 on the real command line) is a bad line too.
                                           BadCase{L"-\uFFFD\uFFFD", Basic()}));

// While "verbose" is undeclared, its token is merely listed. Declared as a switch, it may not
// carry "=2", so the second Add throws.
TEST(OptionsProcessorTest, LateDeclarationTurnsToleratedTokenIntoError) {
  auto processor = CreateOptionsProcessor(L"--quiet --verbose=2");
  processor->Add(Provider({Option("quiet", false)}));
  EXPECT_EQ(processor->GetUnrecognizedOptions(), std::vector<std::wstring>{L"--verbose=2"});
  try {
    processor->Add(Provider({Option("verbose", false)}));
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kCommandLineNotParsed);
  }
}

// An option that is declared but not given and one that was never declared raise the same error.
// The name is widened character by character, which is correct for ASCII names only.
TEST(OptionsProcessorTest, GetOptionOfAbsentOptionRaisesWithItsName) {
  auto processor = CreateOptionsProcessor(L"--quiet");
  processor->Add(Provider(Basic()));
  for (const char* name : {"log-dir", "undeclared"}) {
    try {
      processor->GetOption(name);
      FAIL() << name;
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kOptionNotGiven);
      EXPECT_EQ(error.GetText(), L"Failed to get command-line option '" + std::wstring(name, name + strlen(name)) +
                                     L"'.");
    }
  }
}

std::vector<std::string> Names(const std::vector<OptionDescriptor>& options) {
  std::vector<std::string> names;
  for (const OptionDescriptor& option : options) names.push_back(option.name);
  return names;
}

// Group "#" gives alpha and mid, "#0" gives beta, and "2" gives zeta and aaa. Within a group the
// order of declaration counts across both Add calls, which is why zeta stays ahead of aaa.
TEST(OptionsProcessorTest, OrdersByGroupKeyThenFirstDeclaration) {
  auto processor = CreateOptionsProcessor(L"");
  processor->Add(Provider({Option("zeta", false, "2"), Option("beta", false, "#0"), Option("alpha", false, "#")}));
  processor->Add(Provider({Option("aaa", false, "2"), Option("mid", false, "#")}));
  EXPECT_EQ(Names(processor->GetOptions()),
            (std::vector<std::string>{"alpha", "mid", "beta", "zeta", "aaa"}));
}

// The new descriptor moves "port" to group "2", which sorts after "#", yet it stays ahead of
// "user". The position comes from the first declaration, and only the descriptor is replaced. The
// value parsed earlier is still there.
TEST(OptionsProcessorTest, RedeclaredNameTakesNewDescriptorButKeepsFirstPosition) {
  auto processor = CreateOptionsProcessor(L"--port=1");
  processor->Add(Provider({Option("port", true, "#", L"old"), Option("user", true, "#")}));
  processor->Add(Provider({Option("port", true, "2", L"new")}));
  const std::vector<OptionDescriptor> options = processor->GetOptions();
  ASSERT_EQ(Names(options), (std::vector<std::string>{"port", "user"}));
  EXPECT_EQ(options[0].description(), L"new");
  EXPECT_EQ(options[0].groupKey, "2");
  EXPECT_EQ(processor->GetOption("port"), L"1");
}

// A heading is printed only when the group changes, so "a" and "c" share one. "b" is declared
// first but printed last because of its key.
TEST(OptionsProcessorTest, HelpTextHeadsEachGroupChangeAndOmitsEmptyValue) {
  auto processor = CreateOptionsProcessor(L"");
  processor->Add(Provider({Option("b", false, "2", L"Bee.", L"Two"), Option("a", true, "#", L"Ay.", L"Hash"),
                           Option("c", false, "#", L"Cee.", L"Hash")}));
  EXPECT_EQ(processor->GetHelpText(),
            L"\n        ---Hash---\n"
            L"\n--a=<v>\n  Ay.\n"
            L"\n--c\n  Cee.\n"
            L"\n        ---Two---\n"
            L"\n--b\n  Bee.\n");
}

}  // namespace
}  // namespace OrvaInstaller
