// "resource.xml" and "ru/resource.xml" of the set, read as the installer's
// data model reads them: the units, what they name, and what the generators,
// the option schema and the selection rules need of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "samples/samples_support.h"
#include "samples/sqlite_rows.h"

namespace SamplesTest {
namespace {

// Returns the first unit with this id, skipping units that have none, or null when nothing
// matches. The pointer leads into the caller's vector, so it holds only while that vector lives
// unchanged.
const Unit* Find(const std::vector<Unit>& units, const std::string& id) {
  for (const Unit& unit : units) {
    const auto found = unit.find("id");
    if (found != unit.end() && found->second == id) return &unit;
  }
  return nullptr;
}

// The length test must come first: the sizes are unsigned, so for a text shorter than the tail the
// subtraction would wrap and compare would throw.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads the main units file afresh for each test. A fatal failure in SetUp keeps the test body
// from running, so the bodies can rely on a list with at least one unit.
class SampleUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    SAMPLES_REQUIRE("xmllint");
    units_ = ReadUnits(File("resource.xml"));
    ASSERT_FALSE(units_.empty());
  }
  std::vector<Unit> units_;
};

TEST_F(SampleUnits, BothUnitsFilesAreWellFormedWithUniqueIds) {
  for (const char* name : {"resource.xml", "ru/resource.xml"}) {
    SCOPED_TRACE(name);
    const Output lint = RunTool({"xmllint", "--noout", name});
    EXPECT_EQ(lint.status, 0) << lint.text;
    std::set<std::string> ids;
    for (const Unit& unit : ReadUnits(File(name))) {
      // Fatal, because the at("id") below would throw for a unit without one.
      ASSERT_EQ(unit.count("id"), 1u);
      // insert reports false in second when the id is already in the set, which is how a duplicate
      // shows. The set is new for each file, so the two files may share ids.
      EXPECT_TRUE(ids.insert(unit.at("id")).second) << "twice: " << unit.at("id");
    }
  }
}

// What the generators, operations and option checks read without testing
// that it is there: a missing one would end the installation with an error.
TEST_F(SampleUnits, UnitsCarryThePropertiesTheInstallerReads) {
  // Each entry pairs a unit id with full property names. The dots are part of the name:
  // "settings.mode" is one key of the unit, not a path through nested ones.
  const std::vector<std::pair<std::string, std::vector<std::string>>> required = {
      {"metaInformation", {"version"}},
      {"msiPropertiesGenerators", {"generators"}},
      {"product", {"settings.language", "settings.targetDir", "settings.antiTamperPassword"}},
      {"installationFiles", {"settings.cacheDirectory", "settings.skipFileTrustVerification"}},
      {"intermediateSettings", {"continue", "components.add", "components.remove"}},
      {"registration",
       {"settings.mode", "settings.address", "settings.dcAddress", "settings.login", "settings.password",
        "settings.accessToken", "settings.regToken", "settings.transport.pinnedPublicKey"}},
      {"httpProxy",
       {"msi.package", "selection.state", "settings.mode", "settings.address", "settings.login",
        "settings.password", "settings.useForInternalCommunications"}},
      {"agentCore",
       {"registration", "settings.serviceUser.account", "settings.serviceUser.login",
        "settings.serviceUser.password", "settings.serviceUser.passwordRequired",
        "settings.serviceUser.administratorIsPrefered", "msi.property.useSystemAccount", "msi.property.createNewAccount",
        "msi.property.serviceUserName", "msi.property.servicePassword"}},
      {"componentsOptions", {"add-components.description"}},
  };
  for (const auto& [id, properties] : required) {
    const Unit* unit = Find(units_, id);
    ASSERT_NE(unit, nullptr) << id;
    for (const std::string& property : properties) EXPECT_EQ(unit->count(property), 1u) << id << ": " << property;
  }
  // Components of the fixed lists that the sample has.
  for (const char* id : {"agentForWindows", "trayMonitor", "commandLine"}) {
    EXPECT_NE(Find(units_, id), nullptr) << id;
  }
}

