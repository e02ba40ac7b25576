#pragma once

// The agent-core service's status endpoint on a named pipe of the test
// machine. Each client's request is kept; the reply is played as a script of
// writes: the first at once, each further one when the client pauses (the
// client's wait hook calls OnClientPause), so a reply arrives in exactly the
// pieces the test chose without the test sleeping. An empty script is a
// service that never answers.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "agent/pipe/pipe_http_client.h"
#include "platform/net/named_pipe.h"

namespace AgentTest {

class PipeStandIn {
 public:
  PipeStandIn(const std::string& pipePath, std::vector<std::string> script);
  ~PipeStandIn();
  PipeStandIn(const PipeStandIn&) = delete;
  PipeStandIn& operator=(const PipeStandIn&) = delete;

  // Waits for the client's pauses that the test's waits report: plays the
  // next write of the script, if any.
  void OnClientPause();
  // The request of the first client ("" until one came).
  std::string Request();
  // Closes the service's end after the whole script was written.
  void CloseAfterScript() { closeAfterScript_ = true; }

 private:
  void Serve();
  bool WaitForClient();
  void WriteNext();

  Platform::PIPE_HANDLE listener_;
  std::vector<std::string> script_;
  std::size_t next_ = 0;
  bool closeAfterScript_ = false;
  std::mutex lock_;
  std::condition_variable changed_;
  Platform::PIPE_HANDLE client_ = Platform::INVALID_PIPE_HANDLE;
  bool stopped_ = false;
  std::string request_;
  std::thread server_;
};

// Waits for a pipe client: every pause is recorded and moves a fake clock
// (100 ns units) on by its length; the stand-in, when given, plays its next
// write at each pause.
class FakeWaits {
 public:
  explicit FakeWaits(PipeStandIn* standIn = nullptr) : standIn_(standIn) {}
  Tlv::PipeHttpClient::Waits Get();
  const std::vector<std::uint32_t>& Pauses() const { return pauses_; }

 private:
  PipeStandIn* standIn_;
  std::vector<std::uint32_t> pauses_;
  std::int64_t now_ = 0;
};

// A status reply with the given body, as the service sends it.
std::string StatusReply(const std::string& body, int status = 200);

}  // namespace AgentTest
