#pragma once

// Where the bytes of a download go. They are gathered into pieces of 512 KiB,
// each written to the target in one call, since every write through the file
// layer also costs a handle look-up and a lock check. With a digest, each
// written piece is digested on a thread of its own while the next one arrives,
// so hashing does not hold the transfer up; at most four pieces are in flight
// (2 MiB), whatever the file's size. When no thread can be started, each piece
// is digested as it is written. Used by one thread at a time; the destructor
// stops the hashing thread and waits for it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/fileobj/file_object.h"
#include "core/system/md5.h"
#include "core/threading/buffer_relay.h"

namespace EnterpriseInstaller {

class DownloadSink {
 public:
  static constexpr std::size_t kPieceSize = 512 * 1024;
  static constexpr std::size_t kPiecesInFlight = 4;

  // A null digest: bytes are only written.
  DownloadSink(ro_file& target, Common::Md5* digest);
  ~DownloadSink();
  DownloadSink(const DownloadSink&) = delete;
  DownloadSink& operator=(const DownloadSink&) = delete;

  // For a new attempt: the target emptied and rewound, the digest fresh.
  void Restart();
  // False once the target refused a write: the attempt is lost.
  bool Append(const void* data, std::size_t size);
  // Writes what is gathered and waits until the digest holds every byte
  // written; false when a write failed.
  bool Finish();

 private:
  void WritePiece();

  ro_file& target_;
  Common::Md5* digest_;
  std::unique_ptr<Common::BufferRelay> hashing_;
  std::vector<std::uint8_t> piece_;
  bool failed_ = false;
};

}  // namespace EnterpriseInstaller
