/*
 * Checks the small text rules the installer engine rests on: packed GUIDs, version order, property
 * command lines, hidden property names, conditions and file names. The tests share no state and
 * install nothing; they hand literal strings to the engine's functions and compare the answers.
 * Most walk a table of cases and print the failing input with the failure, so a new rule usually
 * needs only a new row. The condition test also supplies the property and state lookups that the
 * evaluator calls back.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/linux/msi/engine/command_line.h"
#include "platform/linux/msi/engine/condition.h"
#include "platform/linux/msi/engine/directories.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/msi/msi_install.h"

namespace {

using namespace Platform;
using namespace Platform::MsiEngine;

// Cuts each wide character down to one byte, which keeps ASCII intact. It serves only failure
// messages here, so loss in other text would not change a result.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(MsiInstallEngineTest, PacksGuidsTheInstallerWay) {
  struct Case {
    std::wstring guid;
    std::wstring packed;
  };
  // The first three groups are reversed whole and the remaining digits are swapped pair by pair:
  // 90120000 becomes 00002109, 0030 becomes 0300, and the tail 0FF1CE becomes F01FEC.
  const std::vector<Case> cases = {
      {L"{90120000-0030-0000-0000-0000000FF1CE}", L"00002109030000000000000000F01FEC"},
      {L"{6a1b2c3d-4e5f-4061-8273-94a5b6c7d8e9}", L"D3C2B1A6F5E416042837495A6B7C8D9E"},
  };
  for (const Case& test : cases) {
    std::wstring packed;
    ASSERT_TRUE(PackGuid(test.guid, packed)) << Narrow(test.guid);
    EXPECT_EQ(packed, test.packed);
    // Packing drops letter case, so the lower-case GUID comes back in upper case rather than as it
    // was typed.
    std::wstring guid;
    ASSERT_TRUE(UnpackGuid(packed, guid));
    EXPECT_EQ(guid, UpperAscii(test.guid));
  }
  std::wstring ignored;
  // In turn: empty text, missing braces, a digit that is not hexadecimal, and a plus sign where a
  // hyphen belongs.
  for (const wchar_t* bad : {L"", L"90120000-0030-0000-0000-0000000FF1CE", L"{90120000-0030-0000-0000-0000000FF1CG}",
                             L"{90120000+0030-0000-0000-0000000FF1CE}"}) {
    EXPECT_FALSE(PackGuid(bad, ignored)) << Narrow(bad);
  }
  // One digit short: 31 instead of the 32 that a packed GUID has.
  EXPECT_FALSE(UnpackGuid(L"00002109030000000000000000F01FE", ignored));
}

TEST(MsiInstallEngineTest, ComparesVersionsByTheirFirstThreeFields) {
  struct Case {
    std::wstring a;
    std::wstring b;
    int order;
  };
  // Fields compare as numbers, so 1.10 is above 1.9. Missing fields count as zero, the fourth is
  // ignored, and text that is no version sorts below 0.0.1.
  const std::vector<Case> cases = {
      {L"1.0.0", L"2.0.0", -1}, {L"2.0.0", L"1.9.9", 1}, {L"1.2.3.4", L"1.2.3.9", 0},
      {L"1.10", L"1.9", 1},     {L"1", L"1.0.0", 0},     {L"bad", L"0.0.1", -1},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(CompareVersions(test.a, test.b), test.order) << Narrow(test.a) << " vs " << Narrow(test.b);
  }
}

TEST(MsiInstallEngineTest, ParsesPropertyCommandLines) {
  struct Case {
    std::wstring text;
    bool ok;
    PropertyList properties;
  };
  // Inside quotes a doubled quote stands for one, and spaces and line breaks are kept. A name may
  // have an empty value, but needs its equals sign, and nothing may directly follow a closing
  // quote.
  const std::vector<Case> cases = {
      {L"", true, {}},
      {L"  ADDLOCAL=ALL   REBOOT=ReallySuppress ", true, {{L"ADDLOCAL", L"ALL"}, {L"REBOOT", L"ReallySuppress"}}},
      {L"INSTALLDIR=\"C:\\Program Files\\X\"", true, {{L"INSTALLDIR", L"C:\\Program Files\\X"}}},
      {L"P=\"say \"\"hi\"\"\" Q=", true, {{L"P", L"say \"hi\""}, {L"Q", L""}}},
      {L"EMPTY=\"\"", true, {{L"EMPTY", L""}}},
      {L"NOTE=\"two\r\nlines\" X=1", true, {{L"NOTE", L"two\r\nlines"}, {L"X", L"1"}}},
      {L"ADDLOCAL", false, {}},
      {L"=value", false, {}},
      {L"P=\"open", false, {}},
      {L"P=\"a\"b", false, {}},
      {L"BAD-NAME=1", false, {}},
  };
  for (const Case& test : cases) {
    PropertyList properties;
    EXPECT_EQ(ParseCommandLine(test.text, properties), test.ok) << Narrow(test.text);
    // What a refused line leaves in the list is not pinned down.
    if (test.ok) {
      EXPECT_EQ(properties, test.properties) << Narrow(test.text);
      // The formatted line (as the log shows it) reads back to the same list.
      PropertyList again;
      EXPECT_TRUE(ParseCommandLine(FormatCommandLine(properties, {}), again)) << Narrow(test.text);
      EXPECT_EQ(again, properties) << Narrow(test.text);
    }
  }
  PropertyList properties = {{L"USER", L"a b"}, {L"PASSWORD", L"x\"y"}, {L"Q", L"say \"hi\""}};
  // The mask replaces the whole value, quotes included, and does not follow its length: three
  // characters show as five asterisks.
  EXPECT_EQ(FormatCommandLine(properties, L"PASSWORD"), L"USER=\"a b\" PASSWORD=***** Q=\"say \"\"hi\"\"\"");
  EXPECT_EQ(FormatCommandLine(properties, L"password;User"), L"USER=\"a b\" PASSWORD=\"x\"\"y\" Q=\"say \"\"hi\"\"\"");
}

TEST(MsiInstallEngineTest, HiddenPropertiesAreMatchedByExactName) {
  struct Case {
    const wchar_t* hidden;
    const wchar_t* name;
    bool hides;
  };
  // Entries between semicolons must match whole, with case and spaces counting. Empty entries are
  // skipped, so an empty name does not match the gap in "A;;B".
  const std::vector<Case> cases = {
      {L"PASSWORD", L"PASSWORD", true},
      {L"TOKEN;PASSWORD;KEY", L"PASSWORD", true},
      {L"TOKEN;PASSWORD", L"PASSWORD", true},
      {L";;PASSWORD;", L"PASSWORD", true},
      {L"", L"PASSWORD", false},
      {L"password", L"PASSWORD", false},
      {L"Password", L"PASSWORD", false},
      {L"PASSWORDS;XPASSWORD;PASS", L"PASSWORD", false},
      {L" PASSWORD", L"PASSWORD", false},
      {L"A;;B", L"", false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(IsMsiHiddenProperty(test.hidden, test.name), test.hides)
        << Narrow(test.hidden) << " / " << Narrow(test.name);
  }
}

TEST(MsiInstallEngineTest, EvaluatesConditions) {
  const std::map<std::wstring, std::wstring> properties = {
      {L"VersionNT", L"603"}, {L"Installed", L"20261213"}, {L"NAME", L"Orva"}, {L"EMPTY", L""}, {L"NUMTEXT", L"12"}};
  ConditionContext context;
  // An unset property reads as empty text, so conditions cannot tell Unset from EMPTY.
  context.property = [&](const std::wstring& name) {
    auto found = properties.find(name);
    return found == properties.end() ? std::wstring() : found->second;
  };
  // Core answers differently by prefix: & gives LOCAL (3), anything else ABSENT (2). Other names
  // give UNKNOWN (-1), which the &Missing row compares with.
  context.state = [](wchar_t kind, const std::wstring& name) -> INSTALLSTATE {
    if (name != L"Core") return Win32::INSTALLSTATE_UNKNOWN;
    return kind == L'&' ? Win32::INSTALLSTATE_LOCAL : Win32::INSTALLSTATE_ABSENT;
  };
  struct Case {
    std::wstring condition;
    MSICONDITION result;
  };
  // A blank condition is NONE, not FALSE. NUMTEXT > 9 compares 12 with 9 as numbers, but against a
  // quoted "9" the text "12" sorts first. Text that is no number is unequal to any integer, so
  // only <> holds for NAME and 5. Excessive nesting and integers too large are errors instead of
  // wrapped or cut values.
  const std::vector<Case> cases = {
      {L"", Win32::MSICONDITION_NONE},
      {L"   ", Win32::MSICONDITION_NONE},
      {L"Installed", Win32::MSICONDITION_TRUE},
      {L"NOT Installed", Win32::MSICONDITION_FALSE},
      {L"Unset", Win32::MSICONDITION_FALSE},
      {L"EMPTY", Win32::MSICONDITION_FALSE},
      {L"VersionNT >= 600", Win32::MSICONDITION_TRUE},
      {L"VersionNT < 600", Win32::MSICONDITION_FALSE},
      {L"NUMTEXT > 9", Win32::MSICONDITION_TRUE},
      {L"NUMTEXT > \"9\"", Win32::MSICONDITION_FALSE},  // compared as texts
      {L"NAME = \"Orva\"", Win32::MSICONDITION_TRUE},
      {L"NAME = \"orva\"", Win32::MSICONDITION_FALSE},
      {L"NAME ~= \"orva\"", Win32::MSICONDITION_TRUE},
      {L"NAME <> \"Orva\"", Win32::MSICONDITION_FALSE},
      {L"NAME = 5", Win32::MSICONDITION_FALSE},
      {L"NAME <> 5", Win32::MSICONDITION_TRUE},
      {L"NAME >< \"rv\"", Win32::MSICONDITION_TRUE},
      {L"NAME << \"Or\"", Win32::MSICONDITION_TRUE},
      {L"NAME >> \"va\"", Win32::MSICONDITION_TRUE},
      {L"Installed AND NOT (NAME = \"x\" OR VersionNT < 500)", Win32::MSICONDITION_TRUE},
      {L"Unset OR NAME AND EMPTY", Win32::MSICONDITION_FALSE},
      {L"not installed or NAME", Win32::MSICONDITION_TRUE},  // keywords ignore case, names do not
      {L"Installed XOR NAME", Win32::MSICONDITION_FALSE},
      {L"Unset IMP NAME", Win32::MSICONDITION_TRUE},
      {L"&Core = 3 AND !Core = 2", Win32::MSICONDITION_TRUE},
      {L"&Missing = -1", Win32::MSICONDITION_TRUE},
      {L"-1 < 0", Win32::MSICONDITION_TRUE},
      {L"(NAME", Win32::MSICONDITION_ERROR},
      {L"NAME)", Win32::MSICONDITION_ERROR},
      {L"NAME = ", Win32::MSICONDITION_ERROR},
      {L"\"open", Win32::MSICONDITION_ERROR},
      {L"NAME == \"x\"", Win32::MSICONDITION_ERROR},
      {L"AND NAME", Win32::MSICONDITION_ERROR},
      {L"NAME ; rm -rf /", Win32::MSICONDITION_ERROR},
      {std::wstring(200, L'(') + L"NAME" + std::wstring(200, L')'), Win32::MSICONDITION_ERROR},
      {L"99999999999 > 1", Win32::MSICONDITION_ERROR},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(EvaluateCondition(test.condition, context), test.result) << Narrow(test.condition);
  }
}

TEST(MsiInstallEngineTest, NamesThatLeaveTheirFolderAreUnsafe) {
  for (const wchar_t* name : {L"core.txt", L"a b.txt", L"..hidden", L"x..y"})
    EXPECT_TRUE(IsSafeName(name)) << Narrow(name);
  // Separators, drive colons, wildcards and control characters are refused, and so is a name of
  // only dots and spaces; dots beside other characters pass, as in "x..y".
  for (const wchar_t* name : {L"", L".", L"..", L"a\\b", L"a/b", L"C:x", L"a*", L"... ", L"\x01"}) {
    EXPECT_FALSE(IsSafeName(name)) << Narrow(name);
  }
  // The long name follows the bar; without a bar the whole text is the name.
  EXPECT_EQ(LongName(L"CORE~1.TXT|core file.txt"), L"core file.txt");
  EXPECT_EQ(LongName(L"core.txt"), L"core.txt");
}

}  // namespace