TEST_F(SampleUnits, PackagesFeaturesAndProgramsNamedByUnitsExist) {
  std::set<std::string> named;
  for (const Unit& unit : units_) {
    SCOPED_TRACE(unit.at("id"));
    if (unit.count("msi.package") != 0) {
      const std::string package = unit.at("msi.package");
      named.insert(package);
      // Checked before the query below, so a missing or empty package ends the test here under its
      // own name.
      ASSERT_FALSE(ReadBytes(File(package)).empty()) << package;
      if (unit.count("msi.feature") != 0) {
        // The feature must be in the database copy of the same package the unit names; a feature
        // of another package does not count.
        const auto rows = SqliteRows(File(std::string(package) + ".db"), "SELECT Feature FROM Feature WHERE Feature = ?",
                                     {unit.at("msi.feature")});
        EXPECT_EQ(rows.size(), 1u) << "no feature " << unit.at("msi.feature") << " in " << package;
      }
    }
    if (unit.count("exe.files") != 0) {
      for (const std::string& name : ListItems(unit.at("exe.files"))) EXPECT_FALSE(ReadBytes(File(name)).empty()) << name;
    }
    if (unit.count("exe.commandLine") != 0) {
      const std::string command = unit.at("exe.commandLine");
      const std::vector<std::string> files = ListItems(unit.count("exe.files") ? unit.at("exe.files") : "");
      // The program is the command up to its first space, so "setup.exe /quiet" needs "setup.exe"
      // among the unit's exe.files. Without a space find gives npos and the whole command is
      // taken.
      EXPECT_NE(std::find(files.begin(), files.end(), command.substr(0, command.find(' '))), files.end());
      EXPECT_EQ(unit.count("exe.title"), 1u);
      static const std::set<std::string> handlers = {"MSI_INSTALL", "MSI_UNINSTALL", "VC_REDIST_INSTALL",
                                                     "EXE_PREREQUISITES_INSTALL"};
      EXPECT_EQ(handlers.count(unit.count("exe.resultHandler") ? unit.at("exe.resultHandler") : ""), 1u);
    }
  }
  // Every package of the set belongs to a unit, and only the agent core registers.
  EXPECT_EQ(named, (std::set<std::string>{"AgentCore.msi", "AgentForWindows.msi", "TrayMonitor.msi"}));
  for (const Unit& unit : units_) {
    if (unit.count("registration") != 0) {
      EXPECT_EQ(unit.at("msi.package"), "AgentCore.msi") << unit.at("id");
    }
  }
}

// Each id in a dependency, extension or group list must lead to a unit that carries
// selection.state itself. A unit may leave out any of the lists, but a list it has may not name an
// unknown id.
TEST_F(SampleUnits, SelectionListsNameSelectableUnits) {
  for (const Unit& unit : units_) {
    SCOPED_TRACE(unit.at("id"));
    if (unit.count("selection.state") != 0) {
      const std::string state = unit.at("selection.state");
      EXPECT_TRUE(state == "0" || state == "1") << state;
    }
    for (const char* list : {"selection.depends", "selection.extends", "componentGroup.members"}) {
      if (unit.count(list) == 0) continue;
      for (const std::string& id : ListItems(unit.at(list))) {
        const Unit* other = Find(units_, id);
        ASSERT_NE(other, nullptr) << list << " names " << id;
        EXPECT_EQ(other->count("selection.state"), 1u) << id << " is not selectable";
      }
    }
  }
}

TEST_F(SampleUnits, VersionsOfUnitsAndPackagesAreTheInstallers) {
  EXPECT_EQ(Find(units_, "metaInformation")->at("version"), ORVA_VERSION);
  for (const char* package : {"AgentCore.msi", "AgentForWindows.msi", "TrayMonitor.msi"}) {
    const auto rows = SqliteRows(File(std::string(package) + ".db"), "SELECT Value FROM Property WHERE Property = ?",
                                 {"ProductVersion"});
    ASSERT_EQ(rows.size(), 1u) << package;
    EXPECT_EQ(rows[0][0], ORVA_VERSION) << package;
  }
}

