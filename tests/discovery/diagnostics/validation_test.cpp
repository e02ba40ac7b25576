/*
 * Checks the composites that join validators by a strict and, a lenient and or an or, the
 * decorating validator, and the tracing of errors. Children run in the order they were added, and
 * what becomes of a child's error depends on the composite, the mode given to Add and an optional
 * strategy. FakeValidator scripts the children, RecordingStrategy shows which errors reached a
 * strategy, and TraceCapture shows which were logged. An empty error means success throughout.
 */
#include "discovery/diagnostics/validation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/error/trace.h"
#include "support/trace_capture.h"

namespace {

using namespace DedIzeriz;
using namespace DedIzeriz::Diagnostics;

// Answers its scripted result (or throws it) and counts its runs.
class FakeValidator : public Validator {
 public:
  // The flag decides whether the same error is thrown or returned, which the composites treat
  // differently.
  FakeValidator(Common::Error result, bool raise = false) : result_(std::move(result)), raise_(raise) {}
  Common::Error Validate() override {
    ++runs;
    if (raise_) throw result_;
    return result_;
  }
  int runs = 0;

 private:
  Common::Error result_;
  bool raise_;
};

class RecordingStrategy : public ErrorHandlingStrategy {
 public:
  // Handing the error back unchanged keeps it a failure, so the mode still decides what follows.
  Common::Error OnError(const Common::Error& error) override {
    seen.push_back(error.GetCode());
    return error;
  }
  std::vector<std::uint32_t> seen;
};

// The lenient form tells these two apart: a failure counts there only if its chain holds a
// return-code error.
Common::Error Plain(std::uint32_t code) { return Common::Error(COMMON_ERROR_LOCATION, code, L"plain"); }
Common::Error ReturnCode(std::uint32_t code) { return Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, code, L"rc"); }

using TestSupport::TraceCapture;

TEST(Validation, StrictAndStopsAtTheFirstThrownFailure) {
  auto a = std::make_shared<FakeValidator>(Common::Error());
  auto b = std::make_shared<FakeValidator>(Plain(0x10));
  auto c = std::make_shared<FakeValidator>(Common::Error());
  auto validation = CreateStrictAndValidation();
  validation->Add(a, EHM_THROW).Add(b, EHM_THROW).Add(c, EHM_THROW);
  EXPECT_EQ(0x10u, validation->Validate().GetCode());
  EXPECT_EQ(0, c->runs);
  // Without children both forms pass; the or does not answer its 0x99 although no child succeeded.
  EXPECT_TRUE(CreateStrictAndValidation()->Validate().IsEmpty());
  EXPECT_TRUE(CreateOrValidation(Plain(0x99))->Validate().IsEmpty());
}

// The first child has no return code in its chain, so it is traced and bypasses the strategy. The
// second is plain at its head, but its cause is a return code, which is enough to reach the
// strategy.
TEST(Validation, LenientAndPassesOnOnlyReturnCodeFailures) {
  TraceCapture capture;
  auto strategy = std::make_shared<RecordingStrategy>();
  auto validation = CreateLenientAndValidation();
  Common::Error decorated = Plain(0x5B007C);
  decorated.SetCause(ReturnCode(0x15D0775));
  validation->Add(std::make_shared<FakeValidator>(Plain(0x20)), EHM_SILENT, strategy)
      .Add(std::make_shared<FakeValidator>(decorated), EHM_SILENT, strategy);
  EXPECT_TRUE(validation->Validate().IsEmpty()) << "silent: the strategy's result is dropped";
  EXPECT_EQ(std::vector<std::uint32_t>{0x5B007C}, strategy->seen);
  EXPECT_EQ(std::vector<std::uint32_t>{0x20}, TraceCapture::Traced());

  auto throwing = CreateLenientAndValidation();
  throwing->Add(std::make_shared<FakeValidator>(ReturnCode(0x30)), EHM_THROW, strategy);
  // EHM_THROW concerns the composite's answer: the error is returned from Validate and does not
  // leave it as an exception.
  EXPECT_EQ(0x30u, throwing->Validate().GetCode());
}

