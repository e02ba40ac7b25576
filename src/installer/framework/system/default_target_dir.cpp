#include "installer/framework/system/default_target_dir.h"

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "installer/domain/text/installer_paths.h"
#include "platform/shell.h"

namespace OrvaInstaller {

std::wstring GetDefaultTargetDir() {
  std::wstring folder;
  const Platform::HRESULT result = Platform::SHGetFolderPathW(Platform::Win32::CSIDL_PROGRAM_FILES, folder);
  if (Platform::Failed(result) || folder.empty()) {
    throw Common::Error(COMMON_ERROR_LOCATION, kDefaultTargetDirNotFound,
                        Common::GetLocalizedString(Common::Msg::DefaultTargetDirNotFound));
  }
  return EnterpriseInstaller::CombinePath(folder, Common::GetLocalizedString(Common::Msg::ProductFolderName));
}

}  // namespace OrvaInstaller
