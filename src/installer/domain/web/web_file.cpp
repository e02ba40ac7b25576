#include "installer/domain/web/web_file.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <optional>

#include "core/error/error_kind.h"
#include "core/fileobj/file_object_errors.h"
#include "core/i18n/catalog.h"
#include "core/strings/string_utils.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/temporary/ca_bundle_file.h"
#include "installer/domain/web/download_sink.h"
#include "installer/domain/web/web_progress.h"
#include "net/http/curl/connection_shares.h"
#include "net/http/curl/curl_easy.h"
#include "net/http/curl/curl_transfer_policy.h"
#include "net/proxy/http_proxy.h"

namespace EnterpriseInstaller {
namespace {

constexpr Common::ErrorKind kUrlErrorKind{true, "WA", "Url,$module"};
constexpr long kLowSpeedLimit = 1;
// The first piece of a file opened to be read: a ".md5" sum or a units file
// arrives whole with the size, in one request, and a file opened only for
// its size costs little more than a header request.
constexpr std::int64_t kOpeningPiece = 64 * 1024;
std::atomic<long> lowSpeedTime{20};

std::int64_t ParseNumber(const std::string& text) {
  std::int64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0;
}

template <class Function>
void* Callback(Function* function) {
  return reinterpret_cast<void*>(function);
}

std::size_t WriteToSink(char* data, std::size_t size, std::size_t items, void* sink) {
  const std::size_t length = size * items;
  return static_cast<DownloadSink*>(sink)->Append(data, length) ? length : 0;
}

std::size_t AppendToBuffer(char* data, std::size_t size, std::size_t items, void* target) {
  auto* buffer = static_cast<std::vector<std::uint8_t>*>(target);
  const std::size_t length = size * items;
  try {
    buffer->insert(buffer->end(), data, data + length);
  } catch (...) {
    return 0;
  }
  return length;
}

int ReportProgress(void* reporter, curl_off_t totalToReceive, curl_off_t received, curl_off_t, curl_off_t) {
  return static_cast<ProgressReporter*>(reporter)->Report(totalToReceive, received);
}

bool IsHttps(const std::string& url) { return url.rfind("https://", 0) == 0; }

// No time-out but the low-speed abort: a large file on a slow line may take
// as long as it needs, a stalled one does not.
Http::TransferPolicy WebFilePolicy(const std::string& caPath) {
  Http::TransferPolicy policy;
  policy.lowSpeedBytesPerSecond = kLowSpeedLimit;
  policy.lowSpeedSeconds = static_cast<int>(lowSpeedTime.load());
  if (caPath.empty()) {
    policy.tls.verifyPeer = false;
    policy.tls.verifyHost = false;
    return policy;
  }
  // Without a certificate of the program's own, the machine's roots stand alone.
  if (const std::optional<std::string> bundle = UsableCaBundle(caPath)) {
    policy.tls.caBundlePath = *bundle;
  } else {
    policy.tls.withoutBuiltInStore = true;
  }
  policy.tls.machineRoots = true;
  return policy;
}

}  // namespace

void WebFile::SetLowSpeedTimeForTesting(long seconds) { lowSpeedTime = seconds; }

WebFile::WebFile(const std::string& url, const std::string& caPath, std::shared_ptr<QueryRetry> retry,
                 Opening opening)
    : handle_(std::make_unique<CurlFile::CurlEasyImpl>()), policy_(WebFilePolicy(caPath)), retry_(std::move(retry)) {
  handle_->SetOption(CURLOPT_URL, url);
  if (!caPath.empty()) handle_->SetOption(CURLOPT_CERTINFO, 1L);
  handle_->SetOption(CURLOPT_FOLLOWLOCATION, 1L);
  // A file asked for over TLS is never handed over in the clear.
  handle_->SetOption(CURLOPT_REDIR_PROTOCOLS_STR, std::string(IsHttps(url) ? "https" : "http,https"));
  handle_->SetOption(CURLOPT_ACCEPT_ENCODING, std::string("identity"));
  // Outside a download, only the calling thread's cancelled call stops a transfer.
  handle_->SetOption(CURLOPT_NOPROGRESS, 0L);
  handle_->SetOption(CURLOPT_XFERINFOFUNCTION, Callback(&Http::Curl::StopWhenCallCancelled));
  // Every reply's headers are parsed: the size comes from whichever GET comes first.
  handle_->SetOption(CURLOPT_HEADERFUNCTION, Callback(&WebFile::HeaderCallback));
  handle_->SetOption(CURLOPT_HEADERDATA, static_cast<void*>(this));
  if (opening == Opening::kToRead) {
    OpenForReading();
  } else {
    sizePending_ = true;
  }
}

WebFile::~WebFile() = default;

std::uint64_t WebFile::Size() {
  if (sizePending_ && !HasError()) OpenForReading();
  return static_cast<std::uint64_t>(size_);
}

void WebFile::ResetHeaderFields() {
  identity_ = true;
  contentLength_ = 0;
  rangeTotal_ = 0;
  lastStatus_ = 0;
}

std::size_t WebFile::AppendOpeningPiece(char* data, std::size_t size, std::size_t items, void* target) {
  auto* file = static_cast<WebFile*>(target);
  const std::size_t length = size * items;
  try {
    const std::size_t room = static_cast<std::size_t>(kOpeningPiece) - std::min(file->buffer_.size(),
                                                                              static_cast<std::size_t>(kOpeningPiece));
    // A reply that ignored the range would carry the whole file: the first
    // piece is enough to open it.
    if (file->lastStatus_ != 206 && length > room) {
      file->buffer_.insert(file->buffer_.end(), data, data + room);
      file->stoppedAfterPiece_ = true;
      return 0;
    }
    file->buffer_.insert(file->buffer_.end(), data, data + length);
  } catch (...) {
    return 0;
  }
  return length;
}

void WebFile::OpenForReading() {
  sizePending_ = false;
  handle_->SetOption(CURLOPT_RANGE, "0-" + std::to_string(kOpeningPiece - 1));
  handle_->SetOption(CURLOPT_WRITEFUNCTION, Callback(&WebFile::AppendOpeningPiece));
  handle_->SetOption(CURLOPT_WRITEDATA, static_cast<void*>(this));
  openingRequest_ = true;
  const bool opened = PerformWithRetries([this] {
    buffer_.clear();
    bufferStart_ = 0;
    stoppedAfterPiece_ = false;
    ResetHeaderFields();
  });
  openingRequest_ = false;
  handle_->SetOption(CURLOPT_RANGE, static_cast<void*>(nullptr));
  if (!opened) {
    buffer_.clear();
    return;
  }
  long status = 0;
  handle_->GetInfo(CURLINFO_RESPONSE_CODE, &status);
  if (status == 206 || status == 416) {
    // 416: the file is empty ("bytes */0").
    size_ = rangeTotal_;
    if (status == 416) buffer_.clear();
  } else if (identity_) {
    size_ = contentLength_;
  } else {
    // Compressed bytes are not the file's.
    buffer_.clear();
    ResolveEncodedSize();
  }
}

std::size_t WebFile::HeaderCallback(char* data, std::size_t size, std::size_t items, void* file) {
  const std::size_t length = size * items;
  try {
    static_cast<WebFile*>(file)->ParseHeader(std::string(data, length));
  } catch (...) {
    return 0;
  }
  return length;
}

void WebFile::ParseHeader(const std::string& rawLine) {
  std::string line = rawLine;
  for (char& c : line) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (line.rfind("http/", 0) == 0) {
    // A status line: each response of a redirect chain starts afresh.
    const std::size_t blank = line.find(' ');
    lastStatus_ = blank == std::string::npos ? 0 : static_cast<long>(ParseNumber(line.substr(blank + 1, 3)));
    return;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return;
  const std::string name = line.substr(0, colon);
  const std::string value = Common::TrimA(line.substr(colon + 1));
  if (name == "content-encoding") {
    identity_ = value == "identity";
  } else if (name == "content-length") {
    contentLength_ = ParseNumber(value);
  } else if (name == "content-range") {
    const std::size_t slash = value.rfind('/');
    rangeTotal_ = ParseNumber(slash == std::string::npos ? value : value.substr(slash + 1));
  }
}

bool WebFile::ResolveEncodedSize() {
  handle_->SetOption(CURLOPT_RANGE, std::string("0-0"));
  handle_->SetOption(CURLOPT_WRITEFUNCTION, Callback(&AppendToBuffer));
  handle_->SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&buffer_));
  const bool resolved = PerformWithRetries([this] { buffer_.clear(); });
  handle_->SetOption(CURLOPT_RANGE, static_cast<void*>(nullptr));
  buffer_.clear();
  if (resolved) size_ = rangeTotal_;
  return resolved;
}

