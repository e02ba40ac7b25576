// BackupRead and BackupSeek over the streams the emulated machine keeps.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/backup_stream.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_security.h"
#include "platform/linux/files/backup_stream_state.h"
#include "platform/linux/files/file_handle_object.h"
#include "platform/linux/system/little_endian.h"

namespace Platform {
namespace {

using Detail::BackupReadState;
using Detail::FileObject;

// Both calls in AddSecurity pass this same set, so the size asked for matches the descriptor
// fetched.
constexpr std::uint32_t kAllSecurity = Win32::OWNER_SECURITY_INFORMATION | Win32::GROUP_SECURITY_INFORMATION |
                                       Win32::DACL_SECURITY_INFORMATION | Win32::SACL_SECURITY_INFORMATION;

// Lays out the 20 bytes as id at 0, attributes at 4 and data size at 8. Bytes 16 to 19 stay zero:
// BackupWrite reads the name length there, so no name follows the header.
std::vector<std::uint8_t> Header(std::uint32_t id, std::uint32_t attributes, std::uint64_t size) {
  std::vector<std::uint8_t> header(20, 0);
  Detail::PutBytes(header.data(), id, 4);
  Detail::PutBytes(header.data() + 4, attributes, 4);
  Detail::PutBytes(header.data() + 8, size, 8);
  return header;
}

void AddMemoryStream(BackupReadState& state, std::uint32_t id, std::uint32_t attributes,
                     std::vector<std::uint8_t> bytes) {
  BackupReadState::Stream stream;
  // Both sizes are taken before the move below, which leaves bytes without its content.
  stream.head = Header(id, attributes, bytes.size());
  stream.size = bytes.size();
  stream.memory = std::move(bytes);
  state.streams.push_back(std::move(stream));
}

// Asks for the size with no buffer, then fetches. Success on the first call means there is nothing
// to copy, so no stream is added; ERROR_INSUFFICIENT_BUFFER is the expected answer and any other
// error ends the build.
bool AddSecurity(BackupReadState& state, const FileObject& object) {
  const std::wstring path = HostPathToWindows(object.host);
  std::uint32_t needed = 0;
  if (GetFileSecurityW(path.c_str(), kAllSecurity, nullptr, 0, &needed)) return true;
  if (GetLastError() != Win32::ERROR_INSUFFICIENT_BUFFER) return false;
  std::vector<std::uint8_t> bytes(needed);
  if (!GetFileSecurityW(path.c_str(), kAllSecurity, bytes.data(), needed, &needed)) return false;
  // The stream's size is taken from this vector, so it is cut to the length the second call
  // reported.
  bytes.resize(needed);
  AddMemoryStream(state, Win32::BACKUP_SECURITY_DATA, Win32::STREAM_CONTAINS_SECURITY, std::move(bytes));
  return true;
}

// Fixes the list of streams for the whole backup, security before data. File contents are not
// loaded here, only their length is noted; Deliver reads them piece by piece.
bool Build(HANDLE file, const FileObject& object, bool processSecurity, BackupReadState& state) {
  // A link gives its reparse data alone: neither security nor contents are added, whatever
  // processSecurity says.
  if (object.link) {
    std::vector<std::uint8_t> data(Win32::MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    std::uint32_t returned = 0;
    if (!DeviceIoControl(file, Win32::FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                         static_cast<std::uint32_t>(data.size()), &returned)) {
      return false;
    }
    data.resize(returned);
    AddMemoryStream(state, Win32::BACKUP_REPARSE_DATA, Win32::STREAM_NORMAL_ATTRIBUTE, std::move(data));
    return true;
  }
  if (processSecurity && !AddSecurity(state, object)) return false;
  if (object.directory) return true;
  // The contents are read straight from the descriptor in Deliver, so the handle's own access is
  // checked here. Directories have returned already and need no read access.
  if ((object.access & (Win32::GENERIC_READ | Win32::FILE_READ_DATA | Win32::GENERIC_ALL)) == 0) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
    return false;
  }
  // Seeking to the end yields the size. Deliver passes explicit offsets to pread, so the position
  // left behind does not affect what it copies.
  const off_t end = ::lseek(object.fd, 0, SEEK_END);
  if (end < 0) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
    return false;
  }
  // An empty file gets no data stream; without security its backup has no streams, and the first
  // BackupRead succeeds with 0 bytes.
  if (end > 0) {
    BackupReadState::Stream stream;
    stream.head = Header(Win32::BACKUP_DATA, Win32::STREAM_NORMAL_ATTRIBUTE, static_cast<std::uint64_t>(end));
    stream.size = static_cast<std::uint64_t>(end);
    stream.fromFile = true;
    state.streams.push_back(std::move(stream));
  }
  return true;
}

// Copies from the current stream; false with the last error on a read failure.
bool Deliver(const FileObject& object, BackupReadState& state, std::uint8_t* buffer, std::uint32_t size,
             std::uint32_t& done) {
  // Each pass copies from one part, either a header or data, until the buffer is full or the
  // streams run out. With 100 data bytes and a 50-byte buffer, the calls give 20 + 30, then 50,
  // then the last 20.
  while (done < size && state.index < state.streams.size()) {
    BackupReadState::Stream& stream = state.streams[state.index];
    const std::uint64_t total = stream.head.size() + stream.size;
    // A stream that ended exactly at the buffer's end, or was skipped to its end by BackupSeek, is
    // left behind here on the next pass.
    if (state.offset >= total) {
      ++state.index;
      state.offset = 0;
      continue;
    }
    const std::uint64_t room = size - done;
    if (state.offset < stream.head.size()) {
      const std::uint64_t n = std::min<std::uint64_t>(room, stream.head.size() - state.offset);
      std::copy_n(stream.head.data() + state.offset, n, buffer + done);
      state.offset += n;
      done += static_cast<std::uint32_t>(n);
      continue;
    }
    // The offset counts the header, so it is taken off to get the place in the data: offset 50 is
    // data byte 30.
    const std::uint64_t at = state.offset - stream.head.size();
    const std::uint64_t n = std::min(room, stream.size - at);
    if (!stream.fromFile) {
      std::copy_n(stream.memory.data() + at, n, buffer + done);
    } else {
      std::uint64_t moved = 0;
      while (moved < n) {
        const ssize_t count =
            ::pread(object.fd, buffer + done + moved, n - moved, static_cast<off_t>(at + moved));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
          // A file that shrank since the stream began ends early.
          SetLastError(count < 0 ? Win32::ERROR_ACCESS_DENIED : Win32::ERROR_HANDLE_EOF);
          return false;
        }
        moved += static_cast<std::uint64_t>(count);
      }
    }
    // Both counters move only once the whole piece has arrived. After a failed read the offset
    // still points at the start of that piece.
    state.offset += n;
    done += static_cast<std::uint32_t>(n);
  }
  return true;
}

}  // namespace

