/*
 * Builds the error values that child process code throws, without throwing any itself. Each one
 * pairs the caller's location with a fixed code and a localized text, and carries a cause. For
 * failed system calls the cause is a Windows error number recorded at the same location, while a
 * split or communication error wraps a finished Common::Error.
 */
#include "core/process/child_process_errors.h"

#include "core/i18n/catalog.h"
#include "core/error/error_kind.h"
#include "core/message_keys.h"

namespace ChildProcess {
namespace {

// The letters follow the arguments given to Make: here W is the localized text, A the narrow token
// and W the wide file name. The text has no entry in the name list, and $module has no argument,
// so a new parameter needs a letter, a name and an argument in the same position.
constexpr Common::ErrorKind kFileKind{true, "WAW", "token,file,$module"};
constexpr Common::ErrorKind kCommandLineKind{true, "WAW", "token,cmdline,$module"};
constexpr Common::ErrorKind kCommandLineFolderKind{true, "WAWW", "token,cmdline,pwd,$module"};
constexpr Common::ErrorKind kSplitKind{true, "WW", "cmdline,$module"};

const wchar_t* ApiErrorText() { return Common::GetLocalizedString(Common::Msg::ChildProcessPlatformApiError); }

}  // namespace

Common::Error MakeApiError(Common::ErrorLocation location, const char* token, std::uint32_t windowsError) {
  auto error = Common::MakeErrorWithToken(location, kPlatformApiError, ApiErrorText(), token);
  error.AddWindowsErrorAt(location, windowsError);
  return error;
}

Common::Error MakeFileError(Common::ErrorLocation location, const char* token, const std::wstring& file,
                            std::uint32_t windowsError) {
  auto error = kFileKind.Make(location, kPlatformApiError, {ApiErrorText(), token, file.c_str()});
  error.AddWindowsErrorAt(location, windowsError);
  return error;
}

Common::Error MakeSpawnError(Common::ErrorLocation location, const char* token, const std::wstring& commandLine,
                             const std::wstring& workingDirectory, std::uint32_t windowsError) {
  // The two kinds differ in argument count, so the folder is passed only with the kind that names
  // pwd.
  auto error = workingDirectory.empty()
                   ? kCommandLineKind.Make(location, kPlatformApiError, {ApiErrorText(), token, commandLine.c_str()})
                   : kCommandLineFolderKind.Make(location, kPlatformApiError,
                                                 {ApiErrorText(), token, commandLine.c_str(), workingDirectory.c_str()});
  error.AddWindowsErrorAt(location, windowsError);
  return error;
}

Common::Error MakeSplitError(Common::ErrorLocation location, const std::wstring& commandLine,
                             const Common::Error& cause) {
  auto error = kSplitKind.Make(
      location, kSplitCommandLineFailed,
      {Common::GetLocalizedString(Common::Msg::ChildProcessSplitCommandLineFailed), commandLine.c_str()});
  error.SetCause(cause);
  return error;
}

Common::Error MakeCommunicationError(Common::ErrorLocation location, const Common::Error& cause) {
  Common::Error error(location, kCommunicationAborted,
                      Common::GetLocalizedString(Common::Msg::ChildProcessCommunicationAborted));
  error.SetCause(cause);
  return error;
}

}  // namespace ChildProcess
