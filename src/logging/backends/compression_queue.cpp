/*
 * Replaces files with their gzip form on a background thread that is started on demand.
 * QueueCompression appends a pair and starts a worker when none is running; the worker takes pairs
 * from the front until the queue is empty, sets `finished` and ends. The lock guards the queue,
 * the worker handle and the flag, and it is not held while a file is being compressed.
 */
#include "logging/backends/compression_queue.h"

#include <zlib.h>

#include <deque>
#include <mutex>
#include <utility>

#include "logging/record/thread_wrapper.h"
#include "platform/files/file_io.h"

namespace Logging {
namespace {

constexpr std::uint32_t kBlockSize = 4096;

struct CompressionQueue {
  std::mutex lock;
  std::deque<std::pair<std::string, std::string>> pairs;
  ThreadRecord* worker = nullptr;
  bool finished = false;

  // A worker that is still running uses this object, so destruction waits for it.
  ~CompressionQueue() {
    if (worker) JoinThread(worker);
  }
};

CompressionQueue& Queue() {
  static CompressionQueue queue;
  return queue;
}

void Compress(const std::string& source, const std::string& destination) {
  const int input = Platform::SOpen(source, Platform::Crt::RDONLY | Platform::Crt::NOINHERIT, Platform::Crt::SH_DENYNO, 0);
  if (input < 0) return;
  // A link planted at the destination is refused, never written through.
  const int output = Platform::SOpen(destination,
                                     Platform::Crt::WRONLY | Platform::Crt::CREAT | Platform::Crt::TRUNC |
                                         Platform::Crt::NOINHERIT | Platform::Crt::NOFOLLOW,
                                     Platform::Crt::SH_DENYWR,
                                     Platform::Crt::READ_PERMISSION | Platform::Crt::WRITE_PERMISSION);
  bool compressed = false;
  if (output >= 0) {
    if (gzFile gz = gzdopen(output, "wb")) {
      char block[kBlockSize];
      std::int64_t count;
      compressed = true;
      while (compressed && (count = Platform::Read(input, block, kBlockSize)) > 0) {
        compressed = gzwrite(gz, block, static_cast<unsigned>(count)) == count;
      }
      // gzclose writes out the remaining data and closes the descriptor, so its result counts too.
      // A count of 0 means the source was read to its end, a negative one that reading failed.
      compressed = gzclose(gz) == Z_OK && compressed && count == 0;
    } else {
      Platform::Close(output);
    }
  }
  Platform::Close(input);
  // A file that could not be compressed stays as it is.
  if (!compressed) {
    if (output >= 0) Platform::DeleteFile(destination);
    return;
  }
  // Reached only after the gzip file is complete and closed; deleting the source frees its name
  // for the rename.
  Platform::DeleteFile(source);
  Platform::MoveFile(destination, source);
}

void CompressionThread(void*) {
  CompressionQueue& queue = Queue();
  while (true) {
    std::pair<std::string, std::string> pair;
    {
      std::lock_guard<std::mutex> hold(queue.lock);
      if (queue.pairs.empty()) {
        // Set under the same lock as the check for emptiness, so a new pair is either seen by this
        // worker or finds the flag set and gets a new one.
        queue.finished = true;
        return;
      }
      pair = std::move(queue.pairs.front());
      queue.pairs.pop_front();
    }
    Compress(pair.first, pair.second);
  }
}

}  // namespace

void QueueCompression(const std::string& source, const std::string& destination) {
  CompressionQueue& queue = Queue();
  std::lock_guard<std::mutex> hold(queue.lock);
  queue.pairs.emplace_back(source, destination);
  if (queue.worker && !queue.finished) return;
  // The finished worker no longer needs the lock, so joining it here while holding the lock cannot
  // deadlock.
  if (queue.worker) JoinThread(queue.worker);
  queue.finished = false;
  queue.worker = StartThread(&CompressionThread, nullptr);
}

void WaitForCompressionQueue() {
  CompressionQueue& queue = Queue();
  ThreadRecord* worker;
  {
    // The handle is taken under the lock but joined outside it, because the worker needs the lock
    // to fetch its next pair.
    std::lock_guard<std::mutex> hold(queue.lock);
    worker = queue.worker;
    queue.worker = nullptr;
  }
  if (worker) JoinThread(worker);
}

}  // namespace Logging
