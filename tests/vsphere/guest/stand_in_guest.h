#pragma once

// An in-memory guest system behind the vim25 stand-in: it answers the guest
// operations (credentials, files and folders, transfers, processes,
// environment) from the real request shapes with state of its own. Time in
// the guest is a test clock that moves only when the session pauses on it,
// so processes start and end without any real waiting.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/connection/wait_clock.h"
#include "vsphere/soap_stand_in.h"

namespace VsphereTest {

// The session's pauses: recorded, and the guest's time moved on by them.
class GuestClock : public VirtualWareRaw::WaitClock {
 public:
  bool Sleep(std::uint32_t milliseconds) override;
  void Cancel() override;
  std::uint64_t NowMs();
  std::vector<std::uint32_t> Sleeps();

 private:
  std::mutex lock_;
  std::uint64_t now_ = 0;
  std::vector<std::uint32_t> sleeps_;
  bool canceled_ = false;
};

struct GuestFile {
  std::string type = "file";  // "file", "directory", "symlink" or anything a host may send
  std::int64_t size = 0;
  std::optional<std::int64_t> modificationTime = std::nullopt;  // seconds since 1970
};

// What a program started in the guest does: runs this long, then exits with the code.
struct GuestProgram {
  std::uint64_t runsForMs = 0;
  std::int32_t exitCode = 0;
};

class StandInGuest {
 public:
  // The guest's host: the stand-in with a guest operations manager.
  StandInGuest();

  SoapStandIn& Server() { return *server_; }
  std::shared_ptr<GuestClock> Clock() { return clock_; }

  // Guest state, set before or between the calls.
  void SetCredentials(const std::string& user, const std::string& password);
  void SetToolsRunning(bool running) { toolsRunning_ = running; }
  void AddFile(const std::string& path, GuestFile file);
  bool HasFile(const std::string& path);
  // Where the transfer URLs point ("*" stands for the session's host).
  void SetTransferBase(const std::string& base) { transferBase_ = base; }
  void SetProgram(const std::string& path, GuestProgram program) { programs_[path] = program; }
  // Ended processes are forgotten this long after their end.
  void SetForgetAfterMs(std::uint64_t ms) { forgetAfterMs_ = ms; }
  void SetEnvironment(std::vector<std::string> entries) { environment_ = std::move(entries); }
  // Page size when a listing sends no maxResults.
  static constexpr int kDefaultPageSize = 3;

 private:
  struct Process {
    std::int64_t pid = 0;
    std::string name;
    std::uint64_t startMs = 0;
    std::uint64_t endMs = 0;
    std::int32_t exitCode = 0;
  };

  CannedReply ValidateCredentials(const std::string& request);
  CannedReply ListFiles(const std::string& request);
  CannedReply CreateTemporaryFile(const std::string& request);
  CannedReply DeleteFile(const std::string& request);
  CannedReply MakeDirectory(const std::string& request);
  CannedReply DeleteDirectory(const std::string& request);
  CannedReply MoveFile(const std::string& request);
  CannedReply TransferToGuest(const std::string& request);
  CannedReply TransferFromGuest(const std::string& request);
  CannedReply StartProgram(const std::string& request);
  CannedReply ListProcesses(const std::string& request);
  CannedReply TerminateProcess(const std::string& request);
  CannedReply ReadEnvironment(const std::string& request);
  // Checks the auth of a request; a fault reply when refused.
  std::optional<CannedReply> Refusal(const std::string& request);

  std::unique_ptr<SoapStandIn> server_;
  std::shared_ptr<GuestClock> clock_ = std::make_shared<GuestClock>();
  std::mutex lock_;
  std::string user_ = "guest";
  std::string password_;
  bool toolsRunning_ = true;
  std::map<std::string, GuestFile> files_;
  std::string transferBase_ = "https://*/guestFile";
  std::map<std::string, GuestProgram> programs_;
  std::vector<Process> processes_;
  std::int64_t nextPid_ = 1000;
  std::uint64_t forgetAfterMs_ = 60000;
  std::vector<std::string> environment_;
  int temporaryCount_ = 0;
};

// The texts of every element with this local name, any prefix, unescaped.
std::vector<std::string> ElementTexts(const std::string& xml, const std::string& name);
// Whether the request carries an element with this local name.
bool HasElement(const std::string& xml, const std::string& name);

}  // namespace VsphereTest
