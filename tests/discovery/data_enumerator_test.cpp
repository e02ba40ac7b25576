/*
 * Checks enumerators over ranges and the ones that wrap another enumerator, then lazy and optional
 * values. Drain walks an enumerator through IsValid, GetValue and MoveNext, CountingEnumerator
 * counts how often a wrapper reads its source, and CodeOf turns a raised error into a number to
 * compare. The read counts are part of the tested behaviour, because a second read repeats
 * whatever work the source does.
 */
#include "discovery/common/data_enumerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/common/lazy_value.h"

namespace {

using namespace DedIzeriz;

// Counts the reads of its elements, so tests see how often a decorator reads.
class CountingEnumerator : public DataEnumerator<int> {
 public:
  // The counter belongs to the test and must outlive the enumerator, whose ownership passes to the
  // wrapper under test.
  explicit CountingEnumerator(std::vector<int> values, int& reads) : values_(std::move(values)), reads_(reads) {}
  bool IsValid() override { return index_ < values_.size(); }
  int GetValue() override {
    ++reads_;
    // Past the end, at() throws std::out_of_range, which CodeOf does not catch, so a wrapper that
    // reads an exhausted source cannot pass for one that raises its own code.
    return values_.at(index_);
  }
  void MoveNext() override { ++index_; }

