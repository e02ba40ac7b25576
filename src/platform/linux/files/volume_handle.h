#pragma once
#include <cstdint>
#include <string_view>

#include "platform/threading/event.h"

// Internal: handles of whole volumes (platform/files/volume_journal.h).
namespace Platform::Detail {

class FileObject;

// Whether the path names a volume by its GUID name.
bool IsVolumeName(std::wstring_view path) noexcept;
// A handle of the volume, or null with the last error set.
HANDLE OpenVolume(std::wstring_view path, std::uint32_t access);
// DeviceIoControl on a volume handle.
bool VolumeIoControl(const FileObject& volume, std::uint32_t code, std::uint32_t* returned);

}  // namespace Platform::Detail
