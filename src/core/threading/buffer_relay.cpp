/*
 * Circulates buffers between two lists, free_ and filled_, under one lock. Take moves a buffer out
 * of free_, Hand queues it in filled_, and the thread in Consume passes it to the consumer and
 * returns it to free_. Both sides wait on the same condition variable for different conditions, so
 * every notification goes to all waiters.
 */
#include "core/threading/buffer_relay.h"

#include <system_error>
#include <utility>

#include "core/error/error.h"

namespace Common {
namespace {

// As for a Common::Thread that cannot start.
constexpr std::uint32_t kRelayThreadStartFailed = 7;

}  // namespace

BufferRelay::BufferRelay(std::size_t buffers, std::size_t capacity, Consumer consumer)
    : consumer_(std::move(consumer)) {
  // At least one buffer, as with none Take would wait forever.
  free_.resize(buffers == 0 ? 1 : buffers);
  for (std::vector<std::uint8_t>& buffer : free_) buffer.reserve(capacity);
  try {
    // Started last, when the lists the thread works on are ready.
    thread_ = std::thread([this] { Consume(); });
  } catch (const std::system_error& failure) {
    throw MakeErrnoError(COMMON_ERROR_LOCATION, kRelayThreadStartFailed,
                         static_cast<std::uint64_t>(failure.code().value()));
  }
}

BufferRelay::~BufferRelay() {
  {
    std::lock_guard hold(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::vector<std::uint8_t> BufferRelay::Take() {
  std::unique_lock hold(lock_);
  changed_.wait(hold, [this] { return !free_.empty(); });
  std::vector<std::uint8_t> buffer = std::move(free_.back());
  free_.pop_back();
  // Clearing keeps the capacity, so a refill within it allocates nothing.
  buffer.clear();
  return buffer;
}

void BufferRelay::Hand(std::vector<std::uint8_t> filled) {
  {
    std::lock_guard hold(lock_);
    if (filled.empty()) {
      free_.push_back(std::move(filled));
    } else {
      filled_.push_back(std::move(filled));
    }
  }
  changed_.notify_all();
}

void BufferRelay::Drain() {
  std::unique_lock hold(lock_);
  // An empty queue is not enough: the last buffer leaves filled_ before the consumer has worked
  // through it.
  changed_.wait(hold, [this] { return filled_.empty() && !consuming_; });
}

void BufferRelay::Consume() {
  std::unique_lock hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return stopping_ || !filled_.empty(); });
    // Tested before the queue is touched, which is how waiting buffers are dropped at destruction.
    if (stopping_) return;
    std::vector<std::uint8_t> buffer = std::move(filled_.front());
    filled_.pop_front();
    consuming_ = true;
    hold.unlock();
    // Called without the lock, so the producer can take and hand over buffers meanwhile.
    consumer_(buffer.data(), buffer.size());
    hold.lock();
    consuming_ = false;
    free_.push_back(std::move(buffer));
    changed_.notify_all();
  }
}

}  // namespace Common
