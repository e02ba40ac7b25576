/*
 * Checks how error kinds store parameters and answer for them by name. A kind is either built in,
 * reached through a Make function, or declared as a constant with slot letters and a list of
 * names. A parameter has one type, and the narrow, wide and number lookups are all tried to show
 * that the other two give null or 0. The declared kind is also cloned and made with values
 * missing.
 */
#include "core/error/error_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Common::Error;

constexpr Common::ErrorLocation kWhere{0x5550000000000 + 7, "src/files/path.cpp", "Files::Open", 7};

const char* ModuleName() { return Common::ErrorType::GetModuleParam(nullptr, "$module"); }

// The expected result of all three lookups for one name. The fields that do not belong to kind
// hold the empty answer, and number is compared even for text parameters, where it must be 0.
struct Param {
  std::string name;
  char kind;  // which lookup answers: 'A', 'W' or 'N'
  std::string narrow;
  std::wstring wide;
  std::uint64_t number;
};

struct KindCase {
  Error error;
  // The full list in order, with $module at the end even for kinds that have no parameter of their
  // own.
  const char* names;
  std::wstring text;
  std::vector<Param> params;
};

TEST(ErrorKinds, CoreParameterisedKindsAnswerTheirParameters) {
  // MakeErrorWithText and MakeReturnCodeError fill the same parameter; the first stores the number
  // it is given, here 7, the second stores 1.
  const std::vector<KindCase> cases = {
      {Common::MakeErrorWithToken(kWhere, 0x1, L"Unknown token.", "NAME"), "token,$module", L"Unknown token.",
       {{"token", 'A', "NAME", L"", 0}}},
      {Common::MakeErrorWithFunction(kWhere, 0x2, L"Not supported.", "IOCTL"), "function,$module",
       L"Not supported.", {{"function", 'A', "IOCTL", L"", 0}}},
      {Common::MakeErrorWithText(kWhere, 0x3, L"Exit code.", 7), "IsReturnCode,$module", L"Exit code.",
       {{"IsReturnCode", 'N', "", L"", 7}}},
      {Common::MakeReturnCodeError(kWhere, 0x3, L"Exit code."), "IsReturnCode,$module", L"Exit code.",
       {{"IsReturnCode", 'N', "", L"", 1}}},
      {Common::MakeErrorWithSymbol(kWhere, 0x4, L"Bad escape.", L"%zz"), "symbol,$module", L"Bad escape.",
       {{"symbol", 'W', "", L"%zz", 0}}},
      {Common::MakeErrnoError(kWhere, 0x5, 11), "Errno,$module", L"", {{"Errno", 'N', "", L"", 11}}},
      {Error(kWhere, 0x6, L"plain wide"), "$module", L"plain wide", {}},
  };
  for (const auto& c : cases) {
    const Common::ErrorNode* node = c.error.GetNode();
    const Common::ErrorType& type = *node->type;
    EXPECT_STREQ(type.GetParamNames(node), c.names);
    EXPECT_EQ(c.error.GetText(), c.text);
    EXPECT_STREQ(type.GetTextParamA(node, "$module"), ModuleName());
    for (const auto& p : c.params) {
      const char* narrow = type.GetTextParamA(node, p.name.c_str());
      const wchar_t* wide = type.GetTextParamW(node, p.name.c_str());
      std::uint64_t number = type.GetNumberParam(node, p.name.c_str());
      EXPECT_EQ(narrow != nullptr, p.kind == 'A') << p.name;
      EXPECT_EQ(wide != nullptr, p.kind == 'W') << p.name;
      if (narrow != nullptr) {
        EXPECT_EQ(narrow, p.narrow);
      }
      if (wide != nullptr) {
        EXPECT_EQ(wide, p.wide);
      }
      EXPECT_EQ(number, p.number);
      // Names match whole and case-sensitively.
      std::string upper = p.name;
      // Flips the case of an ASCII letter: 't' (0x74) becomes 'T' (0x54), and 'E' becomes 'e'. The
      // name must start with a letter.
      upper[0] = static_cast<char>(upper[0] ^ 0x20);
      EXPECT_EQ(type.GetTextParamA(node, upper.c_str()), nullptr);
      // One letter too many, then the first letter missing. A loose match on the errno kind would
      // return 11 here instead of 0.
      EXPECT_EQ(type.GetNumberParam(node, (p.name + "x").c_str()), 0u);
      EXPECT_EQ(type.GetNumberParam(node, p.name.substr(1).c_str()), 0u);
    }
  }
}

// Five letters for the text and four parameters: source and target are wide, tool is narrow,
// attempts is a number. $module is listed without a letter.
constexpr Common::ErrorKind kCopyKind{true, "WWWAN", "source,target,tool,attempts,$module"};

TEST(ErrorKinds, DeclaredKindStoresEverySlotTypeAndClones) {
  std::wstring target = L"C:\\dst";
  Error error = kCopyKind.Make(kWhere, 0x70001, {L"Copy failed.", L"C:\\src", target, "robocopy", 3});
  const Common::ErrorNode* node = error.GetNode();
  const Common::ErrorType& type = *node->type;
  EXPECT_EQ(error.GetText(), L"Copy failed.");
  EXPECT_STREQ(type.GetTextParamW(node, "source"), L"C:\\src");
  EXPECT_STREQ(type.GetTextParamW(node, "target"), L"C:\\dst");
  EXPECT_STREQ(type.GetTextParamA(node, "tool"), "robocopy");
  EXPECT_EQ(type.GetNumberParam(node, "attempts"), 3u);
  // A lookup of the wrong type answers nothing.
  EXPECT_EQ(type.GetTextParamA(node, "source"), nullptr);
  EXPECT_EQ(type.GetNumberParam(node, "tool"), 0u);

  Common::ErrorNode* clone = type.Clone(node);
  ASSERT_NE(clone, nullptr);
  // Overwrites all six characters of the source string in place, so a node or clone that pointed
  // at it would now read x's.
  target.assign(6, L'x');
  // Adopt takes over the reference the clone was born with, so the count stays 1. The raw pointer
  // stays usable as long as this handle lives.
  Error cloned = Error::Adopt(clone);
  EXPECT_EQ(clone->refCount.load(), 1);
  EXPECT_EQ(clone->next, nullptr);
  EXPECT_STREQ(type.GetTextParamW(clone, "target"), L"C:\\dst");
  EXPECT_STREQ(type.GetTextParamA(clone, "tool"), "robocopy");
}

TEST(ErrorKinds, MissingOrMistypedValuesAreStoredEmpty) {
  // Values are matched by position. The number 5 does not fit the wide slot of source, which stays
  // null without shifting target, and the two values left out read as null and 0.
  Error error = kCopyKind.Make(kWhere, 0x70001, {L"Copy failed.", 5, L"C:\\dst"});
  const Common::ErrorNode* node = error.GetNode();
  const Common::ErrorType& type = *node->type;
  EXPECT_EQ(type.GetTextParamW(node, "source"), nullptr);
  EXPECT_STREQ(type.GetTextParamW(node, "target"), L"C:\\dst");
  EXPECT_EQ(type.GetTextParamA(node, "tool"), nullptr);
  EXPECT_EQ(type.GetNumberParam(node, "attempts"), 0u);
}

}  // namespace