 private:
  std::vector<int> values_;
  std::size_t index_ = 0;
  int& reads_;
};

// Leaves the enumerator at its end, where the range test goes on to probe it.
std::vector<int> Drain(DataEnumerator<int>& e) {
  std::vector<int> out;
  for (; e.IsValid(); e.MoveNext()) out.push_back(e.GetValue());
  return out;
}

// Answers 0 when nothing was raised. The lambdas passed in capture nothing, so they convert to a
// plain function pointer.
std::uint32_t CodeOf(void (*f)(DataEnumerator<int>&), DataEnumerator<int>& e) {
  try {
    f(e);
  } catch (const Common::Error& error) {
    return error.GetCode();
  }
  return 0;
}

bool IsNegative(const int& v) { return v < 0; }
int Twice(const int& v) { return v * 2; }

TEST(DataEnumerator, ShallowOverARange) {
  const std::vector<int> values{1, 2, 3};
  auto e = MakeShallowEnumerator(values.begin(), values.end());
  EXPECT_EQ(values, Drain(*e));
  EXPECT_EQ(kInvalidEnumerator, CodeOf([](DataEnumerator<int>& x) { x.GetValue(); }, *e));
  EXPECT_EQ(kInvalidEnumerator, CodeOf([](DataEnumerator<int>& x) { x.MoveNext(); }, *e));
  auto kept = std::make_shared<std::vector<int>>(std::vector<int>{7});
  auto owned = MakeShallowEnumerator(kept->begin(), kept->end(), kept);
  // From here on only the share given to the enumerator keeps the vector, and with it the two
  // iterators, alive.
  kept.reset();
  EXPECT_EQ(std::vector<int>{7}, Drain(*owned));
}

// The matching element is read but not yielded: 1, 2, -3, 4 gives two values for three reads, and
// 4 stays unread. One read per position also means that IsValid and GetValue share it.
TEST(DataEnumerator, LimitedStopsBeforeTheFirstMatchAndReadsOncePerPosition) {
  struct Case {
    std::vector<int> values;
    std::vector<int> yielded;
    int reads;
  } cases[] = {
      {{-1, 2}, {}, 1},
      {{1, 2, -3, 4}, {1, 2}, 3},
      {{1, 2}, {1, 2}, 2},
      {{}, {}, 0},
  };
  for (const Case& c : cases) {
    int reads = 0;
    auto e = MakeLimitedEnumerator<int>(std::make_unique<CountingEnumerator>(c.values, reads), IsNegative);
    EXPECT_EQ(c.yielded, Drain(*e));
    EXPECT_EQ(c.reads, reads);
  }
}

TEST(DataEnumerator, FilteringReadsEachElementOnce) {
  int reads = 0;
  auto none = MakeFilteringEnumerator<int>(std::make_unique<CountingEnumerator>(std::vector<int>{1, 2, 3}, reads),
                                           [](const int&) { return false; });
  EXPECT_FALSE(none->IsValid());
  EXPECT_EQ(3, reads);
  EXPECT_EQ(kInvalidEnumerator, CodeOf([](DataEnumerator<int>& x) { x.GetValue(); }, *none));

  reads = 0;
  auto odd = MakeFilteringEnumerator<int>(std::make_unique<CountingEnumerator>(std::vector<int>{1, 2, 3, 4, 5}, reads),
                                          [](const int& v) { return v % 2 == 1; });
  EXPECT_EQ((std::vector<int>{1, 3, 5}), Drain(*odd));
  EXPECT_EQ(5, reads);

  // The exception comes out of the factory itself, so the search for the first match already runs
  // there and calls the empty function.
  EXPECT_THROW(MakeFilteringEnumerator<int>(std::make_unique<CountingEnumerator>(std::vector<int>{1}, reads),
                                            std::function<bool(const int&)>()),
               std::bad_function_call);
}

// Nothing is kept between calls, unlike in the limited and filtering enumerators: two GetValue
// calls cost two reads of the source.
TEST(DataEnumerator, TransformingComputesAtEveryRead) {
  int reads = 0;
  auto e = MakeTransformingEnumerator<int, int>(std::make_unique<CountingEnumerator>(std::vector<int>{4}, reads), Twice);
  EXPECT_EQ(8, e->GetValue());
  EXPECT_EQ(8, e->GetValue());
  EXPECT_EQ(2, reads);
}

// A null source is accepted. The transforming enumerator then raises the codes of an empty
// enumerator, the limited one its own invalid state.
TEST(DataEnumerator, WithoutASourceTheEmptyEnumeratorAnswers) {
  auto transforming = MakeTransformingEnumerator<int, int>(nullptr, Twice);
  EXPECT_FALSE(transforming->IsValid());
  EXPECT_EQ(kEmptyEnumeratorValue, CodeOf([](DataEnumerator<int>& x) { x.GetValue(); }, *transforming));
  EXPECT_EQ(kEmptyEnumeratorMove, CodeOf([](DataEnumerator<int>& x) { x.MoveNext(); }, *transforming));
  auto limited = MakeLimitedEnumerator<int>(nullptr, IsNegative);
  EXPECT_EQ(kInvalidEnumerator, CodeOf([](DataEnumerator<int>& x) { x.GetValue(); }, *limited));
}

TEST(LazyValue, ComputesOnceAndKeepsAFailure) {
  int runs = 0;
  auto value = MakeLazyValue<std::wstring>([&] {
    ++runs;
    return std::wstring(L"v");
  });
  EXPECT_EQ(L"v", value->GetValue());
  EXPECT_EQ(L"v", value->GetValue());
  EXPECT_EQ(1, runs);

  auto failing = MakeLazyValue<int>([&]() -> int {
    ++runs;
    throw Common::Error(COMMON_ERROR_LOCATION, 0x15D0002, L"failed");
  });
  for (int i = 0; i < 3; ++i) {
    try {
      failing->GetValue();
      FAIL();
    } catch (const Common::Error& e) {
      EXPECT_EQ(0x15D0002u, e.GetCode());
    }
  }
  // The counter is shared with the first value: one run for that, and one for the failing function
  // despite three reads.
  EXPECT_EQ(2, runs);
}

TEST(Optional, GetOfNothingRaises) {
  const Core::Optional<int> none;
  EXPECT_FALSE(none.HasValue());
  try {
    none.Get(COMMON_ERROR_LOCATION);
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ(Core::kOptionalIsNull, e.GetCode());
  }
  EXPECT_EQ(3, Core::Optional<int>(3).Get(COMMON_ERROR_LOCATION));
}

}  // namespace
