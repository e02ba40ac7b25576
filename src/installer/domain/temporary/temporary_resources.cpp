/*
 * Copies entries of the module's own archive into the temporary directory in 64 KiB chunks,
 * raising whatever goes wrong.
 */
#include "installer/domain/temporary/temporary_resources.h"

#include <memory>

#include "files/paths/file_utilities.h"
#include "files/zip/module_zip.h"
#include "installer/domain/files/installation_file_names.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

std::wstring TemporaryResources::Extract(const std::wstring& name) {
  ExtractZipFile(name, name);
  return GetPath() + name;
}

void TemporaryResources::ExtractZipFile(const std::wstring& name, const std::wstring& fileName) {
  std::unique_ptr<si_file> entry = OpenModuleZipEntry(name.c_str());
  if (entry == nullptr || entry->HasError()) throw MakeInternalError(COMMON_ERROR_LOCATION);
  // Checked before CreateO, so a rejected name leaves nothing in the directory.
  if (!IsSafeRelativeName(fileName)) throw MakeInternalError(COMMON_ERROR_LOCATION);
  std::unique_ptr<ro_file> file(GetDir().CreateO(fileName.c_str(), false, nullptr));
  // The reason for a failed create is kept by the directory object, not returned, so it is taken
  // from there.
  if (file == nullptr) throw GetDir().TakeLastError();
  if (Common::Error error = FileUtils::CopyWholeFile(entry.get(), file.get(), 0x10000); error.IsSet()) throw error;
}

}  // namespace EnterpriseInstaller
