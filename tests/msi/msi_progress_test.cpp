/*
 * Drives the progress handlers with scripted installer messages and compares the reports that
 * reach a recording callback. A table entry lists Steps; RunSteps sends each message through Send
 * and takes the reports it caused, so a surplus or missing report is tied to its step.
 * TicksProgress and ActionProgress are tested alone, the adapter's stage texts and the split of a
 * phase group after that. TotalProgress comes last, behind the adapter as in a real run, where it
 * moves through phases that each own a part of the range from 0 to 100.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "msi/progress/action_progress.h"
#include "msi/progress/msi_install_progress_adapter.h"
#include "msi/progress/ticks_progress.h"
#include "msi/progress/total_progress.h"

namespace {

using EnterpriseInstaller::ProgressCallback;
using EnterpriseInstaller::Msi::ActionProgress;
using EnterpriseInstaller::Msi::MsiInstallProgressAdapter;
using EnterpriseInstaller::Msi::PhaseGroupWidths;
using EnterpriseInstaller::Msi::ProgressHandler;
using EnterpriseInstaller::Msi::ProgressPhase;
using EnterpriseInstaller::Msi::TicksProgress;
using EnterpriseInstaller::Msi::TotalProgress;

// One call to the callback. Equality covers all four fields, so a report with the right position
// but another text counts as different.
struct Report {
  bool stage = false;  // SetStage, else SetProgress
  std::uint32_t value = 0;
  std::wstring text;
  std::uint32_t flags = 0;

  bool operator==(const Report&) const = default;
};

Report Stage(std::uint32_t stage, std::wstring text) { return {true, stage, std::move(text), 0}; }
// The text is empty by default, since the handlers tested alone report positions without one.
Report At(std::uint32_t position, std::wstring text = L"") { return {false, position, std::move(text), 0}; }

// GoogleTest finds this through the namespace of Report and uses it to print readable values when
// a comparison fails.
void PrintTo(const Report& report, std::ostream* out) {
  *out << (report.stage ? "stage " : "progress ") << report.value << " \""
       << Common::WideToUtf8String(report.text) << "\" flags " << report.flags;
}

// Keeps the reports in order of arrival; Take hands them over and leaves the list empty for the
// next step.
class RecordingCallback : public ProgressCallback {
 public:
  void SetStage(std::uint32_t stage, const std::wstring& text, std::uint32_t flags) override {
    reports.push_back({true, stage, text, flags});
  }
  void SetProgress(std::uint32_t percent, const std::wstring& text) override {
    reports.push_back({false, percent, text, 0});
  }
  // The reports since the last call.
  std::vector<Report> Take() { return std::exchange(reports, {}); }

  std::vector<Report> reports;
};

// One message of the installer to a progress handler.
struct Message {
  // The kind decides which fields count: `text` for an action start or data, `ticks` for the
  // resets, additions and ticks per action. A plain tick uses neither.
  enum Kind { kStart, kData, kReset, kBackReset, kAdd, kPerAction, kTick } kind;
  std::wstring text;
  std::uint32_t ticks = 0;
};

Message Start(std::wstring text) { return {Message::kStart, std::move(text), 0}; }
Message Data() { return {Message::kData, L"data", 0}; }
Message Reset(std::uint32_t total) { return {Message::kReset, L"", total}; }
Message BackReset(std::uint32_t total) { return {Message::kBackReset, L"", total}; }
Message Add(std::uint32_t ticks) { return {Message::kAdd, L"", ticks}; }
Message PerAction(std::uint32_t ticks) { return {Message::kPerAction, L"", ticks}; }
Message Tick() { return {Message::kTick, L"", 0}; }

// Both kinds of reset end in the same handler method and differ just in the direction flag.
void Send(ProgressHandler& handler, const Message& message) {
  switch (message.kind) {
    case Message::kStart: handler.ActionStart(message.text); break;
    case Message::kData: handler.ActionData(message.text); break;
    case Message::kReset: handler.Reset(message.ticks, true); break;
    case Message::kBackReset: handler.Reset(message.ticks, false); break;
    case Message::kAdd: handler.AddTicks(message.ticks); break;
    case Message::kPerAction: handler.SetTicksPerAction(message.ticks); break;
    case Message::kTick: handler.ActionTick(); break;
  }
}

// A message and the reports it must cause, in order.
struct Step {
  // An empty report list is a check too: the message must then cause no report.
  Message message;
  std::vector<Report> reports;
};

// Runs the steps, checking the reports of each.
void RunSteps(RecordingCallback& sink, ProgressHandler& handler, const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Send(handler, steps[i].message);
    // Taking the reports empties the sink, so a late or doubled report can't be credited to the
    // next step. Whatever was reported before the first step counts towards step 0.
    EXPECT_EQ(steps[i].reports, sink.Take()) << "step " << i;
  }
}

struct HandlerCase {
  const char* name;
  std::vector<Step> steps;
};

TEST(TicksProgressTest, ReportsItsShareOfTheTicks) {
  // The position is the share of the total in whole percent, with fractions cut off. In the single
  // precision case 29 + 24 = 53 of 100 gives 52, because 0.53 as a float lies just below its
  // value. For rollback the share is what remains: 50 of 200 ticks leave 75, and ticks past the
  // total stay at 0. The 32-bit count wraps, so 0xFFFFFFFF + 1 is 0 and the position falls back to
  // 0.
  const std::vector<HandlerCase> cases = {
      {"fresh handler is complete", {{Start(L"x"), {At(100)}}}},
      {"reset reports zero", {{Reset(1000), {At(0)}}, {Add(500), {At(50)}}, {Add(499), {At(99)}}, {Add(1), {At(100)}}}},
      {"zero total is complete", {{Reset(0), {At(100)}}, {Add(5), {At(100)}}}},
      {"counts past the total stay complete", {{Reset(10), {At(0)}}, {Add(25), {At(100)}}}},
      {"single precision truncation",
       {{Reset(100), {At(0)}}, {Add(29), {At(29)}}, {Add(24), {At(52)}}, {Add(47), {At(100)}}}},
      {"ticks per action default to ten",
       {{Reset(100), {At(0)}}, {Tick(), {At(10)}}, {PerAction(25), {}}, {Tick(), {At(35)}}, {Tick(), {At(60)}}}},
      {"action data and its text are ignored", {{Reset(100), {At(0)}}, {Data(), {}}, {Start(L"a"), {At(0)}}}},
      {"rollback runs from 100 to 0",
       {{BackReset(200), {At(100)}}, {Add(50), {At(75)}}, {Add(150), {At(0)}}, {Add(10), {At(0)}}}},
      {"a later forward reset runs forward again", {{BackReset(10), {At(100)}}, {Reset(10), {At(0)}}}},
      {"additions wrap", {{Reset(100), {At(0)}}, {Add(0xFFFFFFFFu), {At(100)}}, {Add(1), {At(0)}}}},
      {"reset clears the count", {{Reset(10), {At(0)}}, {Add(5), {At(50)}}, {Reset(20), {At(0)}}, {Add(5), {At(25)}}}},
  };
  for (const HandlerCase& test : cases) {
    SCOPED_TRACE(test.name);
    RecordingCallback sink;
    // A new sink and handler per case, as counts and ticks per action would otherwise carry over.
    // The constructor must report nothing, or step 0 would fail.
    TicksProgress handler(sink);
    RunSteps(sink, handler, test.steps);
  }
}

TEST(ActionProgressTest, CountsActionStartsUpToTheMaximum) {
  RecordingCallback sink;
  ActionProgress handler(sink, 3);
  // Ticks and resets have no effect here; just action starts count. One of 3 is 33, two are 66,
  // and a fourth start stays at 100.
  RunSteps(sink, handler,
           {{Reset(10), {}},
            {Add(5), {}},
            {PerAction(1), {}},
            {Tick(), {}},
            {Data(), {}},
            {Start(L"a"), {At(33)}},
            {Start(L"b"), {At(66)}},
            {Start(L"c"), {At(100)}},
            {Start(L"d"), {At(100)}}});
}

TEST(ActionProgressTest, TruncatesInSinglePrecision) {
  RecordingCallback sink;
  ActionProgress handler(sink, 200);
  // Brings the count to 105, so that the next start gives 106 / 200 = 0.53, which is cut to 52 in
  // single precision.
  for (int i = 0; i < 105; ++i) handler.ActionStart(L"a");
  sink.Take();
  handler.ActionStart(L"a");  // 106 of 200
  EXPECT_EQ(std::vector<Report>{At(52)}, sink.Take());
}

TEST(MsiInstallProgressAdapterTest, GivesTheStagesTheRunsTexts) {
  struct Case {
    std::uint32_t stage;
    std::wstring text;
    std::uint32_t flags;
    Report expected;
  };
  // Stages 3 and 4 get the run's own texts even when the caller gives one; other stages keep their
  // text and flags.
  const std::vector<Case> cases = {
      {3, L"", 0, Stage(3, L"Installing")},
      {3, L"given", 0, Stage(3, L"Installing")},
      {4, L"", 0, Stage(4, L"Rolling back")},
      {1, L"Preparing", 0, Stage(1, L"Preparing")},
      {5, L"", 1, {true, 5, L"", 1}},
  };
  for (const Case& test : cases) {
    RecordingCallback sink;
    MsiInstallProgressAdapter adapter(sink, L"Installing", L"Rolling back");
    adapter.SetStage(test.stage, test.text, test.flags);
    EXPECT_EQ(std::vector<Report>{test.expected}, sink.reports) << test.stage;
  }
  RecordingCallback sink;
  MsiInstallProgressAdapter adapter(sink, L"Installing", L"Rolling back");
  // Positions pass through the adapter unchanged, text included.
  adapter.SetProgress(42, L"Copying");
  EXPECT_EQ(std::vector<Report>{At(42, L"Copying")}, sink.reports);
}

TEST(PhaseGroupWidthsTest, SplitsInDoublePrecisionAndTruncates) {
  struct Case {
    int width;
    std::array<int, 4> expected;
  };
  // The first three widths are 25, 4 and 70 percent, cut to whole numbers, and the last takes the
  // rest, so the four add up to the input. For 90 that is 22.5 to 22, 3.6 to 3 and 63 to 62,
  // because 0.7 * 90 falls just short of 63 in double precision; 90 - 87 leaves 3.
  const std::vector<Case> cases = {
      {100, {25, 4, 70, 1}},
      {90, {22, 3, 62, 3}},
      {45, {11, 1, 31, 2}},
      {30, {7, 1, 21, 1}},
      {3, {0, 0, 2, 1}},
      {0, {0, 0, 0, 0}},
  };
  for (const Case& test : cases) EXPECT_EQ(test.expected, PhaseGroupWidths(test.width)) << test.width;
}

// Reduces the phases to pairs of start and width, which can be compared directly.
std::vector<std::pair<int, int>> Layout(const TotalProgress& progress) {
  std::vector<std::pair<int, int>> layout;
  for (const ProgressPhase& phase : progress.Phases()) layout.emplace_back(phase.start, phase.width);
  return layout;
}

// A total progress behind the adapter, as an installation run uses it.
class TotalProgressTest : public ::testing::Test {
 protected:
  // Sends n action starts and drops their reports.
  void StartActions(int count, const std::wstring& text = L"Action") {
    for (int i = 0; i < count; ++i) progress_.ActionStart(text);
    // Also drops the stage report that the constructor of progress_ left in the sink.
    sink_.Take();
  }

  // The order of these three members matters: each is handed to the next, and progress_ already
  // reports a stage through the adapter while it is being constructed.
  RecordingCallback sink_;
  MsiInstallProgressAdapter adapter_{sink_, L"Installing", L"Rolling back"};
  TotalProgress progress_{adapter_};
};

TEST_F(TotalProgressTest, StartsInstallingWithOneGroupOverTheWholeRange) {
  EXPECT_EQ(std::vector<Report>{Stage(3, L"Installing")}, sink_.Take());
  // A start is the sum of the widths before it, so the phases cover 0 to 100 without gaps.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 25}, {25, 4}, {29, 70}, {99, 1}}), Layout(progress_));
  EXPECT_EQ(0u, progress_.CurrentPhase());
}

// The first phase counts action starts against 200 over a width of 25: seven give 0.875, cut to 0,
// and eight give 1. A forward reset moves to the next phase, as long as there is one, and starts
// its ticks at zero. With the third phase at 29 and 70 wide, 500 of 1000 ticks make 29 + 35 = 64.
// A rollback then scales that 64 down: after a quarter of its ticks 48 is left.
TEST_F(TotalProgressTest, FollowsTheMessagesOfARun) {
  // In the INSTALL case the message moves from the second phase to the third, which has had no
  // reset and so counts as complete: 29 + 70 = 99. Further ticks change nothing, and the next
  // reset enters the last phase, which starts at 99 too, so neither is reported. In the case of
  // equal positions, 10 + 10 + 10 of 1000 ticks stay at 25, and 270 reach 26, as 27 percent of 4
  // is 1.08.
  const std::vector<HandlerCase> cases = {
      {"seven actions stay at 0, the eighth reaches 1",
       {{Start(L"A1"), {At(0, L"A1")}},
        {Start(L"A2"), {At(0, L"A2")}},
        {Start(L"A3"), {At(0, L"A3")}},
        {Start(L"A4"), {At(0, L"A4")}},
        {Start(L"A5"), {At(0, L"A5")}},
        {Start(L"A6"), {At(0, L"A6")}},
        {Start(L"A7"), {At(0, L"A7")}},
        {Start(L"A8"), {At(1, L"A8")}}}},
      {"first master reset without actions", {{Reset(1000), {At(25)}}}},
      {"ticks of the second reset",
       {{Start(L"Cost"), {At(0, L"Cost")}},
        {Reset(100), {At(25, L"Cost")}},
        {Reset(1000), {At(29, L"Cost")}},
        {Add(500), {At(64, L"Cost")}}}},
      {"rollback runs back from where it stands",
       {{Start(L"Copy"), {At(0, L"Copy")}},
        {Reset(100), {At(25, L"Copy")}},
        {Reset(1000), {At(29, L"Copy")}},
        {Add(500), {At(64, L"Copy")}},
        {BackReset(1000), {Stage(4, L"Rolling back"), At(64, L"Copy")}},
        {Add(250), {At(48, L"Copy")}},
        {Add(750), {At(0, L"Copy")}}}},
      {"INSTALL moves on to a fresh tick phase",
       {{Reset(100), {At(25)}},
        {Start(L"Action: INSTALL"), {At(99, L"Action: INSTALL")}},
        {Add(50), {}},
        {Reset(100), {}},
        {Add(100), {At(100, L"Action: INSTALL")}}}},
      {"INSTALL is matched with its case",
       {{Reset(100), {At(25)}}, {Start(L"InstallFiles"), {At(25, L"InstallFiles")}}, {Add(50), {At(27, L"InstallFiles")}}}},
      {"INSTALL in the counted phase stays there", {{Start(L"INSTALL"), {At(0, L"INSTALL")}}, {Reset(10), {At(25, L"INSTALL")}}}},
      {"more master resets than phases reuse the last",
       {{Reset(10), {At(25)}},
        {Reset(10), {At(29)}},
        {Reset(10), {At(99)}},
        {Add(10), {At(100)}},
        {Reset(10), {At(99)}},
        {Add(5), {}},
        {Add(5), {At(100)}}}},
      {"equal positions are reported once unless the text changed",
       {{Reset(1000), {At(25)}},
        {Add(10), {}},
        {Tick(), {}},
        {Start(L"Next"), {At(25, L"Next")}},
        {Add(10), {}},
        {Add(240), {At(26, L"Next")}}}},
      {"ticks per action go to the current phase",
       {{Reset(10), {At(25)}}, {Reset(100), {At(29)}}, {PerAction(50), {}}, {Tick(), {At(64)}}, {Data(), {}}}},
  };
  for (const HandlerCase& test : cases) {
    SCOPED_TRACE(test.name);
    RecordingCallback sink;
    MsiInstallProgressAdapter adapter(sink, L"Installing", L"Rolling back");
    TotalProgress progress(adapter);
    // Takes the constructor's stage report out of the sink, so that step 0 sees just its own
    // reports.
    ASSERT_EQ(std::vector<Report>{Stage(3, L"Installing")}, sink.Take());
    RunSteps(sink, progress, test.steps);
  }
}

TEST_F(TotalProgressTest, SharesTheRestOfTheRangeWithRelatedProducts) {
  StartActions(79);
  progress_.ActionStart(L"FindRelatedProducts");  // 80 of 200 actions: position 10
  EXPECT_EQ(std::vector<Report>{At(10, L"FindRelatedProducts")}, sink_.Take());
  // Between the start of FindRelatedProducts and the next action start, each data message stands
  // for one product. Nothing is reported or laid out anew until the count is complete.
  progress_.ActionData(L"{11111111-1111-1111-1111-111111111111}");
  progress_.ActionData(L"{22222222-2222-2222-2222-222222222222}");
  EXPECT_EQ(std::vector<Report>{}, sink_.Take());
  EXPECT_EQ(4u, progress_.Phases().size());

  // This start ends the count. The 90 points left above position 10 are shared by three groups,
  // two for the products and one for the run itself, so each gets 30, split into 7, 1, 21 and 1.
  progress_.ActionStart(L"AppSearch");
  const std::vector<std::pair<int, int>> expanded = {{10, 7},  {17, 1}, {18, 21}, {39, 1}, {40, 7},  {47, 1},
                                                     {48, 21}, {69, 1}, {70, 7},  {77, 1}, {78, 21}, {99, 1}};
  EXPECT_EQ(expanded, Layout(progress_));
  // The run stays in its first phase, which now starts at 10 and is 7 wide, and the actions
  // counted so far are kept.
  EXPECT_EQ(0u, progress_.CurrentPhase());
  EXPECT_EQ(std::vector<Report>{At(12, L"AppSearch")}, sink_.Take());  // 81 of 200 of the 10+7 phase

  // The count is taken once per run.
  progress_.ActionStart(L"FindRelatedProducts");
  progress_.ActionData(L"{33333333-3333-3333-3333-333333333333}");
  progress_.ActionStart(L"LaunchConditions");
  EXPECT_EQ(expanded, Layout(progress_));

  // The nested runs of the related products move through their own groups.
  for (std::uint32_t total : {10u, 10u, 10u, 10u, 10u, 10u, 10u}) progress_.Reset(total, true);
  // Seven resets lead from phase 0 to phase 7, across the border between the first two groups.
  // That phase starts at 69 and has no ticks yet, so 69 is the last position.
  EXPECT_EQ(7u, progress_.CurrentPhase());
  EXPECT_EQ(At(69, L"LaunchConditions"), sink_.reports.back());
}

TEST_F(TotalProgressTest, NoRelatedProductsKeepTheLayoutAndAllowALaterCount) {
  // A search that finds no product doesn't use up the single count, so the second one below still
  // takes effect.
  progress_.ActionStart(L"FindRelatedProducts");
  progress_.ActionStart(L"AppSearch");
  EXPECT_EQ(4u, progress_.Phases().size());

  progress_.ActionStart(L"FindRelatedProducts");
  progress_.ActionData(L"{11111111-1111-1111-1111-111111111111}");
  progress_.ActionStart(L"AppSearch");
  // Position 0: two groups of 50.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 12}, {12, 2}, {14, 35}, {49, 1}, {50, 12}, {62, 2}, {64, 35}, {99, 1}}),
            Layout(progress_));
}

TEST_F(TotalProgressTest, ActionDataOutsideTheCountIsIgnored) {
  // Arrives before a count has begun, and "b" below after one has ended; neither may be taken for
  // a product.
  progress_.ActionData(L"a");
  progress_.ActionStart(L"FindRelatedProducts");
  progress_.ActionStart(L"AppSearch");
  progress_.ActionData(L"b");
  progress_.ActionStart(L"CostInitialize");
  EXPECT_EQ(4u, progress_.Phases().size());
}

TEST_F(TotalProgressTest, RollbackInTheLastPhaseRunsBackToZero) {
  StartActions(1, L"Copy");
  // Three forward resets reach the last phase, and the ten ticks after them complete it at 100.
  for (int i = 0; i < 3; ++i) progress_.Reset(10, true);
  progress_.AddTicks(10);
  sink_.Take();
  // The rollback starts from the current position, 100, and not from the one point this phase
  // covers; 40 of 100 ticks leave 60.
  progress_.Reset(100, false);
  EXPECT_EQ((std::vector<Report>{Stage(4, L"Rolling back"), At(100, L"Copy")}), sink_.Take());
  progress_.AddTicks(40);
  progress_.AddTicks(60);
  EXPECT_EQ((std::vector<Report>{At(60, L"Copy"), At(0, L"Copy")}), sink_.Take());
  // A backward reset doesn't move to another phase.
  EXPECT_EQ(3u, progress_.CurrentPhase());
}

}  // namespace
