/*
 * Reads a volume's change journal through control requests to a UsnDevice. UsnJournalImpl queries
 * the journal's state once, when it is constructed, and CreateReader checks the start against that
 * state before it makes a reader. FileRecordInfoReaderImpl has a device of its own and looks up
 * single files without needing the journal object.
 */
#include "files/usn/usn_journal.h"

#include "core/fileobj/file_object_errors.h"
#include "files/usn/usn_journal_reader.h"
#include "platform/files/file_handle.h"
#include "platform/files/volume_journal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

namespace Win32 = Platform::Win32;

Common::Error CallError(Common::ErrorLocation location, const char* call, std::uint32_t defaultCode) {
  return MakeWin32FileError(location, call, defaultCode, FileError::GetText(defaultCode));
}

constexpr std::uint32_t kEnumBufferSize = 4096;

}  // namespace

UsnFile::UsnFile(const wchar_t* mountPoint) {
  wchar_t name[260];
  if (!Platform::GetVolumeNameForVolumeMountPointW(mountPoint, name, 260)) {
    throw CallError(COMMON_ERROR_LOCATION, "GetVolumeNameForVolumeMountPointW", FileError::kOpenFailed);
  }
  std::wstring volume(name);
  // The volume name comes back with a trailing "\". With it CreateFileW would open the root
  // directory; without it the volume itself is opened, which the control requests need.
  if (!volume.empty()) volume.pop_back();
  handle_ = Platform::CreateFileW(volume.c_str(), Win32::GENERIC_READ, Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE,
                                  Win32::OPEN_EXISTING, 0);
  if (handle_ == nullptr) throw CallError(COMMON_ERROR_LOCATION, "CreateFileW", FileError::kOpenFailed);
}

UsnFile::~UsnFile() { Platform::CloseHandle(handle_); }

bool UsnFile::Control(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize,
                      std::uint32_t& returned) {
  return Platform::DeviceIoControl(handle_, code, in, inSize, out, outSize, &returned);
}

UsnJournalImpl::UsnJournalImpl(const wchar_t* mountPoint) : UsnJournalImpl(std::make_unique<UsnFile>(mountPoint)) {}

UsnJournalImpl::UsnJournalImpl(std::unique_ptr<UsnDevice> device) : device_(std::move(device)) {
  std::uint32_t returned = 0;
  // The state is a snapshot: GetJournalData and CreateReader keep using these values, however far
  // the journal moves on afterwards.
  if (!device_->Control(Win32::FSCTL_QUERY_USN_JOURNAL, nullptr, 0, &data_, sizeof data_, returned)) {
    throw CallError(COMMON_ERROR_LOCATION, "DeviceIoControl(FSCTL_QUERY_USN_JOURNAL)", FileError::kReadFailed);
  }
}

Common::Error UsnJournalImpl::CreateReader(std::int64_t start, std::unique_ptr<UsnJournalReader>& slot) {
  // The later of the two limits counts: with FirstUsn 4096 and LowestValidUsn 8192, a start of 0
  // becomes 8192 and a start of 5000 is refused. A start beyond the newest record is not checked
  // here.
  const std::int64_t oldest = std::max(data_.FirstUsn, data_.LowestValidUsn);
  if (start == 0) start = oldest;
  if (start < oldest) return FileError::Make(COMMON_ERROR_LOCATION, FileError::kUsnNoData);
  // The device is passed by reference and stays owned here, so the journal has to outlive its
  // readers.
  slot = std::make_unique<UsnJournalReaderImpl>(*device_, start, data_.UsnJournalID);
  return {};
}

FileRecordInfoReaderImpl::FileRecordInfoReaderImpl(const wchar_t* mountPoint)
    : device_(std::make_unique<UsnFile>(mountPoint)) {}

Common::Error FileRecordInfoReaderImpl::GetFileRecordInfo(std::uint64_t reference, file_record_info& info) {
  struct {
    std::uint64_t StartFileReferenceNumber;
    std::int64_t LowUsn;
    // The widest USN range, so that no file is left out because of when it last changed.
    std::int64_t HighUsn;
  } request = {reference, 0, 0x7FFFFFFFFFFFFFFF};
  static_assert(sizeof request == 24);
  std::vector<std::uint8_t> buffer(kEnumBufferSize);
  std::uint32_t returned = 0;
  if (!device_->Control(Win32::FSCTL_ENUM_USN_DATA, &request, sizeof request, buffer.data(), kEnumBufferSize,
                        returned)) {
    return CallError(COMMON_ERROR_LOCATION, "DeviceIoControl(FSCTL_ENUM_USN_DATA)", FileError::kReadFailed);
  }
  const USN_RECORD* record = FirstRecord(buffer.data(), std::min(returned, kEnumBufferSize));
  // The enumeration begins at the first file whose number is at or above the one asked for, so a
  // missing file yields its successor. On NTFS the number includes a sequence count, so a reused
  // file record does not match an old reference either.
  if (record == nullptr || record->FileReferenceNumber != reference) {
    return FileError::Make(COMMON_ERROR_LOCATION, FileError::kUsnEntryNotFound);
  }
  const auto* name = reinterpret_cast<const std::uint8_t*>(record) + record->FileNameOffset;
  info.name.clear();
  // FileNameLength counts bytes, two to a character, low byte first: 0x41 0x00 becomes "A". An odd
  // last byte is dropped.
  for (std::uint32_t i = 0; i + 1 < record->FileNameLength; i += 2) {
    info.name.push_back(static_cast<wchar_t>(name[i] | name[i + 1] << 8));
  }
  info.parent = record->ParentFileReferenceNumber;
  return {};
}
