/*
 * Starts, watches and ends child processes behind Windows-style handles. CreateProcess turns the
 * arguments, environment, streams and folder into their host forms, spawns the child and leaves a
 * detached thread in Reap to wait for its end. That thread, GetExitCodeProcess and
 * TerminateProcess share the ProcessObject under WaitLock. The child's id stays reserved until
 * Reap collects it under the same lock, which is what lets TerminateProcess signal by id.
 */
#include "platform/process/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/system/ascii_text.h"
#include "platform/linux/threading/event_object.h"
#include "platform/linux/files/file_handle_object.h"
#include "platform/linux/process/pipe_object.h"
#include "platform/linux/process/process_identity.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/machine/machine_text.h"

extern char** environ;

namespace Platform {
namespace {

constexpr char kEmulatedUserVariable[] = "ORVA_EMULATED_USER";

class ProcessObject : public Detail::KernelObject {
 public:
  bool IsSignalled() const noexcept override { return exited; }

  // All below under WaitLock once the reaper runs.
  pid_t pid = 0;
  bool exited = false;
  // Records that TerminateProcess asked for the end, so that its code is reported instead of one
  // made from the signal.
  bool terminated = false;
  std::uint32_t terminateCode = 0;
  std::uint32_t exitCode = Win32::STILL_ACTIVE;
};

std::uint32_t SpawnErrnoToWin32(int error) {
  switch (error) {
    case ENOENT: return Win32::ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return Win32::ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return Win32::ERROR_ACCESS_DENIED;
    case ENOEXEC:
    case EISDIR: return Win32::ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
    case EAGAIN: return Win32::ERROR_NOT_ENOUGH_MEMORY;
    case E2BIG: return Win32::ERROR_INVALID_PARAMETER;
    default: return Win32::ERROR_INVALID_FUNCTION;
  }
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A backslash anywhere or a colon in second place marks a Windows path; "/bin/ls" and "tool" do
// not match and are used as they are.
bool IsWindowsPath(const std::wstring& path) {
  return path.find(L'\\') != std::wstring::npos || (path.size() >= 2 && path[1] == L':');
}

bool IsCommandInterpreter(const std::wstring& program) {
  const std::wstring lower = LowerAscii(program);
  return lower == L"cmd" || lower == L"cmd.exe" || EndsWith(lower, L"\\cmd.exe");
}

// Windows has no execute permission: a program copied onto the machine runs
// when it can be read. The host wants the bit on its programs (ELF images),
// so it is added here.
void AllowRunning(const std::string& program) {
  struct stat status {};
  // Programs that already have the owner's execute bit are left alone.
  if (::stat(program.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || (status.st_mode & S_IXUSR) != 0) return;
  char magic[4] = {};
  std::ifstream(program, std::ios::binary).read(magic, sizeof magic);
  // A file shorter than four bytes leaves zeros in the array and doesn't match. The result of
  // chmod is not checked; if the bit is still missing, the spawn reports the error.
  if (std::string(magic, sizeof magic) == "\x7f" "ELF") ::chmod(program.c_str(), status.st_mode | S_IXUSR);
}

// The host argument vector and whether the program is searched in PATH.
bool ResolveProgram(std::vector<std::wstring> arguments, std::vector<std::string>& argv, bool& search) {
  // Strips each leading "cmd /c", also nested ones, because no command interpreter is started:
  // {"cmd.exe", "/C", "tool", "-v"} becomes {"tool", "-v"}.
  while (arguments.size() >= 2 && IsCommandInterpreter(arguments[0]) && LowerAscii(arguments[1]) == L"/c") {
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  if (arguments.empty() || arguments[0].empty()) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string program;
  if (IsWindowsPath(arguments[0])) {
    if (!WindowsPathToHost(arguments[0], program)) return false;
  } else {
    program = Utf16UnitsToUtf8(arguments[0]);
  }
  const std::wstring lower = LowerAscii(arguments[0]);
  argv.clear();
  if (EndsWith(lower, L".bat") || EndsWith(lower, L".cmd")) {
    // Batch files of this machine are shell scripts.
    argv.push_back("/bin/sh");
    search = false;
  } else {
    // A name without a slash is left for the PATH search; only a program given by its path can
    // have its permission adjusted here.
    search = program.find('/') == std::string::npos;
    if (!search) AllowRunning(program);
  }
  argv.push_back(program);
  for (std::size_t i = 1; i < arguments.size(); ++i) argv.push_back(Utf16UnitsToUtf8(arguments[i]));
  return true;
}

// Returns "name=value" entries for the child. An empty block means the child gets this process's
// environment; otherwise the block is split at its null characters and empty pieces are skipped.
std::vector<std::string> BuildEnvironment(const std::wstring& block, const std::string& account) {
  std::vector<std::string> entries;
  // Goes in first so that it beats an entry of the same name from the block or from this process.
  if (!account.empty()) entries.push_back(std::string(kEmulatedUserVariable) + "=" + account);
  if (block.empty()) {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  } else {
    std::size_t start = 0;
    while (start < block.size()) {
      std::size_t end = block.find(L'\0', start);
      if (end == std::wstring::npos) end = block.size();
      if (end > start) entries.push_back(Utf16UnitsToUtf8(std::wstring_view(block).substr(start, end - start)));
      start = end + 1;
    }
  }
  // The first entry of a name wins, as a lookup in the block finds it.
  std::set<std::string> seen;
  std::vector<std::string> unique;
  for (auto& entry : entries) {
    // The search for '=' starts at position 1 because Windows blocks hold names that begin with
    // it: "=C:=C:\dir" has the name "=C:". An entry without a later '=' counts as a name in full.
    if (seen.insert(entry.substr(0, entry.find('=', 1))).second) unique.push_back(std::move(entry));
  }
  return unique;
}

// The pointers lead into the strings themselves, so texts must not change or go away before the
// spawn returns. The closing null marks the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Collects the steps the child runs before the program starts. They run in the order in which they
// were added, so the order of calls matters.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

  // Last, after the streams are in place: descriptors above the standard
  // three never reach the child, also those the program got without
  // close-on-exec from its own parent.
  bool CloseOthers() { return posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0; }

  // The descriptor objects stay alive until the spawn is done.
  bool AddStream(const ProcessStream& stream, int target) {
    if (stream.source == StreamSource::Inherit) return true;
    if (stream.source == StreamSource::Null) {
      // Standard input is opened for reading, the other two streams for writing.
      return posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY,
                                              0) == 0;
    }
    auto object = Detail::LookupHandle(stream.handle);
    int fd = -1;
    // A directory handle leaves fd at -1 and is refused below, as is an object that is neither a
    // file nor a pipe.
    if (auto file = std::dynamic_pointer_cast<Detail::FileObject>(object); file && !file->directory) fd = file->fd;
    if (auto pipe = std::dynamic_pointer_cast<Detail::PipeObject>(object)) fd = pipe->fd;
    if (fd < 0) {
      SetLastError(Win32::ERROR_INVALID_HANDLE);
      return false;
    }
    held_.push_back(std::move(object));
    return posix_spawn_file_actions_adddup2(&actions_, fd, target) == 0;
  }

 private:
  posix_spawn_file_actions_t actions_;
  std::vector<Detail::KernelObjectPtr> held_;
};

class SpawnAttributes {
 public:
  // The child starts with no blocked signal and SIGPIPE at its default,
  // whatever this thread holds.
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    // The mask and the default set take effect only through these flags.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* Get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// An empty folder keeps the current directory of this process.
bool AddWorkingDirectory(SpawnActions& actions, const std::wstring& folder) {
  if (folder.empty()) return true;
  std::string host;
  if (!WindowsPathToHost(folder, host)) return false;
  struct stat st;
  // Checked here so that a missing folder gives ERROR_DIRECTORY. Left to the spawn, it would come
  // back as ENOENT and look like a missing program.
  if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(Win32::ERROR_DIRECTORY);
    return false;
  }
  return posix_spawn_file_actions_addchdir_np(actions.Get(), host.c_str()) == 0;
}

// A child that exits by itself keeps its own code, even if TerminateProcess was called just
// before. A child ended by a signal gets the requested code, or else 128 plus the signal number:
// signal 11 gives 139.
std::uint32_t ExitCodeOf(const siginfo_t& info, const ProcessObject& process) {
  if (info.si_code == CLD_EXITED) return static_cast<std::uint32_t>(info.si_status);
  if (process.terminated) return process.terminateCode;
  return 128u + static_cast<std::uint32_t>(info.si_status);
}

// Waits for the child's end without reaping it, so TerminateProcess never
// signals a recycled id, then reaps it and signals the handle.
void Reap(const std::shared_ptr<ProcessObject>& process) {
  siginfo_t info = {};
  while (::waitid(P_PID, static_cast<id_t>(process->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  // Taken only after the child has ended, so the long wait doesn't hold up other users of the
  // lock. The waitpid below then returns without delay.
  std::lock_guard<std::mutex> lock(Detail::WaitLock());
  process->exitCode = ExitCodeOf(info, *process);
  while (::waitpid(process->pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Set after the exit code and before the wake-up, so a woken waiter finds the object signalled
  // and the code in place.
  process->exited = true;
  process->WakeWaiters();
}

}  // namespace

// Returns a handle and the child's id, or null with the id left at 0. Everything that can be
// checked beforehand is done before the spawn, so those failures never leave a child behind.
HANDLE CreateProcess(const ProcessStartup& startup, std::uint32_t& processId) {
  processId = 0;
  std::vector<std::string> argv;
  bool search = false;
  std::string account;
  if (!ResolveProgram(startup.arguments, argv, search) || !Detail::ResolveProcessIdentity(startup.identity, account)) {
    return nullptr;
  }
  std::vector<std::string> environment = BuildEnvironment(startup.environment, account);
  SpawnActions actions;
  // The folder and the three streams come before CloseOthers, which would otherwise close the
  // descriptors still to be duplicated.
  if (!AddWorkingDirectory(actions, startup.workingDirectory) || !actions.AddStream(startup.input, 0) ||
      !actions.AddStream(startup.output, 1) || !actions.AddStream(startup.error, 2) || !actions.CloseOthers()) {
    return nullptr;
  }
  SpawnAttributes attributes;
  std::shared_ptr<ProcessObject> process;
  try {
    process = std::make_shared<ProcessObject>();
  } catch (const std::bad_alloc&) {
    Detail::FailOutOfMemory();
    return nullptr;
  }
  // The handle is made before the child exists; if this fails there is nothing to stop.
  HANDLE handle = Detail::InsertHandle(process);
  if (handle == nullptr) return nullptr;

  auto argvPointers = Pointers(argv);
  auto environmentPointers = Pointers(environment);
  pid_t pid = 0;
  // Both calls return the error number itself instead of setting errno.
  const int result = search ? ::posix_spawnp(&pid, argv[0].c_str(), actions.Get(), attributes.Get(),
                                             argvPointers.data(), environmentPointers.data())
                            : ::posix_spawn(&pid, argv[0].c_str(), actions.Get(), attributes.Get(),
                                            argvPointers.data(), environmentPointers.data());
  if (result != 0) {
    CloseHandle(handle);
    // Set after CloseHandle, so the spawn's error is the one the caller reads.
    SetLastError(SpawnErrnoToWin32(result));
    return nullptr;
  }
  // Written without the lock: the reaper has not started and the handle has not been handed out
  // yet.
  process->pid = pid;
  try {
    // The thread holds its own reference to the object, so the child is still reaped when the
    // caller closes the handle early.
    std::thread(Reap, process).detach();
  } catch (...) {
    // No reaper: end the child now rather than leave it unwatched.
    ::kill(pid, SIGKILL);
    // Runs on this thread and returns soon, as the child has just been killed.
    Reap(process);
    CloseHandle(handle);
    SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  processId = static_cast<std::uint32_t>(pid);
  return handle;
}

bool GetExitCodeProcess(HANDLE handle, std::uint32_t& exitCode) {
  auto process = Detail::LookupHandleAs<ProcessObject>(handle);
  if (!process) return false;
  std::lock_guard<std::mutex> lock(Detail::WaitLock());
  exitCode = process->exited ? process->exitCode : Win32::STILL_ACTIVE;
  return true;
}

// Only asks for the end and returns; the handle is signalled later, when Reap has collected the
// child.
bool TerminateProcess(HANDLE handle, std::uint32_t exitCode) {
  auto process = Detail::LookupHandleAs<ProcessObject>(handle);
  if (!process) return false;
  std::lock_guard<std::mutex> lock(Detail::WaitLock());
  // After the exit the id may already belong to another process, so no signal is sent. In a
  // repeated call the first exit code stays.
  if (process->exited || process->terminated) return true;
  process->terminated = true;
  process->terminateCode = exitCode;
  ::kill(process->pid, SIGKILL);
  return true;
}

// Ends each entry with a null character, as in "A=1\0B=2\0", the form that BuildEnvironment splits
// again.
std::wstring GetEnvironmentStrings() {
  std::wstring block;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    block += Utf8ToUtf16Units(*entry);
    block += L'\0';
  }
  return block;
}

}  // namespace Platform
