#pragma once

// The errors recorded for failed Windows and NT calls on a path: the mapped
// file-layer code and text (core/fileobj/file_object_errors.h) when the Windows error
// has one, else the defaults; the parameters "function" (the call's name) and
// "path"; the Windows error as the cause.

#include "core/error/error.h"
#include "platform/files/file_listing.h"

#include <cstdint>

// From the calling thread's last Windows error.
Common::Error MakeWin32PathError(Common::ErrorLocation location, const char* systemCall, const wchar_t* path,
                                 std::uint32_t defaultCode, const wchar_t* defaultMessage) noexcept;

// The NTSTATUS becomes the thread's last error through RtlNtStatusToDosError;
// a status without a Windows error is attached as well.
Common::Error MakeNtStatusPathError(Common::ErrorLocation location, const char* systemCall, const wchar_t* path,
                                    std::uint32_t defaultCode, const wchar_t* defaultMessage,
                                    Platform::NTSTATUS status) noexcept;