// The composite catches the exception and returns its error, although the mode is silent and the
// error is no return code. Neither leniency nor mode applies to a raised error.
TEST(Validation, AThrownChildIsTheAnswerWithoutItsStrategy) {
  auto strategy = std::make_shared<RecordingStrategy>();
  auto validation = CreateLenientAndValidation();
  validation->Add(std::make_shared<FakeValidator>(Plain(0xAC0001), true), EHM_SILENT, strategy);
  EXPECT_EQ(0xAC0001u, validation->Validate().GetCode());
  EXPECT_TRUE(strategy->seen.empty());
}

// The first success ends the run, and the failure before it leaves no trace. Child failures are
// therefore held back until all have failed; then they are traced in order, 1 and 2, and 0x99 is
// the answer in their place.
TEST(Validation, OrAnswersItsOwnErrorOnlyWhenEveryChildFailed) {
  TraceCapture capture;
  auto third = std::make_shared<FakeValidator>(Plain(3));
  auto passing = CreateOrValidation(Plain(0x99));
  passing->Add(std::make_shared<FakeValidator>(Plain(1)), EHM_THROW)
      .Add(std::make_shared<FakeValidator>(Common::Error()), EHM_THROW)
      .Add(third, EHM_THROW);
  EXPECT_TRUE(passing->Validate().IsEmpty());
  EXPECT_EQ(0, third->runs);
  EXPECT_TRUE(TraceCapture::Traced().empty());

  auto failing = CreateOrValidation(Plain(0x99));
  failing->Add(std::make_shared<FakeValidator>(Plain(1)), EHM_THROW).Add(std::make_shared<FakeValidator>(Plain(2)), EHM_THROW);
  EXPECT_EQ(0x99u, failing->Validate().GetCode());
  EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), TraceCapture::Traced());
}

TEST(Validation, RefusedAdditionsLeaveTheCompositeAsItWas) {
  auto validation = CreateStrictAndValidation();
  auto child = std::make_shared<FakeValidator>(Plain(1));
  try {
    // Silent mode is refused in the form without a strategy; the lenient test above uses it with
    // one.
    validation->Add(child, EHM_SILENT);
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ(kExpressionTestFailed, e.GetCode());
  }
  try {
    validation->Add(child, static_cast<ErrorHandlingMode>(3), std::make_shared<RecordingStrategy>());
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ(kUnknownErrorHandlingMode, e.GetCode());
    EXPECT_EQ(L"Error handling mode is unknown: '3'.", e.GetText());
  }
  // The refusal has to come before the child is stored, or this run would reach it and the count
  // would not stay 0.
  EXPECT_TRUE(validation->Validate().IsEmpty());
  EXPECT_EQ(0, child->runs);
}

// The decoration becomes the head and the child's error its cause. ErrorIsReturnCode judges the
// head alone and says no, while ChainHasReturnCode finds 0x15D0773 below it.
TEST(Validation, DecorationComesFirstInTheChain) {
  auto decorated = CreateDecoratingValidator(std::make_unique<FakeValidator>(ReturnCode(0x15D0773)), Plain(0x5B007C));
  const Common::Error e = decorated->Validate();
  EXPECT_EQ(0x5B007Cu, e.GetCode());
  EXPECT_EQ(0x15D0773u, e.GetCause().GetCode());
  EXPECT_TRUE(ChainHasReturnCode(e));
  EXPECT_FALSE(ErrorIsReturnCode(e));
}

std::string ExpressionOf(const Common::Error& e) {
  const Common::ErrorNode* node = e.GetNode();
  const char* text = node ? node->type->GetTextParamA(node, "Expression") : nullptr;
  return text ? text : "";
}

// A strategy that wrongly answers success.
class SwallowingStrategy : public ErrorHandlingStrategy {
 public:
  Common::Error OnError(const Common::Error&) override { return Common::Error(); }
};

