/*
 * Builds file-layer errors that name the failed system call and its path, from the thread's last
 * error or from an NT status. The status variant translates its status, stores it as the last
 * error and goes through the Win32 variant.
 */
#include "files/paths/path_errors.h"

#include "core/error/error_kind.h"
#include "core/fileobj/file_object_errors.h"
#include "platform/system/last_error.h"

namespace {

constexpr Common::ErrorKind kPathErrorKind{true, "WAW", "function,path,$module"};

}  // namespace

Common::Error MakeWin32PathError(Common::ErrorLocation location, const char* systemCall, const wchar_t* path,
                                 std::uint32_t defaultCode, const wchar_t* defaultMessage) noexcept {
  // Read first, before another call can overwrite it.
  const std::uint32_t windowsError = Platform::GetLastError();
  const FileErrorChoice choice = ChooseWin32FileError(windowsError, defaultCode, defaultMessage);
  Common::Error error = kPathErrorKind.Make(location, choice.code, {choice.message, systemCall, path});
  if (error.IsEmpty()) return error;
  return error.AddWindowsError(windowsError);
}

Common::Error MakeNtStatusPathError(Common::ErrorLocation location, const char* systemCall, const wchar_t* path,
                                    std::uint32_t defaultCode, const wchar_t* defaultMessage,
                                    Platform::NTSTATUS status) noexcept {
  const std::uint32_t windowsError = Platform::RtlNtStatusToDosError(status);
  Platform::SetLastError(windowsError);
  Common::Error error = MakeWin32PathError(location, systemCall, path, defaultCode, defaultMessage);
  // RtlNtStatusToDosError gives this code when a status has no Win32 counterpart; only then is the
  // status itself attached.
  if (!error.IsEmpty() && windowsError == Platform::Win32::ERROR_MR_MID_NOT_FOUND) {
    // Behind the Windows error, which says nothing here.
    Common::Error cause = error.GetCause();
    cause.AddNTStatus(status);
    error.SetCause(cause);
  }
  return error;
}
