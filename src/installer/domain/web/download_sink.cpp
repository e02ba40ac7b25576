/*
 * Gathers incoming bytes into full pieces, writes each to the target and then passes it on to the
 * digest. A failed write is remembered, and further bytes are refused until a restart. The digest
 * is complete only after the finishing call, which writes the short last piece and waits for the
 * hashing thread.
 */
#include "installer/domain/web/download_sink.h"

#include <algorithm>

namespace EnterpriseInstaller {

DownloadSink::DownloadSink(ro_file& target, Common::Md5* digest) : target_(target), digest_(digest) {
  if (digest_ != nullptr) {
    try {
      hashing_ = std::make_unique<Common::BufferRelay>(
          kPiecesInFlight, kPieceSize,
          [digest](const std::uint8_t* data, std::size_t size) { digest->Update(data, size); });
      piece_ = hashing_->Take();
      return;
    } catch (const Common::Error&) {
      // Without a thread of its own the digest is made as the pieces are written.
    }
  }
  piece_.reserve(kPieceSize);
}

DownloadSink::~DownloadSink() = default;

void DownloadSink::Restart() {
  // The hashing thread is idle before the digest is replaced under it.
  if (hashing_) hashing_->Drain();
  piece_.clear();
  failed_ = false;
  target_.Rewind();
  target_.Truncate(0);
  if (digest_ != nullptr) *digest_ = Common::Md5();
}

bool DownloadSink::Append(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    if (failed_) return false;
    // Takes only what still fits: with 500 KiB gathered, 20 KiB arriving fills the piece with 12,
    // and the other 8 start the next one.
    const std::size_t part = std::min(size, kPieceSize - piece_.size());
    piece_.insert(piece_.end(), bytes, bytes + part);
    bytes += part;
    size -= part;
    if (piece_.size() == kPieceSize) WritePiece();
  }
  return !failed_;
}

bool DownloadSink::Finish() {
  if (!failed_ && !piece_.empty()) WritePiece();
  // Waits after a failed write too, so the digest is no longer being updated when the caller goes
  // on.
  if (hashing_) hashing_->Drain();
  return !failed_;
}

void DownloadSink::WritePiece() {
  try {
    failed_ = target_.Write(piece_.data(), piece_.size()).IsSet();
  } catch (...) {
    failed_ = true;
  }
  // A piece that was not written never reaches the digest.
  if (failed_) return;
  if (hashing_) {
    hashing_->Hand(std::move(piece_));
    // The handed buffer now belongs to the hashing side, so gathering continues in another one.
    piece_ = hashing_->Take();
  } else {
    if (digest_ != nullptr) digest_->Update(piece_.data(), piece_.size());
    piece_.clear();
  }
}

}  // namespace EnterpriseInstaller