// The empty expressions and trace lists are compared too, so each case also fixes what must not
// happen. A strategy that answers success trips the check on "error", and that failed check is the
// answer instead of 0x10, with nothing traced.
TEST(Validation, ModesOfAStrictAnd) {
  struct Case {
    const char* name;
    ErrorHandlingMode mode;
    std::shared_ptr<ErrorHandlingStrategy> strategy;
    std::uint32_t answer;
    std::string expression;
    std::vector<std::uint32_t> traced;
  } cases[] = {
      {"trace: logged, passes", EHM_TRACE, nullptr, 0, "", {0x10}},
      {"throw: the failure is the answer", EHM_THROW, nullptr, 0x10, "", {}},
      {"a strategy answering success breaks its contract", EHM_TRACE, std::make_shared<SwallowingStrategy>(),
       kExpressionTestFailed, "error", {}},
      {"a caller strategy with trace", EHM_TRACE, std::make_shared<RecordingStrategy>(), 0, "", {0x10}},
  };
  for (const Case& c : cases) {
    TraceCapture capture;
    auto validation = CreateStrictAndValidation();
    auto child = std::make_shared<FakeValidator>(Plain(0x10));
    // A null strategy selects the shorter form of Add, so the table covers both forms.
    if (c.strategy) validation->Add(child, c.mode, c.strategy);
    else validation->Add(child, c.mode);
    const Common::Error answer = validation->Validate();
    EXPECT_EQ(c.answer, answer.GetCode()) << c.name;
    EXPECT_EQ(c.expression, ExpressionOf(answer)) << c.name;
    EXPECT_EQ(c.traced, TraceCapture::Traced()) << c.name;
    EXPECT_EQ(1, child->runs) << c.name;
  }
}

TEST(Validation, AnUnknownModeIsRefusedByBothForms) {
  auto validation = CreateLenientAndValidation();
  auto child = std::make_shared<FakeValidator>(ReturnCode(1));
  for (bool withStrategy : {false, true}) {
    try {
      if (withStrategy) validation->Add(child, static_cast<ErrorHandlingMode>(3), std::make_shared<RecordingStrategy>());
      else validation->Add(child, static_cast<ErrorHandlingMode>(3));
      ADD_FAILURE() << withStrategy;
    } catch (const Common::Error& e) {
      EXPECT_EQ(kUnknownErrorHandlingMode, e.GetCode());
    }
  }
  try {
    validation->Add(child, EHM_SILENT);
    ADD_FAILURE();
  } catch (const Common::Error& e) {
    EXPECT_EQ("mode != EHM_SILENT", ExpressionOf(e));
  }
  // Covers all three refused additions at once, since they went to the same composite with the
  // same child.
  EXPECT_TRUE(validation->Validate().IsEmpty());
  EXPECT_EQ(0, child->runs);
}

// Levels 1, 3 and 5 arrive as given, while 0, 6 and -1 are replaced by 4.
TEST(Validation, TraceErrorLevels) {
  struct Case {
    int level;
    int traced;
  } cases[] = {{1, 1}, {3, 3}, {5, 5}, {0, 4}, {6, 4}, {-1, 4}};
  // Static storage lets the callback write to it without a capture.
  static int s_level = 0;
  const auto previous = Common::SetTraceErrorCallback([](int level, const Common::Error&) { s_level = level; });
  const int threshold = Common::GetTraceThreshold();
  // At 1 the threshold lets every level of the table through, whatever was set before.
  Common::SetTraceThreshold(1);
  for (const Case& c : cases) {
    // Reset before each call, so a callback that stays away shows as 0 and not as the level of the
    // previous case.
    s_level = 0;
    EXPECT_TRUE(DedIzeriz::TraceError(c.level, Plain(1))) << c.level;
    EXPECT_EQ(c.traced, s_level) << c.level;
  }
  s_level = 0;
  // The result tells whether there was an error at all; an empty one does not reach the callback.
  EXPECT_FALSE(DedIzeriz::TraceError(3, Common::Error()));
  EXPECT_EQ(0, s_level);
  // Threshold and callback outlast the test and must be put back. The checks above are EXPECTs,
  // which do not leave the function; a failing ASSERT would skip these two lines.
  Common::SetTraceThreshold(threshold);
  Common::SetTraceErrorCallback(previous);
}

}  // namespace
