// The filter combinations and the generic iterators.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "installer/domain/domain_test_support.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/filters/iterators.h"

namespace {

using namespace EnterpriseInstaller;
using DomainTest::Raised;

// Works for negative numbers too: -4 % 2 is 0, and -3 % 2 is -1, which is not 0.
struct Even : Filter<int> {
  bool Accept(const int& item) const override { return item % 2 == 0; }
};
struct Positive : Filter<int> {
  bool Accept(const int& item) const override { return item > 0; }
};
// Marks a place that must not be reached. If a combination asks this member, the error shows it.
struct Throwing : Filter<int> {
  bool Accept(const int&) const override { throw MakeInternalError(COMMON_ERROR_LOCATION); }
};

// Reads from the current position, without a Next first, so an iterator has to stand on its first
// item right after construction. It leaves the iterator at its end, which later checks depend on.
template <class T>
std::vector<T> Drain(Iterator<T>& iterator) {
  std::vector<T> items;
  while (iterator.IsValid()) {
    items.push_back(iterator.Value());
    iterator.Next();
  }
  return items;
}

// The items are copied into a shared vector that is handed to the iterator, so a temporary list in
// the call may go away.
std::shared_ptr<Iterator<int>> Over(const std::vector<int>& items) {
  return std::make_shared<StlContainerIterator<std::vector<int>>>(std::make_shared<const std::vector<int>>(items));
}

// With no members there is nothing to fail, so -3 passes. With both, 4 passes, -4 fails only on
// the sign and 3 only on being odd.
TEST(Filters, AndNeedsEveryMemberOrNeedsNothing) {
  auto filter = AndFilter<int>::Create();
  EXPECT_TRUE(filter->Accept(-3));
  filter->Add(std::make_shared<Even>());
  filter->Add(std::make_shared<Positive>());
  EXPECT_TRUE(filter->Accept(4));
  EXPECT_FALSE(filter->Accept(-4));
  EXPECT_FALSE(filter->Accept(3));
}

// The reverse of the "and" case: with no members nothing can accept, so even 4 is refused. Later
// -4 passes as even, 3 as positive, and -3 is neither.
TEST(Filters, OrNeedsOneMemberAndAcceptsNothingEmpty) {
  auto filter = OrFilter<int>::Create();
  EXPECT_FALSE(filter->Accept(4));
  filter->Add(std::make_shared<Even>());
  filter->Add(std::make_shared<Positive>());
  EXPECT_TRUE(filter->Accept(-4));
  EXPECT_TRUE(filter->Accept(3));
  EXPECT_FALSE(filter->Accept(-3));
}

TEST(Filters, MembersAreAskedInOrderAndStopEarly) {
  auto both = AndFilter<int>::Create();
  both->Add(std::make_shared<Even>());
  // Added second on purpose. 3 is refused by Even, so this member is not asked; 2 passes Even and
  // the error comes out. In the "or" filter below, 2 is accepted by Even and the search stops
  // there.
  both->Add(std::make_shared<Throwing>());
  EXPECT_FALSE(both->Accept(3));
  EXPECT_EQ(Raised([&] { both->Accept(2); }).GetCode(), kInternalErrorCode);
  auto either = OrFilter<int>::Create();
  either->Add(std::make_shared<Even>());
  either->Add(std::make_shared<Throwing>());
  EXPECT_TRUE(either->Accept(2));
  EXPECT_TRUE(EmptyFilter<int>().Accept(-1));
}

TEST(Iterators, FilteredSkipsRejectedItems) {
  // Construction already moves to the first accepted item, here 2, and each Next skips on to the
  // following one. When nothing is accepted, the iterator is invalid from the start and Value
  // raises.
  FilteredIterator<int> iterator(Over({1, 2, 3, 4, 5, 6}), std::make_shared<Even>());
  EXPECT_EQ(Drain(iterator), (std::vector<int>{2, 4, 6}));
  FilteredIterator<int> none(Over({1, 3, 5}), std::make_shared<Even>());
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(Raised([&] { none.Value(); }).GetCode(), kInternalErrorCode);
}

// Without members the iterator is already at its end. The empty one in the middle has to be
// stepped over, or the walk would stop after 2 and miss 3 and 4.
TEST(Iterators, MultiGoesThroughEachIteratorInTurn) {
  MultiIterator<int> iterator;
  EXPECT_FALSE(iterator.IsValid());
  EXPECT_EQ(Raised([&] { iterator.Value(); }).GetCode(), kInternalErrorCode);
  iterator.Add(Over({1, 2}));
  iterator.Add(Over({}));
  iterator.Add(Over({3, 4}));
  EXPECT_EQ(Drain(iterator), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Raised([&] { iterator.Value(); }).GetCode(), kInternalErrorCode);
}

TEST(Iterators, MultiUsesIteratorsFromWhereTheyStand) {
  auto advanced = Over({1, 2, 3});
  // The added iterator is not rewound, so the 1 passed here is missing from the result.
  advanced->Next();
  MultiIterator<int> iterator;
  iterator.Add(advanced);
  iterator.Add(Over({9}));
  EXPECT_EQ(Drain(iterator), (std::vector<int>{2, 3, 9}));
}

// Values come in the order of the container: the set sorts 3, 1, 2 into 1, 2, 3, and the map
// yields its values by key, so 'a' of key 1 precedes 'b' of key 2. Reading past the end raises
// instead of touching the end iterator.
TEST(Iterators, RangesAndNull) {
  const std::set<int> items{3, 1, 2};
  StlIterator<std::set<int>::const_iterator> range(items.begin(), items.end());
  EXPECT_EQ(Drain(range), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Raised([&] { range.Value(); }).GetCode(), kInternalErrorCode);

  const std::map<int, char> map{{2, 'b'}, {1, 'a'}};
  StlPairSecondIterator<std::map<int, char>::const_iterator> seconds(map.begin(), map.end());
  EXPECT_EQ(Drain(seconds), (std::vector<char>{'a', 'b'}));

  NullIterator<int> null;
  EXPECT_FALSE(null.IsValid());
  EXPECT_EQ(Raised([&] { null.Next(); }).GetCode(), kInternalErrorCode);
  EXPECT_EQ(Raised([&] { null.Value(); }).GetCode(), kInternalErrorCode);
}

}  // namespace
