#pragma once

// Passes filled byte buffers from one producing thread to a consumer running
// on a thread of its own, so the two work at the same time. A fixed number of
// buffers circulates: the producer takes an empty one (waiting while all are
// in the consumer's hands), fills it and hands it over; the consumer sees the
// buffers whole and in the order handed. Memory stays at `buffers` times
// `capacity` whatever passes through.
//
// Drain waits until every buffer handed so far has been consumed; what the
// consumer wrote before is then visible to the caller. The destructor drops
// the buffers not yet consumed, lets the consumer finish the one it holds and
// joins its thread. The consumer must not throw. Take, Hand and Drain belong
// to one producing thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Common {

class BufferRelay {
 public:
  using Consumer = std::function<void(const std::uint8_t* data, std::size_t size)>;

  // Throws Common::Error code 7 (with the errno value as "Errno") when the
  // thread cannot be started.
  BufferRelay(std::size_t buffers, std::size_t capacity, Consumer consumer);
  ~BufferRelay();
  BufferRelay(const BufferRelay&) = delete;
  BufferRelay& operator=(const BufferRelay&) = delete;

  // An empty buffer with room for `capacity` bytes.
  std::vector<std::uint8_t> Take();
  // An empty buffer goes back to the free ones unconsumed.
  void Hand(std::vector<std::uint8_t> filled);
  void Drain();

 private:
  void Consume();

  Consumer consumer_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::vector<std::uint8_t>> free_;
  std::deque<std::vector<std::uint8_t>> filled_;
  bool consuming_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace Common
