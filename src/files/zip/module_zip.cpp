/*
 * Opens the program's resource archive on first demand and publishes a single pointer to it for
 * the whole process. No lock is held: racing threads may each open a copy, and a compare-exchange
 * decides which one stays.
 */
#include "files/zip/module_zip.h"

#include "core/i18n/catalog.h"
#include "platform/files/path_system.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<Files::ZipResourceArchive*> gPublished{nullptr};
std::string gPathForTesting;

void ReleasePublished() { delete gPublished.exchange(nullptr); }

Common::ResourceArchive* Provide() { return GetModuleZip(); }

}  // namespace

Files::ZipResourceArchive* GetModuleZip() {
  if (Files::ZipResourceArchive* published = gPublished.load(std::memory_order_acquire)) {
    return published;
  }
  // The first text loads the message catalog, which may publish the archive
  // on the way (it reads its catalog from it).
  Common::GetLocalizedString(Common::Msg::FileOpenFailed);
  // Checked again because loading the catalog may have published the archive, or another thread
  // may have done so meanwhile; opening a second one would be wasted work.
  if (Files::ZipResourceArchive* published = gPublished.load(std::memory_order_acquire)) {
    return published;
  }
  const std::string path = gPathForTesting.empty() ? Platform::GetProgramPath() : gPathForTesting;
  std::unique_ptr<Files::ZipResourceArchive> opened = Files::OpenResourceZip(path);
  if (opened == nullptr) return nullptr;
  Files::ZipResourceArchive* expected = nullptr;
  // On failure the exchange stores the winner's pointer in expected, while opened still owns the
  // losing copy and destroys it on return.
  if (!gPublished.compare_exchange_strong(expected, opened.get(), std::memory_order_acq_rel)) {
    return expected;  // another thread won; ours goes
  }
  static std::once_flag exitRoutine;
  // Reached only after this thread has published; from then on the exit routine is the archive's
  // owner.
  std::call_once(exitRoutine, [] { std::atexit(&ReleasePublished); });
  return opened.release();
}

std::unique_ptr<si_file> OpenModuleZipEntry(const wchar_t* name) {
  if (name == nullptr) return nullptr;
  std::string narrow;
  for (const wchar_t* p = name; *p != L'\0'; ++p) narrow.push_back(static_cast<char>(*p & 0xFF));
  return Common::OpenResourceEntry(GetModuleZip(), narrow.c_str());
}

namespace Files {

void InstallModuleZip() noexcept { Common::SetModuleZipProvider(&Provide); }

void SetModuleZipPathForTesting(const std::string& path) { gPathForTesting = path; }

}  // namespace Files
