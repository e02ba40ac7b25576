/*
 * Declares a connection that couples a handle pool with a discovered location. Pool and location
 * have separate locks, so reading the location does not wait for transfers.
 */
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

  std::string Execute(const tlv_http_request_t& request, const std::string& baseUrl) override;
  tlv_http_response_t Perform(const tlv_http_request_t& request, const std::string& baseUrl) override;
  std::string GetLocation() override;
  void RefreshLocation() override;
  void AbortRequests() override;

 private:
  // Runs on a handle Perform has acquired; ending the transfer on the pool stays Perform's task.
  void Transfer(const CurlHandlePool::Handle& handle, const tlv_http_request_t& request, const std::string& url,
                tlv_http_response_t& response);

  CurlHandlePool pool_;
  std::mutex lock_;  // guards location_
  std::string location_;
  // Constant after construction, so RefreshLocation reads it without the lock.
  const std::string pipePath_;
  const PipeHttpClient::Waits waits_;
};

}  // namespace Tlv
