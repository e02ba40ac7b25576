/*
 * Serves installation files from the archive inside the running program. Open reads an entry
 * straight from the archive, and the copy helpers build on it when there is a target. Extract
 * without a target takes another way, through resources_, and does not call Open. Errors name the
 * program's path as the place of the archive.
 */
#include "installer/domain/files/embedded_installation_files.h"

#include "files/zip/module_zip.h"
#include "installer/domain/files/installation_file_copy.h"
#include "installer/domain/files/installation_files_errors.h"
#include "core/installer/internal_error.h"
#include "platform/files/path_system.h"

namespace EnterpriseInstaller {
namespace {

// Asked for once and kept, as the path of the running module is needed for each location and error
// text.
const std::wstring& ProgramPath() {
  static const std::wstring path = [] {
    std::wstring buffer(32768, L'\0');
    const std::uint32_t length =
        Platform::GetModuleFileNameW(nullptr, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    // GetModuleFileNameW returns 0 on failure and the buffer size when the path was cut off. Both
    // end as an empty path: a length of 40 keeps 40 characters, 32768 keeps none.
    buffer.resize(length < buffer.size() ? length : 0);
    return buffer;
  }();
  return path;
}

}  // namespace

std::unique_ptr<si_file> EmbeddedInstallationFiles::Open(const std::wstring& name) {
  std::unique_ptr<si_file> entry = OpenModuleZipEntry(name.c_str());
  // No entry object means there is no cause to pass on; an entry that holds an error gives it as
  // the cause below.
  if (entry == nullptr) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesExtractFailed, name, GetLocation({}));
  if (entry->HasError()) {
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesExtractFailed, name, GetLocation({}), entry->TakeLastError());
  }
  return entry;
}

std::wstring EmbeddedInstallationFiles::Extract(const std::wstring& name, rio_dir* target) {
  if (target != nullptr) return ExtractToDirectory(*this, name, *target);
  try {
    return resources_.Extract(name);
  } catch (const Common::Error& error) {
    // Turns the error of the temporary resources into one of this module's codes and keeps the
    // original as its cause.
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesNotFound, name, {}, error);
  }
}

void EmbeddedInstallationFiles::CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target,
                                       std::int64_t total, std::int64_t& copied, Common::Event& cancel) {
  if (target == nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
  CopyFileToDirectory(progress, *this, *target, name, total, copied, cancel);
}

std::wstring EmbeddedInstallationFiles::GetLocation(const std::wstring&) { return ProgramPath(); }

}  // namespace EnterpriseInstaller
