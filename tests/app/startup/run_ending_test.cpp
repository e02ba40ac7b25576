// A run asked to end from outside: the first request stops the run through
// every stopper and keeps its outcome; a second request, or the bound
// passing, ends the process at once with the first outcome's code.

#include "app/startup/run_ending.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

namespace OrvaInstaller {
namespace {

constexpr std::chrono::hours kEndingNeverDue{1};

Common::Error Outcome(std::uint32_t code) { return Common::Error(COMMON_ERROR_LOCATION, code, L"ended"); }

TEST(RunEnding, TheFirstRequestCallsEveryStopperOnceAndKeepsItsOutcome) {
  std::optional<std::uint32_t> exited;
  RunEnding ending(kEndingNeverDue, [&](std::uint32_t code) { exited = code; });
  int quiet = 0, wizard = 0, late = 0;
  auto quietRun = ending.AddStopper([&] { ++quiet; });
  auto wizardRun = ending.AddStopper([&] { ++wizard; });
  EXPECT_TRUE(ending.Outcome().IsEmpty());

  ending.Request(Outcome(0x627539), "Terminated: cancelling the run.");
  EXPECT_EQ(quiet, 1);
  EXPECT_EQ(wizard, 1);
  EXPECT_EQ(ending.Outcome().GetCode(), 0x627539u);
  // A run that starts after the request is stopped as it registers.
  auto lateRun = ending.AddStopper([&] { ++late; });
  EXPECT_EQ(late, 1);
  EXPECT_FALSE(exited) << "the run is left to end by itself";
}

TEST(RunEnding, ASecondRequestEndsAtOnceWithTheFirstOutcome) {
  std::optional<std::uint32_t> exited;
  RunEnding ending(kEndingNeverDue, [&](std::uint32_t code) { exited = code; });
  int stopped = 0;
  auto run = ending.AddStopper([&] { ++stopped; });

  ending.Request(Outcome(0x627539), "Terminated: cancelling the run.");
  ending.Request(Outcome(0x6275A0), "Interrupted: cancelling the run.");
  ASSERT_TRUE(exited);
  EXPECT_EQ(*exited, 0x627539u);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(ending.Outcome().GetCode(), 0x627539u);
}

TEST(RunEnding, ARunStillGoingWhenTheBoundHasPassedIsEndedWithTheOutcome) {
  std::promise<std::uint32_t> exited;
  RunEnding ending(std::chrono::milliseconds(0), [&](std::uint32_t code) { exited.set_value(code); });
  ending.Request(Outcome(0x6275A0), "The display is gone: cancelling the run.");
  std::future<std::uint32_t> code = exited.get_future();
  ASSERT_EQ(code.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(code.get(), 0x6275A0u);
}

TEST(RunEnding, WithoutARequestTheBoundEndsNothing) {
  bool exited = false;
  {
    RunEnding ending(std::chrono::milliseconds(0), [&](std::uint32_t) { exited = true; });
  }
  EXPECT_FALSE(exited);
}

TEST(RunEnding, AStopperWhoseRegistrationIsGoneIsNeverCalled) {
  RunEnding ending(kEndingNeverDue, [](std::uint32_t) {});
  int stopped = 0;
  ending.AddStopper([&] { ++stopped; }).reset();
  ending.Request(Outcome(0x627539), "Terminated: cancelling the run.");
  EXPECT_EQ(stopped, 0);
}

}  // namespace
}  // namespace OrvaInstaller
