/*
 * Keeps the numbered file set in order for the writers derived from LogWriter. Rotate first closes
 * gaps through CompactFileNumbers and CloseGap, then drops the highest number and shifts the
 * others up, from the top down. Names come from the virtual GetFileName, so a derived writer's
 * suffix applies to each probe and rename. TakeRecords cuts a batch at record boundaries for the
 * writers.
 */
#include "logging/scope/log_writer.h"

#include <cstdarg>
#include <cstdio>

#include "core/error/safe_assert.h"
#include "logging/manager/self_diagnostics.h"
#include "logging/record/file_io.h"
#include "platform/files/file_io.h"
#include "platform/system/last_error.h"
#include "platform/threading/thread.h"

namespace Logging {
namespace {

constexpr std::size_t kMaxNameLength = 255;

// Unknown stands for a probe that failed for some other reason than a missing file; such a number
// is never treated as free.
enum class Presence { Present, Missing, Unknown };

Presence Probe(const std::string& path) {
  if (Platform::GetFileAttributes(path) != Platform::Win32::INVALID_FILE_ATTRIBUTES) return Presence::Present;
  return IsNotFoundError(Platform::GetLastError()) ? Presence::Missing : Presence::Unknown;
}

// False when the rename failed for another reason than a missing source.
bool Rename(const std::string& from, const std::string& to) {
  if (Platform::MoveFile(from, to)) return true;
  const std::uint32_t error = Platform::GetLastError();
  if (IsNotFoundError(error)) return true;
  ReportLoggingError("LogScopeBackend: unable to rename %s to %s. error %i", from.c_str(), to.c_str(),
                     static_cast<int>(error));
  return false;
}

}  // namespace

LogWriter::LogWriter(std::string folder, LogWriterHost& host) : folder_(std::move(folder)), host_(host) {}

// The length limit covers the name without the folder: a prefix of 250 characters with index 0 and
// extension "log" gives 256, so the first character goes. folder_ is put in front as it is and
// must already end with a separator.
std::string LogWriter::GetFileName(std::int32_t index, bool full) {
  const LogScopeConfig& config = Config();
  std::string name = config.prefix + "." + std::to_string(index) + "." + config.extension;
  // A name part longer than the system allows keeps its number and extension.
  if (name.size() > kMaxNameLength) name.erase(0, name.size() - kMaxNameLength);
  return full ? folder_ + name : name;
}

void LogWriter::RenameFirst(const std::string& from, const std::string& to) { RenameLogFile(from, to); }

// With maxFiles 6 and files 1, 4 and 5, a start of 2 finds 4 as the first file after the gap and
// moves 4 to 2 and 5 to 3.
bool LogWriter::CloseGap(std::int32_t start) {
  const auto maxFiles = static_cast<std::int32_t>(Config().maxFiles);
  std::int32_t first = start + 1;
  for (; first < maxFiles; ++first) {
    const Presence presence = Probe(GetFileName(first, true));
    if (presence == Presence::Present) break;
    if (presence == Presence::Unknown) return false;
  }
  std::int32_t renamed = 0;
  // Goes upwards, so that each target number is the gap itself or was vacated by an earlier move.
  for (std::int32_t k = first; k < maxFiles; ++k) {
    if (Platform::MoveFile(GetFileName(k, true), GetFileName(start + (k - first), true))) {
      ++renamed;
    } else if (!IsNotFoundError(Platform::GetLastError())) {
      break;
    }
  }
  // CompactFileNumbers starts over only on true, so a pass that moved nothing ends its loop.
  return renamed > 0;
}

void LogWriter::CompactFileNumbers() {
  const auto maxFiles = static_cast<std::int32_t>(Config().maxFiles);
  // File 0 is left alone, and the last number is not probed because no file could follow it.
  for (std::int32_t i = 1; i < maxFiles - 1;) {
    const Presence presence = Probe(GetFileName(i, true));
    if (presence == Presence::Present) {
      ++i;
    } else if (presence == Presence::Missing && CloseGap(i)) {
      i = 1;
    } else {
      break;
    }
  }
}

void LogWriter::Rotate() {
  const auto maxFiles = static_cast<std::int32_t>(Config().maxFiles);
  if (!SAFE_ASSERT(maxFiles != 0)) return;
  // Without this a gap would cost a file: with maxFiles 4 and files 0, 1 and 3, file 3 would be
  // deleted. Moved to 2 first, it survives the shift as 3 again.
  CompactFileNumbers();
  const std::string last = GetFileName(maxFiles - 1, true);
  if (!Platform::DeleteFile(last) && !IsNotFoundError(Platform::GetLastError())) {
    ReportLoggingError("LogScopeBackend: unable to remove %s. error %i", last.c_str(),
                       static_cast<int>(Platform::GetLastError()));
  }
  // From the top down, so that no file is moved onto one not yet shifted. With maxFiles 1 the loop
  // does not run, and file 0 itself was deleted above.
  for (std::int32_t n = maxFiles - 2; n >= 0; --n) {
    if (n > 0) {
      Platform::DeleteFile(GetFileName(n + 1, true));
      Rename(GetFileName(n, true), GetFileName(n + 1, true));
    } else {
      // Only the file just finished passes through the virtual call, which lets TxtWriter queue it
      // for compression once.
      RenameFirst(GetFileName(0, true), GetFileName(1, true));
    }
  }
  host_.NotifyRotation();
}

void LogWriter::DebugTrace(const char* format, ...) {
  if (!host_.WantsDebugTrace()) return;
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  host_.QueueDebugTrace(text);
}

// A threadId_ of 0 means that no thread is recorded yet, and the check then passes.
bool LogWriter::CheckThread(bool store) {
  const std::uint32_t id = Platform::GetCurrentThreadId();
  if (store && threadId_ == 0) threadId_ = id;
  return SAFE_ASSERT(threadId_ == 0 || threadId_ == id);
}

void RenameLogFile(const std::string& from, const std::string& to) {
  Platform::DeleteFile(to);
  Rename(from, to);
}

std::uint64_t TakeRecords(std::vector<std::uint64_t>& sizes, std::uint64_t limit, bool allowOneOver) {
  std::uint64_t sum = 0;
  std::size_t taken = 0;
  for (; taken < sizes.size(); ++taken) {
    const std::uint64_t size = sizes[taken];
    // The first record passes whatever its size, so one larger than the limit cannot stall the
    // caller. For sizes 40, 30, 50, 10 and limit 100 the result is 70, or 120 with allowOneOver.
    // Landing exactly on the limit counts as reaching it.
    if (sum != 0 && sum + size >= limit) {
      if (!allowOneOver) break;
      allowOneOver = false;
    }
    sum += size;
  }
  sizes.erase(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(taken));
  return sum;
}

}  // namespace Logging
