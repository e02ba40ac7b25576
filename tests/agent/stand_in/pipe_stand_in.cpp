/*
 * Plays a script of reply parts to a single named-pipe client. The server thread accepts the
 * client, reads up to the blank line that ends the headers, publishes the request and the handle
 * under lock_ and writes the first part. Later parts follow the client's own pauses: FakeWaits
 * records a pause, moves its time on and calls OnClientPause, which writes the next part.
 */
#include "agent/stand_in/pipe_stand_in.h"

#include <chrono>
#include <stdexcept>

namespace AgentTest {
namespace {

// Bounds every wait of the stand-in, so a broken client fails the test
// instead of hanging it.
constexpr std::chrono::seconds kPatience(20);

}  // namespace

PipeStandIn::PipeStandIn(const std::string& pipePath, std::vector<std::string> script)
    : listener_(Platform::CreateNamedPipeListener(pipePath, 4)), script_(std::move(script)) {
  if (listener_ == Platform::INVALID_PIPE_HANDLE) throw std::runtime_error("cannot listen on " + pipePath);
  server_ = std::thread([this] { Serve(); });
}

PipeStandIn::~PipeStandIn() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    Platform::ShutdownNamedPipe(client_);
  }
  changed_.notify_all();
  Platform::ShutdownNamedPipe(listener_);
  server_.join();
  Platform::CloseNamedPipe(client_);
  Platform::CloseNamedPipe(listener_);
}

void PipeStandIn::Serve() {
  const Platform::PIPE_HANDLE client = Platform::AcceptNamedPipe(listener_);
  if (client == Platform::INVALID_PIPE_HANDLE) return;
  std::string request;
  char buffer[512];
  while (request.find("\r\n\r\n") == std::string::npos) {
    std::uint32_t read = 0;
    if (!Platform::ReadNamedPipe(client, buffer, sizeof(buffer), read)) break;
    request.append(buffer, read);
  }
  std::lock_guard<std::mutex> guard(lock_);
  request_ = request;
  client_ = client;
  // The destructor may have set stopped_ before client_ was published and so missed this handle;
  // it is then shut down here.
  if (stopped_) Platform::ShutdownNamedPipe(client_);
  WriteNext();
  changed_.notify_all();
}

bool PipeStandIn::WaitForClient() {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, kPatience, [this] { return client_ != Platform::INVALID_PIPE_HANDLE || stopped_; });
}

void PipeStandIn::OnClientPause() {
  // A client can pause before Serve has published the handle. Serve publishes it and writes the
  // first part under one hold of the lock, so the part written here always comes later in the
  // script.
  if (!WaitForClient()) throw std::runtime_error("the pipe client never came");
  std::lock_guard<std::mutex> guard(lock_);
  WriteNext();
}

// Callers hold lock_. Once the script is used up, further calls write nothing; with
// closeAfterScript_ the pipe is shut down right after the last part.
void PipeStandIn::WriteNext() {
  if (next_ < script_.size()) {
    const std::string& part = script_[next_++];
    std::uint32_t written = 0;
    Platform::WriteNamedPipe(client_, part.data(), static_cast<std::uint32_t>(part.size()), written);
  }
  if (next_ == script_.size() && closeAfterScript_) Platform::ShutdownNamedPipe(client_);
}

std::string PipeStandIn::Request() {
  std::lock_guard<std::mutex> guard(lock_);
  return request_;
}

Tlv::PipeHttpClient::Waits FakeWaits::Get() {
  return {[this](std::uint32_t milliseconds) {
            pauses_.push_back(milliseconds);
            // Each millisecond adds 10000 units, so a pause of 50 moves now_ on by 500000;
            // widening before the multiplication keeps long pauses from overflowing 32 bits.
            now_ += static_cast<std::int64_t>(milliseconds) * 10000;
            if (standIn_ != nullptr) standIn_->OnClientPause();
          },
          [this] { return now_; }};
}

std::string StatusReply(const std::string& body, int status) {
  return "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace AgentTest
