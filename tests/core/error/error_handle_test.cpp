/*
 * Exercises the error handle: how errors are made, how handles share reference-counted nodes, and
 * how causes are attached, found and replaced. A chain is a linked list of nodes, so several tests
 * compare node pointers and reference counts to tell sharing from cloning. Allocation failures are
 * injected just before the call under test. The last tests cover the holder of a last error and
 * the location macro, whose checks depend on the layout of the source lines.
 */
#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/error/error_node.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

namespace {

using Common::Error;

constexpr Common::ErrorLocation kWhere{0xABC0000000000 + 12, "src/app/widget.cpp", "App::Widget::Run", 12};

// Reads the head node alone and dereferences it, so the error must not be empty.
std::uint64_t SystemCodeOf(const Error& error) {
  return error.GetNode()->type->GetNumberParam(error.GetNode(), "code");
}

// GetNode hands out a plain pointer, so asking does not change the count. The error must not be
// empty.
std::int32_t RefCount(const Error& error) { return error.GetNode()->refCount.load(); }

TEST(ErrorMakers, CodeZeroGivesTheEmptyErrorWhateverTheText) {
  const std::vector<std::function<Error()>> makers = {
      [] { return Error(kWhere, 0, L"text"); },
      [] { return Error(kWhere, 0, nullptr); },
      [] { return Error::FromAnsiText(kWhere, 0, "text"); },
      [] { return Error::FromCode(kWhere, 0); },
      [] { return Common::MakeErrorWithToken(kWhere, 0, L"text", "token"); },
      [] { return Common::MakeReturnCodeError(kWhere, 0, L"text"); },
      [] { return Common::MakeErrnoError(kWhere, 0, 2); },
  };
  // Code 0 means no error: text, token and errno value are all dropped, and the getters must still
  // work without a node.
  for (const auto& make : makers) {
    Error error = make();
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_FALSE(error.IsSet());
    EXPECT_EQ(error.GetCode(), 0u);
    EXPECT_EQ(error.GetText(), L"");
    EXPECT_TRUE(error.GetCause().IsEmpty());
  }
}

TEST(ErrorMakers, TextsOfEachCoreKind) {
  struct Case {
    Error error;
    std::wstring text;
  };
  // A null text reads back as an empty string, and kinds without a text of their own do the same.
  const std::vector<Case> cases = {
      {Error(kWhere, 0x10001, L"wide \u00e9 text"), L"wide \u00e9 text"},
      {Error(kWhere, 0x10001, nullptr), L""},
      // Narrow texts are widened byte by byte, not decoded as UTF-8.
      {Error::FromAnsiText(kWhere, 0x10002, "caf\xC3\xA9"), std::wstring(L"caf") + L'\xC3' + L'\xA9'},
      {Error::FromAnsiText(kWhere, 0x10002, nullptr), L""},
      {Error::FromCode(kWhere, 0x10003), L""},
      {Common::MakeErrnoError(kWhere, 0x10004, 13), L""},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.error.IsSet());
    EXPECT_EQ(c.error.GetText(), c.text);
    EXPECT_EQ(c.error.GetLocation().id, kWhere.id);
    EXPECT_STREQ(c.error.GetLocation().function, kWhere.function);
  }
}

TEST(ErrorMakers, FailedAllocationGivesTheStaticOutOfMemoryNode) {
  // Kept as functions so that each error is built after the failure is armed, not while this list
  // is being filled.
  const std::vector<std::function<Error()>> makers = {
      [] { return Error(kWhere, 0x10001, L"text"); },
      [] { return Error::FromAnsiText(kWhere, 0x10001, "text"); },
      [] { return Error::FromCode(kWhere, 0x10001); },
      [] { return Common::MakeErrorWithToken(kWhere, 0x10001, L"text", "token"); },
  };
  for (const auto& make : makers) {
    Common::detail::FailErrorAllocationsForTesting(1);
    Error error = make();
    EXPECT_EQ(error.GetNode(), Error::GetOutOfMemoryNode());
    // The requested code 0x10001 is lost; the caller sees the out-of-memory code instead.
    EXPECT_EQ(error.GetCode(), Common::kOutOfMemoryCode);
  }
  // However often its references are released, the node stays alive.
  const std::int32_t before = Error::GetOutOfMemoryNode()->refCount.load();
  for (int i = 0; i < 100; ++i) {
    // One armed failure serves one allocation, so it is set again in each round.
    Common::detail::FailErrorAllocationsForTesting(1);
    Error copy = Error::FromCode(kWhere, 1);
    // Two handles to the static node are released per round. A count that is not balanced would
    // drift by up to 200 over the loop.
    Error another = copy;
  }
  EXPECT_EQ(Error::GetOutOfMemoryNode()->refCount.load(), before);
  // The node needs a reference beyond those of the handles, or the last release would bring its
  // count to zero.
  EXPECT_GE(before, 1);
  EXPECT_EQ(Error::GetOutOfMemoryNode()->code, Common::kOutOfMemoryCode);
}

