// BackupWrite: applies a sequence of backup streams to an entry.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/files/backup_stream.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_security.h"
#include "platform/linux/files/backup_stream_state.h"
#include "platform/linux/files/file_handle_object.h"
#include "platform/linux/system/little_endian.h"

namespace Platform {
namespace {

using Detail::BackupWriteState;
using Detail::FileObject;

// Consume checks a security stream's declared size against this before any of its bytes are
// stored, which bounds the memory it can take.
constexpr std::uint64_t kMaxSecurity = 65536;

bool Fail(std::uint32_t error) {
  SetLastError(error);
  return false;
}

// These streams can only be applied whole, so TakeData gathers their bytes and Finish applies
// them. Other data is written as it arrives.
bool Collected(std::uint32_t id) { return id == Win32::BACKUP_SECURITY_DATA || id == Win32::BACKUP_REPARSE_DATA; }

// The low half of a valid offset can equal INVALID_SET_FILE_POINTER, as with 0xFFFFFFFF, so the
// last error decides whether the move failed.
bool SeekTo(HANDLE file, std::uint64_t offset) {
  auto high = static_cast<std::int32_t>(offset >> 32);
  const std::uint32_t low = SetFilePointer(file, static_cast<std::int32_t>(offset), &high, Win32::FILE_BEGIN);
  return low != Win32::INVALID_SET_FILE_POINTER || GetLastError() == Win32::ERROR_SUCCESS;
}

// Only the parts present in the descriptor are named to SetFileSecurityW, so a part the backup
// lacks is not asked to change.
bool ApplySecurity(const FileObject& object, const std::vector<std::uint8_t>& bytes) {
  FileSecurityDescriptor descriptor;
  if (!ParseSelfRelativeSecurityDescriptor(bytes.data(), bytes.size(), descriptor)) return false;
  std::uint32_t parts = 0;
  if (descriptor.owner) parts |= Win32::OWNER_SECURITY_INFORMATION;
  if (descriptor.group) parts |= Win32::GROUP_SECURITY_INFORMATION;
  if (descriptor.dacl) parts |= Win32::DACL_SECURITY_INFORMATION;
  if (descriptor.sacl) parts |= Win32::SACL_SECURITY_INFORMATION;
  const std::wstring path = HostPathToWindows(object.host);
  return SetFileSecurityW(path.c_str(), parts, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// The end of a collected stream.
bool Finish(HANDLE file, const FileObject& object, BackupWriteState& state, bool processSecurity) {
  // Without processSecurity the stream is still taken in full, then dropped as a success.
  if (state.id == Win32::BACKUP_SECURITY_DATA) {
    return !processSecurity || ApplySecurity(object, state.collected);
  }
  if (state.id == Win32::BACKUP_REPARSE_DATA) {
    return DeviceIoControl(file, Win32::FSCTL_SET_REPARSE_POINT, state.collected.data(),
                           static_cast<std::uint32_t>(state.collected.size()), nullptr, 0, nullptr);
  }
  return true;
}

// Data bytes of the current stream.
bool TakeData(HANDLE file, BackupWriteState& state, const std::uint8_t* bytes, std::uint64_t n) {
  // Reached only when data bytes arrive, so an alternate stream of size 0 passes without this
  // error.
  if (state.id == Win32::BACKUP_ALTERNATE_DATA) return Fail(Win32::ERROR_PATH_NOT_FOUND);
  if (Collected(state.id)) {
    state.collected.insert(state.collected.end(), bytes, bytes + n);
    return true;
  }
  std::uint64_t skip = 0;
  if (state.id == Win32::BACKUP_SPARSE_BLOCK) {
    // The block's offset comes first.
    while (state.dataDone + skip < 8 && skip < n) {
      // The eight offset bytes may be split between calls, so dataDone + skip gives the place. If
      // 3 bytes come first, they fill 0 to 2, Consume adds 3 to dataDone, and the next call goes
      // on at 3.
      state.blockOffset[state.dataDone + skip] = bytes[skip];
      ++skip;
    }
    if (state.dataDone + skip < 8) return true;
    // The seek happens once per stream. Later pieces rely on the file pointer that WriteFile
    // advances, so nothing else may move it between calls.
    if (!state.dataStarted && !SeekTo(file, Detail::Get64(state.blockOffset))) return false;
    state.dataStarted = true;
  } else if (state.id == Win32::BACKUP_DATA) {
    if (!state.dataStarted && !SeekTo(file, 0)) return false;
    state.dataStarted = true;
  } else {
    return true;  // streams the machine does not keep
  }
  std::uint64_t at = skip;
  while (at < n) {
    // WriteFile takes a 32-bit count, so large runs are cut up: 0x50000000 bytes go as 0x40000000
    // and then 0x10000000.
    const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(n - at, 0x40000000));
    std::uint32_t done = 0;
    if (!WriteFile(file, bytes + at, piece, &done)) return false;
    at += done;
  }
  return true;
}

// Works through header, name and data in turn. All progress is kept in state, so the caller may
// cut the backup at any byte, even inside a header.
bool Consume(HANDLE file, const FileObject& object, BackupWriteState& state, const std::uint8_t* buffer,
             std::uint32_t size, bool processSecurity) {
  std::uint32_t at = 0;
  while (at < size) {
    if (state.headerHave < 20) {
      const std::uint32_t n = std::min(20 - state.headerHave, size - at);
      std::copy_n(buffer + at, n, state.header + state.headerHave);
      state.headerHave += n;
      at += n;
      if (state.headerHave < 20) return true;
      state.id = Detail::Get32(state.header);
      state.size = Detail::Get64(state.header + 8);
      state.nameLeft = Detail::Get32(state.header + 16);
      state.dataDone = 0;
      state.dataStarted = false;
      state.collected.clear();
      const std::uint64_t limit =
          state.id == Win32::BACKUP_SECURITY_DATA ? kMaxSecurity : Win32::MAXIMUM_REPARSE_DATA_BUFFER_SIZE;
      // Rejects a bad header before any of its data is taken. Names are made of two-byte
      // characters, so an odd length is invalid, and a sparse block must at least hold its 8-byte
      // offset. The limit applies to collected streams only.
      if (state.id < Win32::BACKUP_DATA || state.id > Win32::BACKUP_SPARSE_BLOCK || (state.nameLeft % 2) != 0 ||
          (state.id == Win32::BACKUP_SPARSE_BLOCK && state.size < 8) || (Collected(state.id) && state.size > limit)) {
        return Fail(Win32::ERROR_INVALID_DATA);
      }
    } else if (state.nameLeft > 0) {
      // The name is counted off but not kept.
      const std::uint32_t n = std::min(state.nameLeft, size - at);
      state.nameLeft -= n;
      at += n;
    } else if (state.dataDone < state.size) {
      const std::uint64_t n = std::min<std::uint64_t>(state.size - state.dataDone, size - at);
      if (!TakeData(file, state, buffer + at, n)) return false;
      state.dataDone += n;
      at += static_cast<std::uint32_t>(n);
    }
    // Stands outside the branches so that a stream without data also ends, in the same pass that
    // completes its header or name. Clearing headerHave makes the next byte start a new header.
    if (state.headerHave == 20 && state.nameLeft == 0 && state.dataDone == state.size) {
      if (!Finish(file, object, state, processSecurity)) return false;
      state.headerHave = 0;
    }
  }
  return true;
}

}  // namespace

bool BackupWrite(HANDLE file, const std::uint8_t* buffer, std::uint32_t size, std::uint32_t* written, bool abort,
                 bool processSecurity, void** context) {
  if (written != nullptr) *written = 0;
  if (context == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  // Drops security or reparse data that was collected but not finished. File data already written
  // stays.
  if (abort) {
    delete static_cast<BackupWriteState*>(*context);
    *context = nullptr;
    SetLastError(Win32::ERROR_SUCCESS);
    return true;
  }
  auto object = Detail::LookupHandleAs<FileObject>(file);
  if (!object) return false;
  if (buffer == nullptr && size != 0) return Fail(Win32::ERROR_INVALID_PARAMETER);
  auto* state = static_cast<BackupWriteState*>(*context);
  if (state == nullptr) {
    // Stored before any data is consumed, so a context exists even when this call fails; the
    // caller releases it with an abort call.
    state = new BackupWriteState;
    *context = state;
  }
  if (!Consume(file, *object, *state, buffer, size, processSecurity)) return false;
  // Consume succeeds only after taking the whole buffer, so size is the exact count.
  if (written != nullptr) *written = size;
  SetLastError(Win32::ERROR_SUCCESS);
  return true;
}

}  // namespace Platform
