#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/threading/event.h"  // HANDLE, CloseHandle, waits
#include "platform/system/last_error.h"
#include "platform/security/token.h"

// Child processes and anonymous pipes, shaped like CreateProcessW and
// CreatePipe. A child is started from an argument vector, never through a
// shell's parsing of one text. Every descriptor the layer opens is
// close-on-exec, so a child receives exactly its three standard streams.
// Process handles are waitable and are signalled when the child has ended;
// ended children are reaped by the layer.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t STILL_ACTIVE = 259;
inline constexpr std::uint32_t ERROR_BAD_EXE_FORMAT = 193;
}  // namespace Win32

// Both ends of a new pipe. Null handles (last error set) on failure.
bool CreatePipe(HANDLE& readEnd, HANDLE& writeEnd);
// ReadFile on a pipe's read end: blocks until data or the end comes; false
// with ERROR_BROKEN_PIPE once every writer has closed its end.
bool ReadPipe(HANDLE readEnd, void* buffer, std::uint32_t size, std::uint32_t* done);
// WriteFile on a pipe's write end: false with ERROR_NO_DATA when no reader
// is left (the process is not signalled).
bool WritePipe(HANDLE writeEnd, const void* data, std::uint32_t size, std::uint32_t* done);

enum class StreamSource {
  Inherit,  // the parent's own stream
  Null,     // the null device
  Handle,   // a file of CreateFileW or a pipe end of CreatePipe
};

struct ProcessStream {
  StreamSource source = StreamSource::Inherit;
  HANDLE handle = nullptr;
};

// Whom the child runs as. The machine's identities are data only: the child
// runs as the host user and finds its emulated account ("DOMAIN\name") in the
// environment variable ORVA_EMULATED_USER.
struct ProcessIdentity {
  TokenRef token;  // null: the process token
  // A non-empty user name logs on with these (CreateProcessWithLogonW);
  // the token is then not used.
  std::wstring user;
  std::wstring domain;
  std::wstring password;
};

struct ProcessStartup {
  // The program first. A Windows path (with a drive or a backslash) is
  // translated through the drive map; a bare name is searched in the host's
  // PATH. ".bat" and ".cmd" files run under /bin/sh; "cmd.exe" "/c" runs the
  // arguments that follow it.
  std::vector<std::wstring> arguments;
  // A Windows path; empty keeps the parent's current directory.
  std::wstring workingDirectory;
  // "NAME=value" strings each followed by a NUL (an environment block
  // without its final NUL); empty gives the child the parent's environment.
  // A later entry of a name already given is dropped.
  std::wstring environment;
  ProcessStream input;
  ProcessStream output;
  ProcessStream error;
  ProcessIdentity identity;
};

// Starts the child. Returns the process handle (and its id), or null with
// the last error: ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_BAD_EXE_FORMAT, ERROR_DIRECTORY for a working folder that is
// not one, ERROR_INVALID_PARAMETER for no program, ERROR_INVALID_HANDLE for a
// stream handle that is no file or pipe, ERROR_LOGON_FAILURE for refused
// credentials.
HANDLE CreateProcess(const ProcessStartup& startup, std::uint32_t& processId);

// STILL_ACTIVE while the child runs, else its exit code: the code it
// returned (8 bits on Linux), the code given to TerminateProcess, or 128
// plus the number of another signal that ended it.
bool GetExitCodeProcess(HANDLE process, std::uint32_t& exitCode);

// Ends the child at once (SIGKILL); its exit code becomes exitCode. Succeeds
// also for a child that has already ended.
bool TerminateProcess(HANDLE process, std::uint32_t exitCode);

// The parent's own environment as a block: "NAME=value" strings each
// followed by a NUL, without the final empty string.
std::wstring GetEnvironmentStrings();

}  // namespace Platform
