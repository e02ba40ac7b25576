#include "net/http/curl/curl_easy.h"

#include "net/http/curl/curl_transfer_policy.h"
#include "platform/files/file_io.h"

namespace CurlFile {
namespace {

// curl's default of 16 KiB means a call of the write callback, and a write
// to the target, for every 16 KiB; 512 KiB pieces brought a 1 GiB download
// from half of the curl command's speed to par with it.
constexpr long kReceiveBufferSize = 512 * 1024;

}  // namespace

CurlEasyImpl::CurlEasyImpl() { curl_easy_setopt(handle_.Get(), CURLOPT_BUFFERSIZE, kReceiveBufferSize); }

int CurlEasyImpl::SetOption(CURLoption option, long value) { return curl_easy_setopt(handle_.Get(), option, value); }

int CurlEasyImpl::SetOption(CURLoption option, void* value) { return curl_easy_setopt(handle_.Get(), option, value); }

// curl copies text options, so the caller's text need not outlive the call.
int CurlEasyImpl::SetOption(CURLoption option, const std::string& value) {
  return curl_easy_setopt(handle_.Get(), option, value.c_str());
}

int CurlEasyImpl::GetInfo(CURLINFO info, double* value) { return curl_easy_getinfo(handle_.Get(), info, value); }

int CurlEasyImpl::GetInfo(CURLINFO info, curl_slist** value) { return curl_easy_getinfo(handle_.Get(), info, value); }

int CurlEasyImpl::GetInfo(CURLINFO info, char** value) { return curl_easy_getinfo(handle_.Get(), info, value); }

int CurlEasyImpl::GetInfo(CURLINFO info, long* value) { return curl_easy_getinfo(handle_.Get(), info, value); }

int CurlEasyImpl::Perform() { return curl_easy_perform(handle_.Get()); }

int CurlEasyImpl::ApplyPolicy(const Http::TransferPolicy& policy) {
  int first = CURLE_OK;
  Http::Curl::ApplyTransferPolicy(handle_.Get(), policy, [&first](CURLcode code, const char*) {
    if (first == CURLE_OK) first = code;
  });
  return first;
}

int CurlEasyImpl::SetOutputFile(int fd) {
  outputFd_ = fd;
  const int code = curl_easy_setopt(handle_.Get(), CURLOPT_WRITEFUNCTION, &CurlEasyImpl::WriteToFile);
  if (code != CURLE_OK) return code;
  return curl_easy_setopt(handle_.Get(), CURLOPT_WRITEDATA, static_cast<void*>(&outputFd_));
}

std::size_t CurlEasyImpl::WriteToFile(char* data, std::size_t size, std::size_t count, void* fd) {
  const std::size_t length = size * count;
  std::size_t done = 0;
  while (done < length) {
    const std::int64_t written = Platform::Write(*static_cast<int*>(fd), data + done,
                                                 static_cast<std::uint32_t>(length - done));
    // Anything short of the whole piece makes curl stop with a write error.
    if (written <= 0) return done;
    done += static_cast<std::size_t>(written);
  }
  return length;
}

}  // namespace CurlFile