TEST_F(SampleUnits, GeneratorsAndOptionsNameWhatTheInstallerKnows) {
  // The check goes one way: the units file may use fewer generators than these, but a key outside
  // the set fails. A new generator key in the file has to be added here too.
  const std::set<std::string> generators = {
      "QMS",      "ANTI_TAMPER_PASSWORD", "DELETE_ALL_SETTINGS", "ESX",           "EXTERNAL_UI",
      "FEATURES", "HTTP_PROXY",           "LANGUAGE",            "REGISTRATION",  "SCRIPT_REGISTRATION",
      "SUPPRESS_REBOOT", "TARGET_DIR",    "WEB_SERVER",          "WHITE_LABELING", "WIN_SERVICE"};
  for (const std::string& key : ListItems(Find(units_, "msiPropertiesGenerators")->at("generators"))) {
    EXPECT_EQ(generators.count(key), 1u) << key;
  }
  const std::set<std::string> checks = {"UNRECOGNIZED_OPTIONS", "COMPONENTS",  "LANGUAGE", "REGISTRATION",
                                        "AGENT_ACCOUNT",        "QMS_ACCOUNT", "QSN_ACCOUNT", "HTTP_PROXY",
                                        "ESXI",                 "WEB_SERVER_PORT", "ZMQ_PORT", "QMS_DB"};
  // Counts the options checked, so that the test cannot pass merely because no unit matched the
  // filters below.
  int options = 0;
  for (const Unit& unit : units_) {
    if (unit.count("options.group") == 0) continue;
    SCOPED_TRACE(unit.at("id"));
    if (unit.count("options.check") != 0) {
      EXPECT_EQ(checks.count(unit.at("options.check")), 1u);
    }
    for (const auto& [name, value] : unit) {
      if (!EndsWith(name, ".description") || name == "options.groupDescription") continue;
      ++options;
      // "add-components.description" gives the option "add-components", whose target is then read
      // from "add-components.property".
      const std::string option = name.substr(0, name.size() - std::string(".description").size());
      ASSERT_EQ(unit.count(option + ".property"), 1u) << option;
      // A settings key: a unit id, ".", and a property that unit has.
      const std::string key = unit.at(option + ".property");
      // Only the first dot separates the two parts, since property names contain dots as well:
      // "intermediateSettings.components.add" is the unit "intermediateSettings" and its property
      // "components.add".
      const Unit* target = Find(units_, key.substr(0, key.find('.')));
      ASSERT_NE(target, nullptr) << option << " writes into " << key;
      EXPECT_EQ(target->count(key.substr(key.find('.') + 1)), 1u) << option << " writes into " << key;
    }
  }
  EXPECT_GE(options, 10);
}

// The translated copy differs only in the texts people read.
TEST_F(SampleUnits, RussianCopyDiffersOnlyInTexts) {
  const std::vector<Unit> russian = ReadUnits(File("ru/resource.xml"));
  // The copies are compared by position, so the units must stand in the same order. Equal counts
  // keep russian[i] within range in the loop.
  ASSERT_EQ(russian.size(), units_.size());
  int translated = 0;
  for (std::size_t i = 0; i < units_.size(); ++i) {
    SCOPED_TRACE(units_[i].at("id"));
    // Equal sizes, together with finding each name of the main unit in the copy, prove that both
    // have the same properties; an extra one in the copy would otherwise go unnoticed.
    ASSERT_EQ(russian[i].size(), units_[i].size());
    for (const auto& [name, value] : units_[i]) {
      ASSERT_EQ(russian[i].count(name), 1u) << name;
      // Anything not listed here, ids included, has to be identical in both files. A new kind of
      // readable text must be added to this condition before it can be translated.
      const bool text = name == "displayName" || name == "exe.title" || name == "componentGroup.description" ||
                        name == "options.groupDescription" || EndsWith(name, ".description");
      if (!text) {
        EXPECT_EQ(russian[i].at(name), value) << name;
      } else if (russian[i].at(name) != value) {
        // A text that is the same in both files is no failure; it is just not counted. The total
        // below must reach 21, so a plain copy of the main file fails.
        ++translated;
      }
    }
  }
  EXPECT_GT(translated, 20);
}

}  // namespace
}  // namespace SamplesTest
