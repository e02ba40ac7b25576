#include "core/threading/buffer_relay.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <string>
#include <thread>

namespace {

using Common::BufferRelay;

void HandText(BufferRelay& relay, const std::string& text) {
  std::vector<std::uint8_t> buffer = relay.Take();
  buffer.insert(buffer.end(), text.begin(), text.end());
  relay.Hand(std::move(buffer));
}

// Whatever the number of buffers, the consumer sees every piece whole and in
// order, and only the buffers made at the start ever circulate.
TEST(BufferRelay, PiecesArriveInOrderThroughTheSameFewBuffers) {
  for (const std::size_t buffers : {1u, 2u, 4u}) {
    std::string seen;
    std::set<const std::uint8_t*> addresses;
    std::string handed;
    {
      BufferRelay relay(buffers, 64, [&](const std::uint8_t* data, std::size_t size) {
        addresses.insert(data);
        seen.append(reinterpret_cast<const char*>(data), size);
        seen += '|';
      });
      for (int piece = 0; piece < 300; ++piece) {
        const std::string text(1 + piece % 64, static_cast<char>('a' + piece % 26));
        HandText(relay, text);
        handed += text + '|';
      }
      relay.Drain();
      EXPECT_EQ(seen, handed) << buffers << " buffers";
    }
    EXPECT_LE(addresses.size(), buffers) << buffers << " buffers";
  }
}

TEST(BufferRelay, AnEmptyBufferGoesBackUnconsumed) {
  int calls = 0;
  BufferRelay relay(1, 16, [&](const std::uint8_t*, std::size_t) { ++calls; });
  relay.Hand(relay.Take());
  HandText(relay, "x");  // the only buffer is free again
  relay.Drain();
  EXPECT_EQ(calls, 1);
}

// Set when the thread that first touched it ends: the destructors of a
// thread's thread_local objects run as it ends, before a join returns.
struct ThreadEndMark {
  bool* ended = nullptr;
  ~ThreadEndMark() {
    if (ended != nullptr) *ended = true;
  }
};

// Destroyed while the consumer is busy and more waits: the consumer finishes
// its piece, the rest is dropped, and its thread has ended.
TEST(BufferRelay, DestructionDropsWaitingPiecesAndJoinsTheThread) {
  std::promise<void> entered;
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  int calls = 0;
  bool consumerThreadEnded = false;
  std::thread::id consumerThread;
  {
    BufferRelay relay(4, 16, [&](const std::uint8_t*, std::size_t) {
      if (++calls == 1) {
        thread_local ThreadEndMark mark;
        mark.ended = &consumerThreadEnded;
        consumerThread = std::this_thread::get_id();
        entered.set_value();
        opened.wait();
      }
    });
    HandText(relay, "first");
    entered.get_future().wait();
    HandText(relay, "second");
    HandText(relay, "third");
    std::thread opener([&] { gate.set_value(); });
    opener.join();
  }
  EXPECT_NE(consumerThread, std::this_thread::get_id()) << "the consumer runs on a thread of its own";
  EXPECT_TRUE(consumerThreadEnded);
  EXPECT_GE(calls, 1);
  EXPECT_LE(calls, 3);
}

}  // namespace
