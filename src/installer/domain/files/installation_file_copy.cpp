/*
 * Copies one installation file from a source into a target folder, in chunks. Both copies open the
 * source first, then create the target file, then alternate ReadChunk and WriteChunk until a read
 * returns no bytes. The helpers turn each failure into an error with the file's name and place, so
 * the loops need no error handling. CopyFileToDirectory adds progress and cancelling to the same
 * scheme.
 */
#include "installer/domain/files/installation_file_copy.h"

#include <memory>
#include <vector>

#include "installer/domain/files/installation_file_names.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/text/installer_paths.h"

namespace EnterpriseInstaller {
namespace {

// The part the two creators share: name check, ownership and error handling. The callback differs
// only in the kind of file it makes.
template <class File>
std::unique_ptr<File> CreateInTarget(rio_dir& target, const std::wstring& name, File* (*create)(rio_dir&, const wchar_t*)) {
  if (!IsSafeRelativeName(name)) {
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesCreateFailed, name, target.GetSystemPath());
  }
  // Owned at once, so a file object that carries an error is freed when the throw below leaves.
  std::unique_ptr<File> file(create(target, name.c_str()));
  if (file == nullptr || file->HasError()) {
    Common::Error cause = file ? file->TakeLastError() : target.TakeLastError();
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesCreateFailed, name, target.GetSystemPath(), cause);
  }
  return file;
}

constexpr std::size_t kExtractChunk = 0x10000;
// Also bounds how much is written between two looks at the cancel event.
constexpr std::size_t kCopyChunk = 0x100000;

// Errors thrown by source.Open pass through with their own codes; the checks here cover a source
// that returns null or a file already in error.
std::unique_ptr<si_file> OpenForCopy(InstallationFiles& source, const std::wstring& name) {
  std::unique_ptr<si_file> file = source.Open(name);
  if (file == nullptr) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesReadFailed, name, source.GetLocation(name));
  if (file->HasError()) {
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesReadFailed, name, source.GetLocation(name),
                         file->TakeLastError());
  }
  return file;
}

// One chunk; raises 0x01760023 when the source reports an error.
std::size_t ReadChunk(InstallationFiles& source, si_file& file, const std::wstring& name, std::vector<std::uint8_t>& buffer) {
  std::size_t count = 0;
  file.Read(buffer.data(), buffer.size(), count);
  // Must come before the count is used: the loops take 0 as the end of the file, so an unchecked
  // failed read would pass for a complete copy.
  if (file.HasError()) {
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesReadFailed, name, source.GetLocation(name), file.TakeLastError());
  }
  return count;
}

void WriteChunk(o_file& file, rio_dir& target, const std::wstring& name, const std::vector<std::uint8_t>& buffer,
                std::size_t count) {
  if (Common::Error error = file.Write(buffer.data(), count); error.IsSet()) {
    // The returned error becomes the cause; what the file object still holds is taken out and
    // dropped.
    file.TakeLastError();
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesWriteFailed, name, target.GetSystemPath(), error);
  }
}

std::uint32_t Percent(std::int64_t copied, std::int64_t total) {
  // Also avoids a division by zero.
  if (total <= 0) return 100;
  // Multiplied before dividing, as integer division would otherwise give 0 until the end: 50 of
  // 200 is 5000 / 200 = 25.
  return static_cast<std::uint32_t>(copied * 100 / total);
}

}  // namespace

std::unique_ptr<rio_file> CreateReadWriteInTarget(rio_dir& target, const std::wstring& name) {
  return CreateInTarget<rio_file>(target, name, [](rio_dir& folder, const wchar_t* file) {
    return folder.CreateIO(file, false, nullptr);
  });
}

std::unique_ptr<ro_file> CreateWriteInTarget(rio_dir& target, const std::wstring& name) {
  return CreateInTarget<ro_file>(target, name, [](rio_dir& folder, const wchar_t* file) {
    return folder.CreateO(file, false, nullptr);
  });
}

std::wstring ExtractToDirectory(InstallationFiles& source, const std::wstring& name, rio_dir& target) {
  // Opened before the target file is created, so a file the source lacks does not replace one
  // already in the target.
  std::unique_ptr<si_file> file = OpenForCopy(source, name);
  std::unique_ptr<rio_file> copy = CreateReadWriteInTarget(target, name);
  std::vector<std::uint8_t> buffer(kExtractChunk);
  while (std::size_t count = ReadChunk(source, *file, name, buffer)) WriteChunk(*copy, target, name, buffer, count);
  return CombinePath(target.GetSystemPath(), name);
}

void CopyFileToDirectory(ProgressCallback& progress, InstallationFiles& source, rio_dir& target,
                         const std::wstring& name, std::int64_t total, std::int64_t& copied,
                         Common::Event& cancel) {
  std::unique_ptr<si_file> file = OpenForCopy(source, name);
  std::unique_ptr<ro_file> copy = CreateWriteInTarget(target, name);
  std::vector<std::uint8_t> buffer(kCopyChunk);
  // With full reads, a file of 2.5 MiB takes four rounds: 1, 1 and 0.5 MiB, then an empty read
  // that reports progress once more and returns.
  for (;;) {
    const std::size_t count = ReadChunk(source, *file, name, buffer);
    // The caller's counter runs on over several files, so it is added to and not reset here.
    copied += static_cast<std::int64_t>(count);
    progress.SetProgress(Percent(copied, total), name);
    if (count == 0) return;
    WriteChunk(*copy, target, name, buffer, count);
    // Wait(0) polls without blocking. It follows the write, so a cancel seen after the last chunk
    // still raises although the bytes are written.
    if (cancel.Wait(0)) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesCanceled);
  }
}

}  // namespace EnterpriseInstaller
