#pragma once

// A test suite that shows one page of the sample window program under Xvfb
// through the X11 presenter, as a person would see it, and kills the program
// after the test if it is still running. The program runs on a fresh emulated
// machine of the test's own (a dialog may read or save settings there).

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/machine/machine_root.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/spawn.h"
#include "support/temp_folder.h"
#include "support/xvfb_fixture.h"

namespace TestSupport {

template <std::int32_t Dpi = 96>
class SampleWindowOnXvfb : public XvfbSuite<Dpi> {
 protected:
  static constexpr std::chrono::seconds kProgramEnd{10};

  // Starts the program showing the page on the display; the X window's id,
  // or 0 (and the program killed) when no window came within ten seconds. A
  // test may show pages one after another, each once the one before ended.
  std::uint32_t ShowPage(const std::string& page) {
    std::string idFile = folder_.Path("id");
    // Those of an earlier page of the same test go first.
    std::filesystem::remove(idFile);
    std::filesystem::remove(folder_.Path("result"));
    if (!PathExists(MachineRoot()) && Platform::CreateMachine(MachineRoot(), Platform::kDefaultMachineProfile) != 0) {
      return 0;
    }
    SpawnOptions onDisplay;
    onDisplay.environment = {"DISPLAY=" + XvfbSuite<Dpi>::Display(), "ORVA_MACHINE_ROOT=" + MachineRoot()};
    pid_ = SpawnProgram({SampleWindowProgram(), "--page", page, "--x11", "--png", folder_.Path("shown.png"),
                         "--id-file", idFile, "--result-file", folder_.Path("result")},
                        onDisplay);
    if (pid_ <= 0) return 0;
    // Generous: under a sanitizer, with the suite running beside it, the
    // program can take more than ten seconds to show its window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (!PathExists(idFile) && std::chrono::steady_clock::now() < deadline &&
           ::waitpid(pid_, &status, WNOHANG) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string id = ReadFile(idFile);
    if (id.empty()) {
      Kill();
      return 0;
    }
    return static_cast<std::uint32_t>(std::stoul(id));
  }
  // Whether the program is still running (it has not ended by itself).
  bool Running() {
    int status = 0;
    return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
  }
  // The program's exit code once it ends.
  int WaitEnd() {
    int code = WaitProgramFor(pid_, kProgramEnd);
    pid_ = 0;
    return code;
  }
  // The command a window page (a dialog, the frame) ended with, once the
  // program has ended; empty when it wrote none.
  std::string EndCommand() const {
    std::string line = ReadFile(folder_.Path("result"));
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  // The emulated machine the program runs on.
  std::string MachineRoot() const { return folder_.Path("machine"); }
  void TearDown() override {
    if (pid_ > 0) Kill();
    XvfbSuite<Dpi>::TearDown();
  }

 private:
  void Kill() {
    ::kill(pid_, SIGKILL);
    WaitProgramFor(pid_, kProgramEnd);
    pid_ = 0;
  }

  TempFolder folder_;
  pid_t pid_ = 0;
};

}  // namespace TestSupport
