#pragma once

// A session on the stand-in server whose pauses are recorded instead of
// slept, and the replies the session's own calls need.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/client/vix_connection.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/connection/wait_clock.h"
#include "vsphere/soap_stand_in.h"

namespace VsphereTest {

class RecordingWaitClock : public VirtualWareRaw::WaitClock {
 public:
  bool Sleep(std::uint32_t milliseconds) override {
    if (canceled) return false;
    sleeps.push_back(milliseconds);
    return true;
  }
  void Cancel() override { canceled = true; }

  std::vector<std::uint32_t> sleeps;
  bool canceled = false;
};

// Hands out the one session it was made with, for a client on the stand-in.
class FixedSessionProvider : public VirtualWareRaw::VixSuppProvider {
 public:
  explicit FixedSessionProvider(std::shared_ptr<VirtualWareRaw::VixSupp> session) : session_(std::move(session)) {}
  std::shared_ptr<VirtualWareRaw::VixSupp> GetSupp() override { return session_; }

 private:
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
};

// RetrieveServiceContent, Login and Logout answered; more replies by name.
std::map<std::string, CannedReply> SessionReplies(std::map<std::string, CannedReply> more = {});

// A logged-in session on the server with the clock; the server's call list
// is cleared of the log-in.
std::unique_ptr<VirtualWareRaw::VixSupp> OpenSession(SoapStandIn& server,
                                                      std::shared_ptr<RecordingWaitClock> clock);

// The calls after the log-in (RetrieveServiceContent, Login).
std::vector<std::string> CallsAfterLogIn(const SoapStandIn& server);

// The task's info properties as the task waits read them.
CannedReply TaskPoll(const std::string& state, int progress = -1, const std::string& more = "");

}  // namespace VsphereTest