void WebFile::ApplyPolicy() {
  Network::HttpProxy proxy;
  proxy.Resolve();
  policy_.proxy = Http::ProxyPolicy{};
  policy_.proxy.address = proxy.host;
  policy_.proxy.port = proxy.host.empty() ? 0 : proxy.port;
  if (!proxy.login.empty() && !proxy.password.empty()) {
    policy_.proxy.login = proxy.login;
    policy_.proxy.password = proxy.password;
  }
  handle_->ApplyPolicy(policy_);
  share_ = Http::Curl::ConnectionShareFor(policy_);
  handle_->SetOption(CURLOPT_SHARE, static_cast<void*>(share_->Get()));
}

Common::Error WebFile::Perform() {
  int code = handle_->Perform();
  // The last gathered bytes are written once the reply has ended.
  if (code == CURLE_OK && sink_ != nullptr && !sink_->Finish()) code = CURLE_WRITE_ERROR;
  if (code == CURLE_WRITE_ERROR && stoppedAfterPiece_) code = CURLE_OK;
  if (code == CURLE_ABORTED_BY_CALLBACK) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesCanceled);
  Common::Error cause;
  if (code != CURLE_OK) {
    cause = Common::Error::FromAnsiText(COMMON_ERROR_LOCATION, kFilesTransferLibraryError,
                                        curl_easy_strerror(static_cast<CURLcode>(code)));
  } else {
    long status = 0;
    handle_->GetInfo(CURLINFO_RESPONSE_CODE, &status);
    if (status < 400 || (status == 416 && openingRequest_)) return {};
    cause = MakeFilesError(COMMON_ERROR_LOCATION, kFilesResponseCode, std::to_wstring(status));
  }
  char* effective = nullptr;
  handle_->GetInfo(CURLINFO_EFFECTIVE_URL, &effective);
  const std::string url = effective != nullptr ? effective : "";
  Common::Error failure =
      kUrlErrorKind.Make(COMMON_ERROR_LOCATION, kFilesTransferFailed,
                         {Common::GetLocalizedString(FilesErrorKey(kFilesTransferFailed)), url.c_str()});
  failure.SetCause(cause);
  return failure;
}

