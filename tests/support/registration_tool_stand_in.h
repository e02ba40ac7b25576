#pragma once

// A stand-in for the agent's registration tool: a script placed as
// "register_agent.exe" in a folder of the emulated machine. Each run records
// its arguments (one a line), working folder and standard input, writes a
// line of output (and one on standard error) and exits with the next code of
// the test's list; the last code repeats. The output of a run whose code is
// 3 is the test's "STATUS;BODY" text; a run whose code is kNeverEnds never
// ends by itself.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/drive_map.h"
#include "support/file_text.h"

namespace TestSupport {

class RegistrationToolStandIn {
 public:
  static constexpr int kNeverEnds = -1;

  // `folder` is a Windows path on the current machine; made when missing.
  explicit RegistrationToolStandIn(const std::wstring& folder) : windowsFolder_(folder) {
    Platform::WindowsPathToHost(folder, folder_);
    for (std::size_t at = 1; at != std::string::npos; at = folder_.find('/', at + 1)) {
      ::mkdir(folder_.substr(0, at).c_str(), 0755);
    }
    ::mkdir(folder_.c_str(), 0755);
    // Shell built-ins only: the retry tests run it hundreds of times.
    const std::string script =
        "#!/bin/sh\n"
        "dir=${0%/*}\n"
        "n=0; [ -f \"$dir/runs\" ] && read n < \"$dir/runs\"; n=$((n+1)); echo $n > \"$dir/runs\"; echo $$ > \"$dir/pid\"\n"
        "printf '%s\\n' \"$@\" > \"$dir/args\"\n"
        "pwd > \"$dir/cwd\"\n"
        "input=; while IFS= read -r line; do input=\"$input$line\n\"; done; printf '%s' \"$input\" > \"$dir/stdin\"\n"
        "i=0; code=; while read -r c; do i=$((i+1)); code=$c; [ $i -eq $n ] && break; done < \"$dir/codes\"\n"
        // exec: no other process holds the output open.
        "[ \"$code\" = -1 ] && exec sleep 600\n"
        "if [ \"$code\" = 3 ]; then while IFS= read -r line || [ -n \"$line\" ]; do printf '%s' \"$line\"; done < \"$dir/reply\";"
        " else echo \"run $n\"; echo \"warning $n\" >&2; fi\n"
        "exit $code\n";
    WriteFile(Path(), script);
    ::chmod(Path().c_str(), 0755);
    SetCodes({0});
  }

  void SetCodes(const std::vector<int>& codes) const {
    std::string text;
    for (int code : codes) text += std::to_string(code) + "\n";
    WriteFile(folder_ + "/codes", text);
  }
  void SetReply(const std::string& reply) const { WriteFile(folder_ + "/reply", reply); }

  int Runs() const {
    const std::string text = ReadFile(folder_ + "/runs");
    return text.empty() ? 0 : std::stoi(text);
  }
  // The process of the last run; 0 before any.
  pid_t LastProcess() const {
    const std::string text = ReadFile(folder_ + "/pid");
    return text.empty() ? 0 : std::stoi(text);
  }
  // The last run's arguments after the program.
  std::vector<std::string> Arguments() const {
    std::vector<std::string> lines;
    std::string text = ReadFile(folder_ + "/args");
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
      end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
  std::string WorkingFolder() const {
    std::string text = ReadFile(folder_ + "/cwd");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  std::string Input() const { return ReadFile(folder_ + "/stdin"); }
  std::string Path() const { return folder_ + "/register_agent.exe"; }
  const std::string& HostFolder() const { return folder_; }
  const std::wstring& Folder() const { return windowsFolder_; }

 private:
  std::wstring windowsFolder_;
  std::string folder_;
};

}  // namespace TestSupport
