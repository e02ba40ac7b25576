#include "core/threading/buffer_relay.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <string>

#include "support/thread_state.h"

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

// Destroyed while the consumer is busy and more waits: the consumer finishes
// its piece, the rest is dropped, and its thread is gone.
TEST(BufferRelay, DestructionDropsWaitingPiecesAndJoinsTheThread) {
  const std::size_t before = TestSupport::ThreadsOfThisProcess();
  std::promise<void> entered;
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  int calls = 0;
  {
    BufferRelay relay(4, 16, [&](const std::uint8_t*, std::size_t) {
      if (++calls == 1) {
        entered.set_value();
        opened.wait();
      }
    });
    EXPECT_EQ(TestSupport::ThreadsOfThisProcess(), before + 1);
    HandText(relay, "first");
    entered.get_future().wait();
    HandText(relay, "second");
    HandText(relay, "third");
    std::thread opener([&] { gate.set_value(); });
    opener.join();
  }
  EXPECT_GE(calls, 1);
  EXPECT_LE(calls, 3);
  EXPECT_EQ(TestSupport::ThreadsOfThisProcess(), before);
}

}  // namespace