bool BackupRead(HANDLE file, std::uint8_t* buffer, std::uint32_t size, std::uint32_t* read, bool abort,
                bool processSecurity, void** context) {
  if (read != nullptr) *read = 0;
  if (context == nullptr) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  // Comes before the handle look-up, so the context can be released even if the handle is no
  // longer valid. A null context is fine, as deleting null does nothing.
  if (abort) {
    delete static_cast<BackupReadState*>(*context);
    *context = nullptr;
    SetLastError(Win32::ERROR_SUCCESS);
    return true;
  }
  auto object = Detail::LookupHandleAs<FileObject>(file);
  if (!object) return false;
  if (buffer == nullptr && size != 0) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  auto* state = static_cast<BackupReadState*>(*context);
  if (state == nullptr) {
    auto fresh = std::make_unique<BackupReadState>();
    // The unique_ptr owns the state until the build succeeds. A failed build frees it and leaves
    // the context null, so the next call builds afresh.
    if (!Build(file, *object, processSecurity, *fresh)) return false;
    state = fresh.release();
    *context = state;
  }
  std::uint32_t done = 0;
  const bool ok = Deliver(*object, *state, buffer, size, done);
  // Set on failure too, so the caller learns how many bytes were delivered before it. Success with
  // 0 bytes for a non-empty buffer marks the end of the backup.
  if (read != nullptr) *read = done;
  if (ok) SetLastError(Win32::ERROR_SUCCESS);
  return ok;
}

// Skips data within the current stream only and never crosses into the next one. It needs a
// context that BackupRead has already made.
bool BackupSeek(HANDLE file, std::uint32_t lowToSeek, std::uint32_t highToSeek, std::uint32_t* lowSeeked,
                std::uint32_t* highSeeked, void** context) {
  if (lowSeeked != nullptr) *lowSeeked = 0;
  if (highSeeked != nullptr) *highSeeked = 0;
  if (!Detail::LookupHandleAs<FileObject>(file)) return false;
  auto* state = context != nullptr ? static_cast<BackupReadState*>(*context) : nullptr;
  if (state == nullptr) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  // The halves join into one 64-bit count: high 1 and low 5 ask for 4294967301 bytes.
  const std::uint64_t wanted = static_cast<std::uint64_t>(highToSeek) << 32 | lowToSeek;
  std::uint64_t moved = 0;
  if (state->index < state->streams.size()) {
    const BackupReadState::Stream& stream = state->streams[state->index];
    // Only the data of the current stream, once its header has gone.
    if (state->offset >= stream.head.size()) {
      // With a 20-byte header, 100 data bytes and offset 50, 70 are left. Asking for 100 then
      // moves 70 and ends in ERROR_SEEK below.
      const std::uint64_t left = stream.head.size() + stream.size - state->offset;
      moved = std::min(wanted, left);
      state->offset += moved;
    }
  }
  if (lowSeeked != nullptr) *lowSeeked = static_cast<std::uint32_t>(moved);
  if (highSeeked != nullptr) *highSeeked = static_cast<std::uint32_t>(moved >> 32);
  // The shorter move has been made and reported all the same: the state stands at the stream's
  // end, and the next BackupRead goes on with the following header.
  if (moved < wanted) {
    SetLastError(Win32::ERROR_SEEK);
    return false;
  }
  SetLastError(Win32::ERROR_SUCCESS);
  return true;
}

}  // namespace Platform