TEST(ErrorMakers, CatalogTextIsReferencedAndOtherTextsAreCopied) {
  const wchar_t* catalogText = Common::GetLocalizedString(Common::Msg::Success);
  Error fromCatalog(kWhere, 0x10001, catalogText);
  // Slot 0 belongs to the text. For a catalog text it holds the caller's pointer itself, which is
  // valid because the catalog string stays in place.
  EXPECT_EQ(fromCatalog.GetNode()->Slots()[0], reinterpret_cast<std::uintptr_t>(catalogText));
  EXPECT_EQ(fromCatalog.GetText(), L"Success");

  Error fromStack;
  {
    wchar_t buffer[] = L"temporary text";
    fromStack = Error(kWhere, 0x10001, buffer);
    // For a copied text the slot holds a value below the node's own size, so it is a position
    // inside the node and not the address of the buffer.
    EXPECT_LT(fromStack.GetNode()->Slots()[0], fromStack.GetNode()->size);
    // Overwrites the 9 letters of "temporary" while the buffer still exists, so an error that had
    // kept the pointer would show the change.
    std::wmemset(buffer, L'x', 9);
  }
  EXPECT_EQ(fromStack.GetText(), L"temporary text");
}

TEST(ErrorHandle, CopiesShareNodesAndAssignmentIsSafe) {
  Error error(kWhere, 0x10001, L"a");
  {
    Error copy = error;
    EXPECT_EQ(copy.GetNode(), error.GetNode());
    EXPECT_EQ(RefCount(error), 2);
  }
  EXPECT_EQ(RefCount(error), 1);
  Error& self = error;
  // With a count of 1, releasing the old node before taking the new reference would free the node
  // being assigned.
  error = self;
  EXPECT_EQ(RefCount(error), 1);
  EXPECT_EQ(error.GetText(), L"a");
  Error moved = std::move(error);
  // A move hands over the node and leaves the source empty, so the source can still be queried.
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_EQ(moved.GetText(), L"a");
}

TEST(ErrorHandle, IsThrownAndCaughtByReferenceWithItsChain) {
  static_assert(sizeof(Error) == sizeof(void*));
  try {
    // The exception object is made from the handle before the temporary dies, and shares the
    // nodes, so the cause arrives with the head.
    throw Error(kWhere, 0x10005, L"thrown").AddWindowsError(5);
  } catch (const Error& caught) {
    EXPECT_EQ(caught.GetCode(), 0x10005u);
    EXPECT_EQ(caught.GetCause().GetCode(), Common::kSystemErrorCode);
  }
}

TEST(ErrorChain, SetCauseCases) {
  // Empty error: becomes the cause.
  Error cause(kWhere, 0x20001, L"cause");
  Error empty;
  empty.SetCause(cause);
  // With no head to attach to, the handle shares the cause's own node and makes no new one.
  EXPECT_EQ(empty.GetNode(), cause.GetNode());

  // Sole owner with an empty cause: old causes are removed.
  Error sole(kWhere, 0x20002, L"sole");
  sole.SetCause(cause);
  EXPECT_EQ(sole.GetCause().GetCode(), 0x20001u);
  sole.SetCause(Error());
  EXPECT_TRUE(sole.GetCause().IsEmpty());

  // The whole tail is replaced.
  Error chained(kWhere, 0x20003, L"head");
  // The old tail has two nodes; the checks below show that neither is left behind the new cause.
  chained.SetCause(Error(kWhere, 0x20004, L"old").AddWindowsError(5));
  chained.SetCause(cause);
  EXPECT_EQ(chained.GetCause().GetCode(), 0x20001u);
  EXPECT_TRUE(chained.GetCause().GetCause().IsEmpty());
}

