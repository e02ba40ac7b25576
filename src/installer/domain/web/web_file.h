#pragma once

// One file on an HTTP or HTTPS server seen as a local sized file: it is read
// forward from the start in ranged requests, and it can be downloaded whole
// into another file. No request asks for headers only: a file opened to be
// read starts with a ranged GET of its first piece, whose Content-Range gives
// the size (a server that ignores ranges: its Content-Length); a file opened
// to be downloaded learns its size from the download's own reply. Every
// transfer goes through the process's connection share for its TLS checks
// and proxy (net/http/curl/connection_shares.h), so files on one host reuse one
// connection. Every failed request is offered to the retry policy with the
// request's final URL as key.
// A file whose retries ended in failure keeps that error (0x40001, then
// 0x0176001C with "Url", then the status or the transfer library's text) and
// reads nothing more. A request other than a download ends soon after the
// calling thread's call is cancelled (core/threading/call_cancellation.h)
// and raises 0x01760006. Used by one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/fileobj/file_object.h"
#include "core/installer/progress_callback.h"
#include "core/system/md5.h"
#include "core/threading/event.h"
#include "installer/domain/retry/query_retry.h"
#include "net/http/transfer_policy.h"

namespace CurlFile {
class CurlEasy;
}
namespace Http::Curl {
class CurlShare;
}

namespace EnterpriseInstaller {

class DownloadSink;

// The progress hook of one running transfer: nonzero stops it.
class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;
  virtual int Report(std::int64_t totalToReceive, std::int64_t received) = 0;
};

class WebFile : public si_file {
 public:
  // An empty CA path turns verification of the server off; otherwise the
  // machine's own roots are trusted besides the bundle. Never throws for a
  // failed transfer: look at the error state afterwards.
  enum class Opening {
    kToRead,      // the first piece is fetched now, the size known at once
    kToDownload,  // no request until Download (or Size or Read)
  };
  WebFile(const std::string& url, const std::string& caPath, std::shared_ptr<QueryRetry> retry,
          Opening opening = Opening::kToRead);
  ~WebFile() override;

  void Read(void* buffer, std::size_t count, std::size_t& read) override;
  using i_file::Read;
  void Rewind() override { position_ = 0; }
  // A file opened to be downloaded asks for its first piece here, unless a
  // download already told the size.
  std::uint64_t Size() override;

  // Downloads the whole file into the target (rewound before every attempt),
  // adding the size to `copied` on success. A failure is left in the error
  // state; a signalled cancel event stops the transfer and raises 0x01760006.
  // With a digest, the bytes are digested as they are written, so the file
  // need not be read again: every attempt starts it afresh, and on success
  // it holds exactly the bytes of the target.
  void Download(ProgressCallback& progress, const std::wstring& name, ro_file& target, std::int64_t total,
                std::int64_t& copied, Common::Event& cancel, Common::Md5* digest = nullptr);

  // Tests shorten the time a stalled transfer is given (20 s).
  static void SetLowSpeedTimeForTesting(long seconds);

  // The transfer library's header hook (data: the file).
  static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t items, void* file);

 private:
  bool PerformWithRetries(const std::function<void()>& prepare);
  Common::Error Perform();
  // The proxy is resolved anew for every request.
  void ApplyPolicy();
  void OpenForReading();
  // A server that compresses despite "identity": one byte tells the real size.
  bool ResolveEncodedSize();
  void ParseHeader(const std::string& line);
  void ResetHeaderFields();
  static std::size_t AppendOpeningPiece(char* data, std::size_t size, std::size_t items, void* file);

  // Outlives the handle, which uses it until it is cleaned up.
  std::shared_ptr<Http::Curl::CurlShare> share_;
  std::unique_ptr<CurlFile::CurlEasy> handle_;
  // Where a running download writes; null outside Download.
  DownloadSink* sink_ = nullptr;
  Http::TransferPolicy policy_;
  std::shared_ptr<QueryRetry> retry_;
  std::int64_t position_ = 0;
  std::int64_t size_ = 0;
  bool sizePending_ = false;
  // Bytes of the file from offset bufferStart_: the last ranged reply, or
  // the file from its start when the server ignored the range.
  std::vector<std::uint8_t> buffer_;
  std::int64_t bufferStart_ = 0;
  // The opening request stops a reply that ignores its range after the
  // first piece; that stop is not a failure.
  bool openingRequest_ = false;
  bool stoppedAfterPiece_ = false;
  long lastStatus_ = 0;
  bool identity_ = true;
  std::int64_t contentLength_ = 0;
  std::int64_t rangeTotal_ = 0;
};

}  // namespace EnterpriseInstaller
