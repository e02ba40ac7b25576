#pragma once
#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "net/http/curl/curl_handle.h"
#include "net/http/transfer_policy.h"

// A thin object over one curl easy handle for the download layer, which sets
// every option itself. Each call returns curl's result code unchanged. The
// handle receives in large pieces (see curl_easy.cpp), since the downloads
// that go through it are large.
namespace CurlFile {

class CurlEasy {
 public:
  virtual ~CurlEasy() = default;
  virtual int SetOption(CURLoption option, long value) = 0;
  virtual int SetOption(CURLoption option, void* value) = 0;
  virtual int SetOption(CURLoption option, const std::string& value) = 0;
  virtual int GetInfo(CURLINFO info, double* value) = 0;
  virtual int GetInfo(CURLINFO info, curl_slist** value) = 0;
  virtual int GetInfo(CURLINFO info, char** value) = 0;
  virtual int GetInfo(CURLINFO info, long* value) = 0;
  virtual int Perform() = 0;
  // Sets the policy's options (see curl_transfer_policy.h); curl's code for
  // the first it refuses, else 0.
  virtual int ApplyPolicy(const Http::TransferPolicy& policy) = 0;
  // Writes the body into the open file `fd` (a platform descriptor) as it
  // arrives, every piece in full; a failed write ends the transfer with
  // CURLE_WRITE_ERROR. The file stays the caller's to close.
  virtual int SetOutputFile(int fd) = 0;
};

class CurlEasyImpl : public CurlEasy {
 public:
  // Throws 0x02470007 when curl cannot make a handle.
  CurlEasyImpl();
  CurlEasyImpl(const CurlEasyImpl&) = delete;
  CurlEasyImpl& operator=(const CurlEasyImpl&) = delete;

  int SetOption(CURLoption option, long value) override;
  int SetOption(CURLoption option, void* value) override;
  int SetOption(CURLoption option, const std::string& value) override;
  int GetInfo(CURLINFO info, double* value) override;
  int GetInfo(CURLINFO info, curl_slist** value) override;
  int GetInfo(CURLINFO info, char** value) override;
  int GetInfo(CURLINFO info, long* value) override;
  int Perform() override;
  int ApplyPolicy(const Http::TransferPolicy& policy) override;
  int SetOutputFile(int fd) override;

 private:
  static std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* fd);

  Http::Curl::Handle handle_;
  int outputFd_ = -1;
};

}  // namespace CurlFile