TEST(ErrorChain, SetCauseOnASharedHeadChangesOnlyThisHandle) {
  Error original(kWhere, 0x20001, L"head");
  original.AddWindowsError(5);
  // The head now has two owners, so changing its link in place would also change original.
  // SetCause therefore gives copy a cloned head.
  Error copy = original;
  copy.SetCause(Error(kWhere, 0x20002, L"new cause"));
  EXPECT_NE(copy.GetNode(), original.GetNode());
  EXPECT_EQ(copy.GetText(), L"head");
  EXPECT_EQ(copy.GetCause().GetCode(), 0x20002u);
  EXPECT_EQ(original.GetCause().GetCode(), Common::kSystemErrorCode);
  // Copy has let go of the old head, which is back to a single owner.
  EXPECT_EQ(RefCount(original), 1);
}

TEST(ErrorChain, FailedCloneLeavesTheErrorWithoutTheNewCause) {
  Error original(kWhere, 0x20001, L"head");
  original.AddWindowsError(5);
  Error copy = original;
  Error cause(kWhere, 0x20002, L"new cause");
  // The failure hits the clone of the shared head, the step SetCause needs before it can attach
  // anything.
  Common::detail::FailErrorAllocationsForTesting(1);
  copy.SetCause(cause);
  EXPECT_EQ(copy.GetNode(), original.GetNode());
  EXPECT_EQ(copy.GetCause().GetCode(), Common::kSystemErrorCode);
  // The cause must not keep a reference from the failed attempt, or its node would leak.
  EXPECT_EQ(RefCount(cause), 1);
}

TEST(ErrorChain, AttachingSystemCodes) {
  struct Case {
    std::function<void(Error&)> attach;
    std::uint64_t stored;
    const char* function;
  };
  // Windows codes are stored as HRESULTs: 5 becomes 0x80070005, 0x12345 keeps its low 16 bits and
  // becomes 0x80072345, while 0 and values that are already HRESULTs stay as they are. An NTSTATUS
  // gets bit 0x10000000, so 0xC0000022 becomes 0xD0000022. Without a given location, the node
  // names the Add method itself.
  const std::vector<Case> cases = {
      {[](Error& e) { e.AddWindowsError(5); }, 0x80070005, "Common::Error::AddWindowsError"},
      {[](Error& e) { e.AddWindowsError(0); }, 0, "Common::Error::AddWindowsError"},
      {[](Error& e) { e.AddWindowsError(0x12345); }, 0x80072345, "Common::Error::AddWindowsError"},
      {[](Error& e) { e.AddWindowsError(0x80070002); }, 0x80070002, "Common::Error::AddWindowsError"},
      {[](Error& e) { e.AddHResult(0x80004005); }, 0x80004005, "Common::Error::AddHResult"},
      {[](Error& e) { e.AddNTStatus(0xC0000022); }, 0xD0000022, "Common::Error::AddNTStatus"},
      {[](Error& e) { e.AddWindowsErrorAt(kWhere, 2); }, 0x80070002, "App::Widget::Run"},
  };
  for (const auto& c : cases) {
    Error error(kWhere, 0x30001, L"head");
    c.attach(error);
    Error cause = error.GetCause();
    ASSERT_EQ(cause.GetCode(), Common::kSystemErrorCode);
    EXPECT_EQ(SystemCodeOf(cause), c.stored);
    EXPECT_STREQ(cause.GetNode()->type->GetParamNames(cause.GetNode()), "code,$module");
    EXPECT_STREQ(cause.GetLocation().function, c.function);
  }
  // On an empty error the system node is the whole error.
  Error empty;
  empty.AddWindowsError(5);
  EXPECT_EQ(empty.GetCode(), Common::kSystemErrorCode);
}

TEST(ErrorChain, SystemErrorTexts) {
  struct Case {
    std::function<void(Error&)> attach;
    std::wstring text;
  };
  // The same message is expected whether code 5 came in as a Windows code or as the HRESULT
  // 0x80070005.
  const std::vector<Case> cases = {
      // One-line messages lose their final period and line break.
      {[](Error& e) { e.AddWindowsError(5); }, L"Access is denied"},
      {[](Error& e) { e.AddHResult(0x80070005); }, L"Access is denied"},
      // Multi-line messages keep it; NTSTATUS texts come from the NTDLL table.
      {[](Error& e) { e.AddNTStatus(0xC0000022); },
       L"{Access Denied}\nA process has requested access to an object, but has not been granted those access "
       L"rights."},
      {[](Error& e) { e.AddNTStatus(0xC0000034); }, L"Object Name not found"},
      // Unknown codes have no text; the code stays available.
      {[](Error& e) { e.AddWindowsError(0x7FFF); }, L""},
  };
  for (const auto& c : cases) {
    Error error(kWhere, 0x30001, L"head");
    c.attach(error);
    EXPECT_EQ(error.GetCause().GetText(), c.text);
  }
}

