/*
 * Changes a copy of a package's tables by a list of transforms. ApplyTransforms refuses an
 * unsuitable list before it touches the disk, copies the package, and then works in memory on two
 * snapshots: one stays as first read, the other is handed to the transforms in turn. The
 * difference between them is written to the copy and committed only after the last transform
 * succeeded, so the source package is just read. A failure comes back as one error code, with its
 * reason in problem.
 */
#include "platform/linux/msi/engine/transforms.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/linux/msi/engine/names.h"
#include "platform/linux/msi/msi_handles.h"
#include "platform/linux/msi/transform/database_snapshot.h"
#include "platform/linux/msi/transform/snapshot_writer.h"
#include "platform/linux/msi/transform/transform_reader.h"
#include "platform/machine/machine_text.h"
#include "platform/msi/msi_install.h"

namespace Platform::MsiEngine {

namespace {

namespace fs = std::filesystem;
using MsiInternal::DatabaseSnapshot;
using MsiInternal::ErrorHolder;
using MsiInternal::GRef;

constexpr std::size_t kMaxTransformPath = 259;

// A drive prefix counts even without a slash after it, so "C:a.mst" is used as given, like
// "\a.mst". An empty path is not relative either and stays empty.
bool IsRelativeWindowsPath(std::wstring_view path) {
  const bool drive = path.size() >= 2 && path[1] == L':';
  return !drive && !path.empty() && path[0] != L'\\' && path[0] != L'/';
}

// The Windows path of one item of the list.
std::wstring TransformPath(const std::wstring& packagePath, std::wstring item) {
  // One mark at most is dropped: "@a.mst" becomes "a.mst", but "@|a.mst" keeps its "|".
  if (!item.empty() && (item[0] == L'@' || item[0] == L'|')) item.erase(0, 1);
  if (!IsRelativeWindowsPath(item)) return item;
  const std::size_t slash = packagePath.find_last_of(L"\\/");
  // The prefix keeps its slash: for "C:\pkg\a.msi" slash is 6, and the first 7 characters plus
  // "b.mst" give "C:\pkg\b.mst".
  return slash == std::wstring::npos ? item : packagePath.substr(0, slash + 1) + item;
}

// The transform's bytes, or a reason.
bool ReadTransformFile(const std::wstring& path, std::string& bytes, std::wstring& reason) {
  std::string host;
  // An item that was only a mark, such as "@", arrives here as an empty path. A path of 259
  // characters passes, one of 260 does not.
  if (path.empty() || path.size() > kMaxTransformPath || !ToHostPath(path, host)) {
    reason = L"the path is not valid";
    return false;
  }
  std::error_code error;
  if (!fs::is_regular_file(host, error)) {
    reason = L"the file does not exist";
    return false;
  }
  const std::uintmax_t size = fs::file_size(host, error);
  // Tested before the read, so that an oversized file is not loaded into memory first.
  if (error || size > MsiInternal::kMaxTransformSize) {
    reason = L"the file is too large";
    return false;
  }
  std::ifstream in(host, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  // Tells a file that could not be opened from an empty one, which passes with no bytes.
  if (!in.good() && !in.eof()) {
    reason = L"the file cannot be read";
    return false;
  }
  return true;
}

}  // namespace

std::uint32_t ApplyTransforms(const std::wstring& packagePath, const std::string& packageHostPath,
                              std::wstring_view list, const std::string& workFolder, std::string& copyPath,
                              std::wstring& problem) {
  const std::vector<std::wstring> items = SplitList(list, L';');
  auto failed = [&](const std::wstring& reason) {
    problem = reason;
    return Win32::ERROR_INSTALL_TRANSFORM_FAILURE;
  };
  if (items.size() > kMaxTransforms) return failed(L"More transforms than " + std::to_wstring(kMaxTransforms) + L".");
  for (const std::wstring& item : items) {
    if (!item.empty() && item[0] == L':') return failed(L"Transforms inside the package are not supported: '" + item + L"'.");
  }

  // Set before the work is done, so the caller may rely on it only with ERROR_SUCCESS.
  copyPath = workFolder + "/transformed.msi";
  std::error_code copyError;
  if (!fs::copy_file(packageHostPath, copyPath, fs::copy_options::overwrite_existing, copyError)) {
    return failed(L"The package cannot be copied for its transforms.");
  }
  // Declared before database, so that the database is released while the lock is still held.
  std::lock_guard<std::recursive_mutex> hold(MsiInternal::LayerLock());
  MsiInternal::BeginCall();
  ErrorHolder error;
  GRef<LibmsiDatabase> database(libmsi_database_new(copyPath.c_str(), LIBMSI_DB_FLAGS_TRANSACT, nullptr, &error.error));
  DatabaseSnapshot before;
  if (!database || !MsiInternal::TakeSnapshot(database.Get(), {}, before, &error.error,
                                              MsiInternal::SnapshotScope::TablesOnly)) {
    return failed(L"The package's tables cannot be read.");
  }
  // Each transform works on the result of the one before it, so the order of the list matters.
  DatabaseSnapshot after = before;
  for (const std::wstring& item : items) {
    const std::wstring path = TransformPath(packagePath, item);
    std::string bytes;
    std::wstring reason;
    std::string applyProblem;
    if (!ReadTransformFile(path, bytes, reason)) return failed(L"Transform '" + path + L"': " + reason + L".");
    if (!MsiInternal::ApplyTransform(bytes, after, applyProblem)) {
      return failed(L"Transform '" + path + L"': " + Utf8ToUtf16Units(applyProblem) + L".");
    }
  }
  std::string writeProblem;
  if (!MsiInternal::WriteSnapshotChanges(database.Get(), before, after, writeProblem)) {
    return failed(L"The transformed tables cannot be written: " + Utf8ToUtf16Units(writeProblem) + L".");
  }
  if (!libmsi_database_commit(database.Get(), &error.error)) return failed(L"The transformed package cannot be saved.");
  return Win32::ERROR_SUCCESS;
}

}  // namespace Platform::MsiEngine