bool WebFile::PerformWithRetries(const std::function<void()>& prepare) {
  for (;;) {
    prepare();
    ApplyPolicy();
    const Common::Error failure = Perform();
    if (!failure.IsSet()) return true;
    const char* url = failure.GetNode()->type->GetTextParamA(failure.GetNode(), "Url");
    if (retry_ && retry_->Retry(url != nullptr ? url : "", failure)) continue;
    Common::Error error = FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed);
    error.SetCause(failure);
    SetLastError(error);
    return false;
  }
}

void WebFile::Download(ProgressCallback& progress, const std::wstring& name, ro_file& target, std::int64_t total,
                       std::int64_t& copied, Common::Event& cancel, Common::Md5* digest) {
  InternalProgressReporter reporter(progress, name, total, copied, cancel);
  handle_->SetOption(CURLOPT_NOPROGRESS, 0L);
  handle_->SetOption(CURLOPT_XFERINFOFUNCTION, Callback(&ReportProgress));
  handle_->SetOption(CURLOPT_XFERINFODATA, static_cast<void*>(&reporter));
  DownloadSink sink(target, digest);
  handle_->SetOption(CURLOPT_WRITEFUNCTION, Callback(&WriteToSink));
  handle_->SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
  sink_ = &sink;
  // The reporter and the sink die with this call, also when a cancellation
  // is raised: no later request may reach them.
  struct Detach {
    WebFile& file;
    ~Detach() {
      file.handle_->SetOption(CURLOPT_XFERINFOFUNCTION, Callback(&Http::Curl::StopWhenCallCancelled));
      file.handle_->SetOption(CURLOPT_XFERINFODATA, static_cast<void*>(nullptr));
      file.sink_ = nullptr;
    }
  } detach{*this};
  const bool done = PerformWithRetries([this, &sink] {
    // A repeated attempt starts the file, and its digest, afresh.
    sink.Restart();
    ResetHeaderFields();
  });
  // The size request below writes elsewhere.
  sink_ = nullptr;
  if (!done) return;
  if (sizePending_) {
    // The download's reply told the size, as a header request would have.
    sizePending_ = false;
    if (identity_) {
      size_ = contentLength_;
    } else if (!ResolveEncodedSize()) {
      return;
    }
  }
  copied += size_;
}

void WebFile::Read(void* buffer, std::size_t count, std::size_t& read) {
  read = 0;
  if (sizePending_ && !HasError()) OpenForReading();
  const std::int64_t end =
      std::min(position_ + static_cast<std::int64_t>(std::min<std::size_t>(count, INT64_MAX)), size_);
  if (HasError() || count == 0 || position_ >= end) return;
  auto* out = static_cast<std::uint8_t*>(buffer);
  // What the kept bytes hold is copied; only the rest is asked for.
  std::int64_t from = position_;
  std::size_t done = 0;
  const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(buffer_.size());
  if (from >= bufferStart_ && from < bufferEnd) {
    const std::int64_t upTo = std::min(end, bufferEnd);
    std::memcpy(out, buffer_.data() + (from - bufferStart_), static_cast<std::size_t>(upTo - from));
    done = static_cast<std::size_t>(upTo - from);
    from = upTo;
  }
  if (from < end) {
    handle_->SetOption(CURLOPT_RANGE, std::to_string(from) + "-" + std::to_string(end - 1));
    handle_->SetOption(CURLOPT_WRITEFUNCTION, Callback(&AppendToBuffer));
    handle_->SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&buffer_));
    if (!PerformWithRetries([this] { buffer_.clear(); })) {
      bufferStart_ = 0;
      return;
    }
    long status = 0;
    handle_->GetInfo(CURLINFO_RESPONSE_CODE, &status);
    // A reply other than 206 ignored the range: the buffer holds the file from its start.
    bufferStart_ = status == 206 ? from : 0;
    const std::size_t offset = std::min(static_cast<std::size_t>(from - bufferStart_), buffer_.size());
    const std::size_t copy = std::min(static_cast<std::size_t>(end - from), buffer_.size() - offset);
    std::memcpy(out + done, buffer_.data() + offset, copy);
    done += copy;
  }
  position_ += static_cast<std::int64_t>(done);
  read = done;
}

}  // namespace EnterpriseInstaller