TEST(ErrorChain, FindByCodeAndGetCause) {
  Error error(kWhere, 0x40001, L"top");
  error.SetCause(Error(kWhere, 0x40002, L"middle").SetCause(Error(kWhere, 0x40003, L"bottom")));
  // The result is a handle to the node inside the chain, not a copy, so its own causes can be
  // followed from it.
  Error middle = error.FindByCode(0x40002);
  EXPECT_EQ(middle.GetText(), L"middle");
  EXPECT_EQ(middle.GetCause().GetText(), L"bottom");
  EXPECT_EQ(error.FindByCode(0x40001).GetNode(), error.GetNode());
  EXPECT_TRUE(error.FindByCode(0x49999).IsEmpty());
  EXPECT_TRUE(Error().FindByCode(0x40001).IsEmpty());
  EXPECT_EQ(error.GetCause().GetNode(), middle.GetNode());
  // Stepping past the last cause gives an empty error, so a walk needs no null checks.
  EXPECT_TRUE(error.GetCause().GetCause().GetCause().IsEmpty());
}

TEST(ErrorHolder, HasErrorOnlyWhenSet) {
  struct Holder : Common::ErrorHolder {};
  Holder holder;
  EXPECT_FALSE(holder.HasError());
  holder.SetLastError(Error(kWhere, 0x50001, L"x"));
  EXPECT_TRUE(holder.HasError());
  // Taking moves the error out, so the holder has none afterwards.
  Error taken = holder.TakeLastError();
  EXPECT_EQ(taken.GetCode(), 0x50001u);
  EXPECT_FALSE(holder.HasError());
}

TEST(ErrorLocation, MacroNamesFileFunctionAndLine) {
  // Keep these statements on consecutive lines: the check against __LINE__ - 3 counts back to the
  // second macro, and a line inserted between them breaks it. The id is a per-file base plus the
  // line, so ids differ by as much as lines do.
  Common::ErrorLocation first = COMMON_ERROR_LOCATION;
  Common::ErrorLocation second = COMMON_ERROR_LOCATION;
  EXPECT_EQ(second.id - first.id, second.line - first.line);
  EXPECT_EQ(first.id - first.line, second.id - second.line);
  EXPECT_EQ(second.line, static_cast<std::uint32_t>(__LINE__ - 3));
  EXPECT_STREQ(first.file, __FILE__);
  EXPECT_STREQ(first.function, "{anonymous}::ErrorLocation_MacroNamesFileFunctionAndLine_Test::TestBody");
  // A location taken inside a lambda names the enclosing function; the lambda part is cut off.
  auto inLambda = [] { return COMMON_ERROR_LOCATION; };
  EXPECT_STREQ(inLambda().function, first.function);
}

TEST(ErrorLocation, QualifiedFunctionNameCutsSignatures) {
  struct Case {
    const char* pretty;
    const char* name;
  };
  // The return type, the argument list and what follows it are cut. Spaces and commas inside the
  // angle brackets of a return type do not split the name, and template arguments of the function
  // itself stay, as in f<double>.
  const Case cases[] = {
      {"static Common::Error Common::Error::AddHResult(uint32_t)", "Common::Error::AddHResult"},
      {"void Ns::C::f(T, int) const [with T = double]", "Ns::C::f"},
      {"Ns::C::f<double>(double, int) const::<lambda()>", "Ns::C::f<double>"},
      {"std::map<int, int> Ns::Make(std::pair<int, int>)", "Ns::Make"},
      {"int main()", "main"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, Common::QualifiedFunctionName(c.pretty)) << c.pretty;
  // The run-time name of a caller's location is the one the macro gives.
  const Common::ErrorLocation here = COMMON_ERROR_LOCATION;
  EXPECT_EQ(here.function, Common::QualifiedFunctionName(std::source_location::current().function_name()));
  // Here the run-time signature is that of the lambda, and it must shorten to the same name as the
  // surrounding function.
  auto inLambda = [] { return std::source_location::current(); };
  EXPECT_EQ(here.function, Common::QualifiedFunctionName(inLambda().function_name()));
}

}  // namespace
