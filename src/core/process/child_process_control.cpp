/*
 * Starts child processes and looks after their handles, pipes and exit codes. Start picks one of
 * three ControlBase kinds by identity; each fills in its part of the startup data, and all go
 * through the same Launch and Spawn. Launch prepares the streams, creates the process, closes the
 * parent's copies of the child's stream ends and only then starts the readers. Until the launch
 * succeeds, each opened handle is held in ChildEnds, a reader or InputWriteEnd, so that a failure
 * can close them all. Wait and the destructor let the process end first and the readers finish
 * after it.
 */
#include "core/process/child_process_control.h"

#include <utility>

#include "core/process/child_process_command_line.h"
#include "core/process/child_process_errors.h"
#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/security/security_context.h"
#include "platform/files/file_handle.h"
#include "platform/security/token.h"

namespace ChildProcess {
namespace {

// Wait's answer when there is no process or its code cannot be read. A child that really exits
// with this value looks the same.
constexpr std::uint32_t kNoExitCode = 0xFFFFFFFF;
constexpr std::uint32_t kTerminateExitCode = 1;

class NonImpersonatedControl : public ControlBase {
 protected:
  Platform::HANDLE SpawnProcess(const ProcessParameters& parameters, Platform::ProcessStartup& startup) override {
    return Spawn(parameters, startup, "CreateProcessW");
  }
};

class ImpersonatedControl : public ControlBase {
 public:
  // Holds the token from construction, because by the time SpawnProcess runs, Launch has already
  // switched the thread's security context.
  explicit ImpersonatedControl(Platform::TokenRef token) : Token(std::move(token)) {}

 protected:
  Platform::HANDLE SpawnProcess(const ProcessParameters& parameters, Platform::ProcessStartup& startup) override {
    startup.identity.token = Token;
    return Spawn(parameters, startup, "CreateProcessAsUserW");
  }

