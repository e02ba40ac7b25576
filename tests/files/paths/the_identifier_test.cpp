/*
 * Checks who owns the block behind an identifier. Clones share the name and bytes of their
 * original instead of copying them, and the block lasts as long as one of them needs it; empty
 * identifiers stand on one static block. The tests compare pointers, not just text, and destroy
 * the originals before they look at the clones.
 */
#include "files/paths/the_identifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(TheIdentifier, EmptyIdentifiersShareOneStaticBlock) {
  auto first = the_identifier::Make(nullptr);
  auto second = the_identifier::Make(L"");
  ASSERT_TRUE(first && second);
  // Equal pointers, not merely equal text, show that both stand on the same block.
  EXPECT_EQ(first->Name(), second->Name());
  EXPECT_EQ(first->Bytes(), nullptr);
  auto clone = first->Clone();
  first.reset();
  second.reset();
  // The static block outlives every identifier on it.
  EXPECT_STREQ(the_identifier::From(clone.get())->Name(), L"");
  auto again = the_identifier::Make(L"");
  EXPECT_EQ(again->Name(), the_identifier::From(clone.get())->Name());
}

TEST(TheIdentifier, ClonesShareTheBlockAndOutliveTheOriginal) {
  // The zero at the end belongs to the data, so the count of 3 must be carried along; a string
  // length would give 2.
  const char bytes[3] = {'C', ':', '\0'};
  auto original = the_identifier::Make(L"C:", bytes, 3);
  std::unique_ptr<file_identifier> clone = original->Clone();
  // The address is noted before the original goes away, so that the clone can be shown to use the
  // same storage afterwards.
  const wchar_t* name = original->Name();
  original.reset();
  const the_identifier* kept = the_identifier::From(clone.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Name(), name);
  EXPECT_STREQ(kept->Name(), L"C:");
  ASSERT_EQ(kept->ByteCount(), 3u);
  EXPECT_EQ(std::memcmp(kept->Bytes(), bytes, 3), 0);
}

TEST(TheIdentifier, ANameWithoutBytesHasNoBytePointer) {
  auto identifier = the_identifier::Make(L"name.txt");
  EXPECT_STREQ(identifier->Name(), L"name.txt");
  EXPECT_EQ(identifier->Bytes(), nullptr);
  EXPECT_EQ(identifier->ByteCount(), 0u);
}

TEST(TheIdentifier, ClonesMayDieOnOtherThreads) {
  auto original = the_identifier::Make(L"shared");
  std::vector<std::unique_ptr<file_identifier>> clones;
  for (int i = 0; i < 64; ++i) clones.push_back(original->Clone());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&clones, t] {
      // Thread t resets every fourth clone from t on, for example 1, 5, 9 up to 61 for thread 1.
      // No element is touched twice; what the threads share is the block behind the clones.
      for (int i = t; i < 64; i += 4) clones[static_cast<std::size_t>(i)].reset();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_STREQ(original->Name(), L"shared");
}

}  // namespace
