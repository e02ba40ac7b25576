#pragma once
#include <string>
#include <vector>

#include "platform/window/shell_open.h"

// Stands in for the desktop shell's opener for its life: records each request
// and answers it with `accept` (true: opened, false: the shell refused). The
// program must link platform_window.
namespace TestSupport {

class RecordingOpener : public Platform::ShellOpener {
 public:
  explicit RecordingOpener(bool accept = true) : accept_(accept) { previous_ = Platform::SetShellOpener(this); }
  ~RecordingOpener() override { Platform::SetShellOpener(previous_); }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  bool Open(const Platform::ShellOpenRequest& request) override {
    requests.push_back(request);
    files.push_back(request.file);
    return accept_;
  }

  std::vector<Platform::ShellOpenRequest> requests;
  // The requests' files, in order.
  std::vector<std::wstring> files;

 private:
  bool accept_;
  Platform::ShellOpener* previous_ = nullptr;
};

}  // namespace TestSupport