 private:
  Platform::TokenRef Token;
};

class LogonControl : public ControlBase {
 protected:
  Platform::HANDLE SpawnProcess(const ProcessParameters& parameters, Platform::ProcessStartup& startup) override {
    startup.identity.user = parameters.userName;
    startup.identity.domain = parameters.domain;
    startup.identity.password = parameters.password;
    return Spawn(parameters, startup, "CreateProcessWithLogonW");
  }
};

std::shared_ptr<ControlBase> MakeControl(const ProcessParameters& parameters) {
  if (!parameters.userName.empty()) return std::make_shared<LogonControl>();
  if (parameters.impersonate) return std::make_shared<ImpersonatedControl>(GetCurrentUserToken());
  return std::make_shared<NonImpersonatedControl>();
}

// The share mode lets others open the file for reading only while this handle is open.
Platform::HANDLE OpenStreamFile(const std::wstring& path, std::uint32_t access, std::uint32_t disposition) {
  Platform::HANDLE file = Platform::CreateFileW(path.c_str(), access, Platform::Win32::FILE_SHARE_READ, disposition,
                                                Platform::Win32::FILE_ATTRIBUTE_NORMAL);
  if (file == nullptr) throw MakeFileError(COMMON_ERROR_LOCATION, "CreateFileW", path, Platform::GetLastError());
  return file;
}

void CreateStreamPipe(Platform::HANDLE& readEnd, Platform::HANDLE& writeEnd) {
  if (!Platform::CreatePipe(readEnd, writeEnd)) {
    throw MakeApiError(COMMON_ERROR_LOCATION, "CreatePipe", Platform::GetLastError());
  }
}

Platform::ProcessStream Handle(Platform::HANDLE handle) {
  return {Platform::StreamSource::Handle, handle};
}

}  // namespace

OutputSpec OutputSpec::ToPipe(std::shared_ptr<o_file> consumer) {
  OutputSpec spec;
  spec.kind = kStreamPipe;
  spec.consumer = std::move(consumer);
  return spec;
}

std::shared_ptr<Control> Start(const ProcessParameters& parameters) {
  // Must come before Launch: for an impersonated child this reads the calling thread's token,
  // which has to happen while the caller's impersonation is still in effect.
  auto control = MakeControl(parameters);
  control->Launch(parameters);
  return control;
}

Platform::TokenRef GetCurrentUserToken() {
  auto token = Platform::OpenThreadToken();
  const char* call = "OpenThreadToken";
  // Only a thread without a token falls back to the process token. Any other failure is reported
  // as it is, and call names the function that failed last so that it matches the error code.
  if (!token && Platform::GetLastError() == Platform::Win32::ERROR_NO_TOKEN) {
    token = Platform::OpenProcessToken();
    call = "OpenProcessToken";
  }
  if (!token) throw MakeApiError(COMMON_ERROR_LOCATION, call, Platform::GetLastError());
  return token->Duplicate();
}

ControlBase::~ControlBase() {
  // Closed before the wait: a child reading its input to the end would otherwise never exit, and
  // the wait would never return. A writer already handed out by GetInputStream is not closed here,
  // so its owner must destroy it for such a child to finish.
  if (InputWriteEnd != nullptr) Platform::CloseHandle(InputWriteEnd);
  if (Process != nullptr) Platform::WaitForSingleObject(Process, Platform::Win32::INFINITE);
  // Joins the readers after the child has ended, so the last output still reaches the consumers.
  Communication.reset();
  if (Process != nullptr) Platform::CloseHandle(Process);
}

std::uint32_t ControlBase::GetProcessId() { return ProcessId; }

std::uint32_t ControlBase::Wait() {
  if (Process == nullptr) return kNoExitCode;
  Platform::WaitForSingleObject(Process, Platform::Win32::INFINITE);
  std::uint32_t exitCode = kNoExitCode;
  Platform::GetExitCodeProcess(Process, exitCode);
  // Destroying the readers joins their threads, which is what makes all piped output delivered
  // before the return. The process handle stays open, so a later call can read the same exit code
  // again.
  Communication.reset();
  return exitCode;
}

void ControlBase::Terminate() {
  // Only requests the end and does not wait. The handle is kept, so Wait can follow and collect
  // the exit code.
  if (Process != nullptr) Platform::TerminateProcess(Process, kTerminateExitCode);
}

std::unique_ptr<o_file> ControlBase::GetInputStream() {
  if (InputWriteEnd == nullptr) return nullptr;
  // Ownership of the handle moves to the writer. Clearing the member makes a second call return
  // null and keeps the destructor from closing the handle twice.
  return std::make_unique<InputCommunicationLogic>(std::exchange(InputWriteEnd, nullptr));
}

void ControlBase::Launch(const ProcessParameters& parameters) {
  // The launch runs as the process itself: stream files are opened with its
  // rights; an impersonated child got its token before.
  Windows::SecurityContext asProcess(nullptr);
  Platform::ProcessStartup startup;
  try {
    // The order matters: PrepareCommunication creates the object that MakeOutput gives the read
    // ends to, and it rejects a missing consumer before any file is emptied or pipe is made.
    PrepareCommunication(parameters);
    PrepareHandles(parameters, startup);
    Process = SpawnProcess(parameters, startup);
  } catch (...) {
    // The readers have no threads yet, so this returns at once and closes the read ends of the
    // pipes.
    Communication.reset();
    CloseChildEnds();
    if (InputWriteEnd != nullptr) Platform::CloseHandle(std::exchange(InputWriteEnd, nullptr));
    throw;
  }
  // The parent keeps no child end, so each reader sees the end of its pipe
  // once the child (and whoever inherited from it) is gone.
  CloseChildEnds();
  if (Communication) {
    try {
      Communication->Start();
    } catch (...) {
      // Without readers the child could block on a full pipe forever.
      Platform::TerminateProcess(Process, kTerminateExitCode);
      // As Start unwinds, the control is destroyed: its destructor waits for the terminated child,
      // joins a reader that did start and closes the handles.
      throw;
    }
  }
}

Platform::HANDLE ControlBase::Spawn(const ProcessParameters& parameters, const Platform::ProcessStartup& startup,
                                    const char* call) {
  auto launch = startup;
  launch.arguments = BuildArguments(parameters);
  launch.workingDirectory = parameters.workingDirectory;
  launch.environment = BuildEnvironmentBlock(parameters.environment);
  Platform::HANDLE process = Platform::CreateProcess(launch, ProcessId);
  if (process == nullptr) {
    // Read at once, before building the error text makes further calls that could replace it. The
    // text uses the display command line, so recognized passwords and tokens do not end up in it.
    const std::uint32_t code = Platform::GetLastError();
    throw MakeSpawnError(COMMON_ERROR_LOCATION, call, BuildDisplayCommandLine(parameters),
                         parameters.workingDirectory, code);
  }
  return process;
}

void ControlBase::PrepareCommunication(const ProcessParameters& parameters) {
  const bool outputPipe = parameters.output.kind == kStreamPipe;
  // With merged streams the error specification is ignored entirely, so a missing consumer there
  // is no failure.
  const bool errorPipe = !parameters.mergeErrorIntoOutput && parameters.error.kind == kStreamPipe;
  if ((outputPipe && !parameters.output.consumer) || (errorPipe && !parameters.error.consumer)) {
    throw Common::Error(COMMON_ERROR_LOCATION, kEmptyCallback,
                        Common::GetLocalizedString(Common::Msg::ChildProcessEmptyCallback));
  }
  if (outputPipe || errorPipe) Communication = std::make_unique<CommunicationLogic>();
}

void ControlBase::PrepareHandles(const ProcessParameters& parameters, Platform::ProcessStartup& startup) {
  startup.input = MakeInput(parameters.input);
  startup.output = MakeOutput(parameters.output, false);
  // The merged case reuses the output's handle, which is listed in ChildEnds once and therefore
  // closed once.
  startup.error = parameters.mergeErrorIntoOutput ? startup.output : MakeOutput(parameters.error, true);
}

Platform::ProcessStream ControlBase::MakeInput(const InputSpec& spec) {
  switch (spec.kind) {
    case kStreamParent: return {};
    case kStreamNull: return {Platform::StreamSource::Null, nullptr};
    case kStreamFile: {
      Platform::HANDLE file = OpenStreamFile(spec.path, Platform::Win32::GENERIC_READ, Platform::Win32::OPEN_EXISTING);
      ChildEnds.push_back(file);
      return Handle(file);
    }
    case kStreamPipe: {
      Platform::HANDLE readEnd = nullptr;
      Platform::HANDLE writeEnd = nullptr;
      CreateStreamPipe(readEnd, writeEnd);
      ChildEnds.push_back(readEnd);
      // The parent keeps this end for GetInputStream; the read end goes into ChildEnds and is
      // closed once the child has been started.
      InputWriteEnd = writeEnd;
      return Handle(readEnd);
    }
    default: throw Common::Error::FromCode(COMMON_ERROR_LOCATION, kBadStreamKind);
  }
}

Platform::ProcessStream ControlBase::MakeOutput(const OutputSpec& spec, bool isError) {
  switch (spec.kind) {
    case kStreamParent: return {};
    case kStreamNull: return {Platform::StreamSource::Null, nullptr};
    case kStreamFile: {
      // An existing file is emptied.
      Platform::HANDLE file = OpenStreamFile(spec.path, Platform::Win32::GENERIC_READ | Platform::Win32::GENERIC_WRITE,
                                             Platform::Win32::CREATE_ALWAYS);
      ChildEnds.push_back(file);
      return Handle(file);
    }
    case kStreamPipe: {
      Platform::HANDLE readEnd = nullptr;
      Platform::HANDLE writeEnd = nullptr;
      CreateStreamPipe(readEnd, writeEnd);
      // The parent must close its copy of the write end after the spawn, or the reader would never
      // see the pipe end. The read end belongs to the reader from here on.
      ChildEnds.push_back(writeEnd);
      if (isError) {
        Communication->SetErrorReader(readEnd, spec.consumer);
      } else {
        Communication->SetOutputReader(readEnd, spec.consumer);
      }
      return Handle(writeEnd);
    }
    default: throw Common::Error::FromCode(COMMON_ERROR_LOCATION, kBadStreamKind);
  }
}

void ControlBase::CloseChildEnds() noexcept {
  for (Platform::HANDLE handle : ChildEnds) Platform::CloseHandle(handle);
  // Emptied so that a repeated call cannot close the same handles again.
  ChildEnds.clear();
}

}  // namespace ChildProcess
