#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/named_pipe.h"

// The one HTTP exchange over the agent-core service's named pipe: a GET,
// then the whole reply. Opening tries five times (a second apart while the
// pipe is busy); reading gives up after five seconds without a byte. The
// default waits end early, and reading gives up, once the calling thread's
// call is cancelled (core/threading/call_cancellation.h).
// Failures: TlvErrorException code 3 for a pipe that does not exist,
// std::runtime_error with the texts below for everything else.
namespace Tlv {

class PipeHttpClient {
 public:
  // How the client waits; tests replace both.
  struct Waits {
    std::function<void(std::uint32_t milliseconds)> sleep;
    std::function<std::int64_t()> now;  // system clock, 100 ns units
  };
  static Waits DefaultWaits();

  explicit PipeHttpClient(const std::string& pipePath, Waits waits = DefaultWaits());
  ~PipeHttpClient();
  PipeHttpClient(const PipeHttpClient&) = delete;
  PipeHttpClient& operator=(const PipeHttpClient&) = delete;

  // Sends "GET <path>" and reads the reply; its status code. The body is in Body().
  unsigned int Get(const std::string& path);
  const std::string& Body() const noexcept { return body_; }

 private:
  std::string ReadPipeChunk();

  Waits waits_;
  Platform::PIPE_HANDLE pipe_ = Platform::INVALID_PIPE_HANDLE;
  std::string body_;
};

}  // namespace Tlv
