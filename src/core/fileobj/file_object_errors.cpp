/*
 * Turns file-layer codes into localized texts, and Windows errors into those codes, by searching
 * two constant tables. A failed system call passes through both: its Windows error is mapped to a
 * code, the code to a text, and the resulting error object carries the original Windows error as
 * its cause. Errors made directly from a file-layer code use the text table alone. No state is
 * kept here, but the system-call path reads the thread's last Windows error, so it has to run
 * before another call replaces that value.
 */
#include "core/fileobj/file_object_errors.h"

#include "core/i18n/catalog.h"
#include "platform/system/last_error.h"

#include <algorithm>
#include <iterator>

namespace {

struct CodeText {
  std::uint32_t code;
  Common::MessageKey key;
};

// Holds catalog keys, not strings, so each lookup asks GetLocalizedString again at the time of the
// call. Row order is free because the search is linear and the codes are distinct. A code without
// a row, such as kBackupFailed, has a null text.
constexpr CodeText kTexts[] = {
    {FileError::kReadFailed, Common::Msg::FileReadFailed},
    {FileError::kEndOfFile, Common::Msg::FileEndReached},
    {FileError::kWriteFailed, Common::Msg::FileWriteFailed},
    {FileError::kDiskFull, Common::Msg::FileDiskFull},
    {FileError::kSeekFailed, Common::Msg::FileSeekFailed},
    {FileError::kNotEnoughMemory, Common::Msg::FileNotEnoughMemory},
    {FileError::kOpenFailed, Common::Msg::FileOpenFailed},
    {FileError::kDeleteFailed, Common::Msg::FileDeleteFailed},
    {FileError::kRenameFailed, Common::Msg::FileRenameFailed},
    {FileError::kCreateFailed, Common::Msg::FileCreateFailed},
    {FileError::kDriveNotReady, Common::Msg::FileDriveNotReady},
    {FileError::kReadOnly, Common::Msg::FileReadOnly},
    {FileError::kCorrupted, Common::Msg::FileCorrupted},
    {FileError::kNotSupported, Common::Msg::FileOperationNotSupported},
    {FileError::kCanceled, Common::Msg::FileCanceled},
    {FileError::kFileNotFound, Common::Msg::FileDoesNotExist},
    {FileError::kAlreadyExists, Common::Msg::FileAlreadyExists},
    {FileError::kAccessDenied, Common::Msg::FileAccessDenied},
    {FileError::kNetworkDisconnected, Common::Msg::FileNetworkDisconnected},
    {FileError::kLockFailed, Common::Msg::FileLockFailed},
    {FileError::kRecoveryFailed, Common::Msg::FileRecoveryFailed},
    {FileError::kSecurityErrorOpeningForWrite, Common::Msg::FileSecurityErrorOpeningForWrite},
    {FileError::kAlternateStreamNotSupported, Common::Msg::FileAlternateStreamNotSupported},
    {FileError::kInvalidHandle, Common::Msg::FileInvalidHandle},
    {FileError::kFileChanged, Common::Msg::FileChanged},
    {FileError::kPipeReaderClosed, Common::Msg::FilePipeReaderClosed},
    {FileError::kUsnEntryNotFound, Common::Msg::FileUsnEntryNotFound},
    {FileError::kUsnNoData, Common::Msg::FileUsnNoData},
    {FileError::kPathNotFound, Common::Msg::FilePathDoesNotExist},
    {FileError::kInvalidFileObject, Common::Msg::FileInvalidObject},
};

struct Win32Mapping {
  std::uint32_t windowsError;
  std::uint32_t code;
};

// Several Windows errors share one code, for example 32 and 33 both give kLockFailed, so the
// mapping cannot be reversed. A code used here also needs a row in kTexts, or a mapped error would
// replace the caller's default message with null.
constexpr Win32Mapping kWin32Mappings[] = {
    {1, FileError::kNotSupported},        // ERROR_INVALID_FUNCTION
    {2, FileError::kFileNotFound},        // ERROR_FILE_NOT_FOUND
    {3, FileError::kPathNotFound},        // ERROR_PATH_NOT_FOUND
    {5, FileError::kAccessDenied},        // ERROR_ACCESS_DENIED
    {8, FileError::kNotEnoughMemory},     // ERROR_NOT_ENOUGH_MEMORY
    {18, FileError::kEndOfFile},          // ERROR_NO_MORE_FILES
    {19, FileError::kReadOnly},           // ERROR_WRITE_PROTECT
    {21, FileError::kDriveNotReady},      // ERROR_NOT_READY
    {32, FileError::kLockFailed},         // ERROR_SHARING_VIOLATION
    {33, FileError::kLockFailed},         // ERROR_LOCK_VIOLATION
    {38, FileError::kEndOfFile},          // ERROR_HANDLE_EOF
    {39, FileError::kDiskFull},           // ERROR_HANDLE_DISK_FULL
    {50, FileError::kNotSupported},       // ERROR_NOT_SUPPORTED
    {53, FileError::kNetworkDisconnected},    // ERROR_BAD_NETPATH
    {67, FileError::kNetworkDisconnected},    // ERROR_BAD_NET_NAME
    {86, FileError::kAccessDenied},       // ERROR_INVALID_PASSWORD
    {112, FileError::kDiskFull},          // ERROR_DISK_FULL
    {123, FileError::kRenameFailed},      // ERROR_INVALID_NAME
    {183, FileError::kAlreadyExists},     // ERROR_ALREADY_EXISTS
    {1005, FileError::kNotSupported},     // ERROR_UNRECOGNIZED_VOLUME
    {1203, FileError::kNetworkDisconnected},  // ERROR_NO_NET_OR_BAD_PATH
    {1219, FileError::kAccessDenied},     // ERROR_SESSION_CREDENTIAL_CONFLICT
    {1223, FileError::kCanceled},         // ERROR_CANCELLED
    {1231, FileError::kNetworkDisconnected},  // ERROR_NETWORK_UNREACHABLE
    {1232, FileError::kNetworkDisconnected},  // ERROR_HOST_UNREACHABLE
    {1326, FileError::kAccessDenied},     // ERROR_LOGON_FAILURE
};

}  // namespace

