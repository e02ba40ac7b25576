#pragma once

// The errors of child processes (module 0x025D).

#include <cstdint>
#include <string>

#include "core/error/error.h"

namespace ChildProcess {

inline constexpr std::uint32_t kBadStreamKind = 0x025D0001;
inline constexpr std::uint32_t kPlatformApiError = 0x025D0002;
inline constexpr std::uint32_t kEmptyCallback = 0x025D0003;
inline constexpr std::uint32_t kCommunicationAborted = 0x025D0004;
inline constexpr std::uint32_t kSplitCommandLineFailed = 0x025D0005;

// A failed system call ("token") with the Windows error as cause.
Common::Error MakeApiError(Common::ErrorLocation location, const char* token, std::uint32_t windowsError);
// The same for opening a stream's file ("token,file").
Common::Error MakeFileError(Common::ErrorLocation location, const char* token, const std::wstring& file,
                            std::uint32_t windowsError);
// A failed spawn: "token,cmdline", or "token,cmdline,pwd" with a working
// directory.
Common::Error MakeSpawnError(Common::ErrorLocation location, const char* token, const std::wstring& commandLine,
                             const std::wstring& workingDirectory, std::uint32_t windowsError);
Common::Error MakeSplitError(Common::ErrorLocation location, const std::wstring& commandLine,
                             const Common::Error& cause);
// "Communication with child process has been aborted." with the cause.
Common::Error MakeCommunicationError(Common::ErrorLocation location, const Common::Error& cause);

}  // namespace ChildProcess
