/*
 * Cleans up the log folder on the scanner thread, first by age and then by number. ScannerThread
 * runs ScanFolder at once and again after each scan period, until the stop event is set. During a
 * pass CheckFile sees each enumerated file, deletes those that are too old and collects the others
 * in oldFiles_, from which Trim deletes the oldest beyond the limit. Limits are read through
 * GetRetention, so changed settings are noticed while the thread runs.
 */
#include <algorithm>

#include "logging/backends/file_backends.h"
#include "logging/manager/self_diagnostics.h"
#include "platform/threading/clock.h"
#include "platform/files/file_io.h"
#include "platform/system/last_error.h"

namespace Logging {
namespace {

constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;
constexpr std::uint32_t kWakeUpMs = 30000;
// File times count units of 100 ns, ten million to the second.
constexpr std::int64_t kFileTimeUnitsPerHour = 10000000LL * 3600;

bool CheckFileEntry(const std::string& path, const std::string& name, std::int64_t time, void* context) {
  // The context carries the back end and the time of the pass, so that all files are measured
  // against the same moment.
  auto* scan = static_cast<std::pair<FileFolderBackend*, std::int64_t>*>(context);
  return scan->first->CheckFile(path, name, time, scan->second);
}

}  // namespace

// Strictly less, as the sort requires; files with equal times keep the order in which they were
// found.
bool FileFolderBackend::CompareFileTimes(const OldFile& a, const OldFile& b) { return a.time < b.time; }

FileFolderBackend::Retention FileFolderBackend::GetRetention() {
  std::lock_guard<std::mutex> hold(settingsLock_);
  return {config_.maxFiles, config_.maxAge, config_.scanPeriod};
}

void FileFolderBackend::ScannerThread(void* self) {
  auto* backend = static_cast<FileFolderBackend*>(self);
  // The first pass runs at once; later ones once the scan period has passed.
  bool first = true;
  std::uint32_t last = Platform::GetTickCount();
  do {
    const std::uint32_t now = Platform::GetTickCount();
    // When the 32-bit tick count has wrapped, `now` is below `last`, and the period starts over
    // from here.
    if (now < last) last = now;
    // The period is read afresh at each wake-up, every 30 seconds. With 60000 ms, the wake-up
    // after 30 seconds does nothing and the first one at or past 60 seconds scans.
    if (first || now - last >= backend->GetRetention().scanPeriod) {
      first = false;
      backend->lastScan_ = Platform::GetSystemTimeNs() / 1000000000;
      backend->ScanFolder();
      // Taken after the pass, so a long pass does not shorten the pause that follows it.
      last = Platform::GetTickCount();
    }
  } while (Platform::WaitForSingleObject(backend->stopEvent_, kWakeUpMs) == Platform::Win32::WAIT_TIMEOUT);
}

void FileFolderBackend::ScanFolder() {
  const Retention retention = GetRetention();
  oldFiles_.clear();
  std::pair<FileFolderBackend*, std::int64_t> scan(this, ToLocalFileTime(Platform::GetSystemTimeNs()));
  const char* prefix = config_.prefix.empty() ? nullptr : config_.prefix.c_str();
  const char* extension = config_.extension.empty() ? nullptr : config_.extension.c_str();
  EnumerateFiles(GetResolvedFolder(), prefix, extension, &CheckFileEntry, &scan);
  if (retention.maxFiles != kNoLimit) Trim(oldFiles_, retention.maxFiles);
  oldFiles_.clear();
}

bool FileFolderBackend::CheckFile(const std::string& path, const std::string& name, std::int64_t time,
                                  std::int64_t now) {
  // A wait of 0 only polls the event. Asking before each file keeps StopScanner from waiting for a
  // whole folder to be checked.
  if (Platform::WaitForSingleObject(stopEvent_, 0) == Platform::Win32::WAIT_OBJECT_0) return false;
  const Retention retention = GetRetention();
  // A file written after now is never old.
  const std::int64_t ageHours = time < now ? (now - time) / kFileTimeUnitsPerHour : 0;
  // Ages are cut to whole hours and must exceed the limit: with maxAge 24, a file aged 24 hours 59
  // minutes stays and one aged 25 hours goes.
  if (retention.maxAge != kNoLimit && ageHours > retention.maxAge) {
    Platform::DeleteFile(path);
    TraceSelfRedirected("FileFolderBackend(%s): remove %s (old)", config_.folder.c_str(), path.c_str());
  } else if (retention.maxFiles != kNoLimit) {
    // Only files that the age check leaves are collected, so maxFiles applies to what remains.
    oldFiles_.push_back({time, name});
    fileCount_ = static_cast<std::uint32_t>(oldFiles_.size());
  }
  return true;
}

void FileFolderBackend::Trim(std::vector<OldFile>& files, std::uint32_t maxFiles) {
  if (maxFiles >= files.size()) return;
  std::stable_sort(files.begin(), files.end(), &CompareFileTimes);
  // With 12 files and a limit of 10 the excess is 2, and after the sort those are the two oldest,
  // at the front.
  const std::size_t excess = files.size() - maxFiles;
  const std::string folder = GetResolvedFolder();
  for (std::size_t i = 0; i < excess; ++i) {
    const std::string path = folder + files[i].name;
    TraceSelfRedirected("FileFolderBackend(%s): remove %s (too many files)", config_.folder.c_str(), path.c_str());
    // A file that cannot be deleted is only traced; it stays in the count and the loop goes on
    // with the next one.
    if (!Platform::DeleteFile(path)) {
      TraceSelfRedirected("unable to delete %s. Error %i", path.c_str(), static_cast<int>(Platform::GetLastError()));
    } else {
      --fileCount_;
    }
  }
}

}  // namespace Logging
