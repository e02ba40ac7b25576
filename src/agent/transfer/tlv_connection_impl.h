#pragma once
#include <mutex>
#include <string>

#include "agent/transfer/curl_handle_pool.h"
#include "agent/transfer/tlv_connection.h"

namespace Tlv {

class TlvConnectionImpl : public TlvConnection {
 public:
  // Discovers the location; its failure is raised and no connection exists.
  TlvConnectionImpl(const std::string& pipePath, std::uint16_t handleLimit, PipeHttpClient::Waits waits);

  std::string Execute(const TlvHttpRequest& request, const std::string& baseUrl) override;
  TlvHttpResponse Perform(const TlvHttpRequest& request, const std::string& baseUrl) override;
  std::string GetLocation() override;
  void RefreshLocation() override;
  void AbortRequests() override;

 private:
  void Transfer(const CurlHandlePool::Handle& handle, const TlvHttpRequest& request, const std::string& url,
                TlvHttpResponse& response);

  CurlHandlePool pool_;
  std::mutex lock_;  // guards location_
  std::string location_;
  const std::string pipePath_;
  const PipeHttpClient::Waits waits_;
};

}  // namespace Tlv
