#pragma once

// Starting a child process with its standard streams connected to the
// parent's own streams, the null device, files or pipes, and waiting for its
// exit code.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/fileobj/file_object.h"

namespace ChildProcess {

// Where a standard stream of the child goes.
inline constexpr std::uint32_t kStreamParent = 0;  // the parent's own stream
inline constexpr std::uint32_t kStreamNull = 1;    // the null device
inline constexpr std::uint32_t kStreamFile = 2;    // the file at path
inline constexpr std::uint32_t kStreamPipe = 3;    // a pipe

struct InputSpec {
  std::uint32_t kind = kStreamNull;
  std::wstring path;  // for kStreamFile: read from the start
};

struct OutputSpec {
  std::uint32_t kind = kStreamNull;
  std::wstring path;  // for kStreamFile: emptied or made first
  // For kStreamPipe: receives everything the child writes, from a reader
  // thread, then one Flush.
  std::shared_ptr<o_file> consumer;

  static OutputSpec ToPipe(std::shared_ptr<o_file> consumer);
};

struct ProcessParameters {
  // The program first; when empty, commandLine is split into them.
  std::vector<std::wstring> arguments;
  std::wstring commandLine;
  // Run through "cmd.exe" "/c".
  bool useShell = false;
  // Empty: the parent's current directory.
  std::wstring workingDirectory;
  // A user name starts the child with these credentials; else impersonate
  // starts it as the user the calling thread impersonates.
  bool impersonate = false;
  std::wstring domain;
  std::wstring userName;
  std::wstring password;
  InputSpec input;
  OutputSpec output;
  OutputSpec error;
  // The error stream then shares the output's destination; error is unused.
  bool mergeErrorIntoOutput = false;
  // Placed before the parent's environment; empty: the parent's alone.
  std::map<std::wstring, std::wstring> environment;
};

// A started child. One owner uses it; destroying it waits for the child and
// for every byte of its piped output to reach the consumers.
class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  virtual std::uint32_t GetProcessId() = 0;
  // Waits for the child's end and for all its piped output to reach the
  // consumers; returns its exit code, the same again on later calls.
  virtual std::uint32_t Wait() = 0;
  // Ends the child with exit code 1.
  virtual void Terminate() = 0;
  // The writer of the child's input pipe, once; null when the input is no
  // pipe or was taken before. Destroying it ends the child's input.
  virtual std::unique_ptr<o_file> GetInputStream() = 0;
};

// Starts the child. Throws Common::Error (module 0x025D) on failure, and
// then nothing stays open.
std::shared_ptr<Control> Start(const ProcessParameters& parameters);

}  // namespace ChildProcess