namespace FileError {

const wchar_t* GetText(std::uint32_t code) noexcept {
  const auto* it = std::find_if(std::begin(kTexts), std::end(kTexts),
                                [code](const CodeText& entry) { return entry.code == code; });
  return it == std::end(kTexts) ? nullptr : Common::GetLocalizedString(it->key);
}

// A code without a catalog text still makes an error, built with a null message.
Common::Error Make(Common::ErrorLocation location, std::uint32_t code) noexcept {
  return Common::Error(location, code, GetText(code));
}

}  // namespace FileError

// Zero can stand for "not mapped" because the file-layer codes are all nonzero. An input of 0 has
// no row and gives 0 as well.
std::uint32_t MapWin32ErrorToFileError(std::uint32_t windowsError) noexcept {
  // An HRESULT of the Win32 facility (negative, facility 7) carries the error
  // in its low 16 bits.
  if ((windowsError & 0x80000000u) != 0 && ((windowsError >> 16) & 0x1FFFu) == 7) {
    // For example, 0x80070005 has facility 7 and becomes 5, which maps to kAccessDenied;
    // 0x80004005 has facility 0, stays whole and matches no row.
    windowsError &= 0xFFFFu;
  }
  const auto* it = std::find_if(
      std::begin(kWin32Mappings), std::end(kWin32Mappings),
      [windowsError](const Win32Mapping& entry) { return entry.windowsError == windowsError; });
  return it == std::end(kWin32Mappings) ? 0 : it->code;
}

FileErrorChoice ChooseWin32FileError(std::uint32_t windowsError, std::uint32_t defaultCode,
                                     const wchar_t* defaultMessage) noexcept {
  // Code and text are replaced together, so the default message never ends up beside a mapped
  // code.
  if (const std::uint32_t mapped = MapWin32ErrorToFileError(windowsError); mapped != 0) {
    return {mapped, FileError::GetText(mapped)};
  }
  return {defaultCode, defaultMessage};
}

Common::Error MakeWin32FileError(Common::ErrorLocation location, const char* systemCall,
                                 std::uint32_t defaultCode, const wchar_t* defaultMessage) noexcept {
  // Read before the lookups and the building of the error, since a system call made there could
  // overwrite the thread's value.
  const std::uint32_t windowsError = Platform::GetLastError();
  const FileErrorChoice choice = ChooseWin32FileError(windowsError, defaultCode, defaultMessage);
  Common::Error error = Common::MakeErrorWithFunction(location, choice.code, choice.message, systemCall);
  // An unmapped error with a defaultCode of 0 ends here, without a cause attached.
  if (error.IsEmpty()) return error;
  // Keeps the exact number that the mapping loses: after a sharing violation the code is
  // kLockFailed and the cause is 32.
  return error.AddWindowsError(windowsError);
}
