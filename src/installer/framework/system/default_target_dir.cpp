#include "installer/framework/system/default_target_dir.h"

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "installer/domain/text/installer_paths.h"
#include "platform/shell/shell.h"

namespace OrvaInstaller {
namespace {

// The shell's buffers hold MAX_PATH characters with the terminator.
constexpr std::size_t kMaxPath = 260;

Common::Error Failure() {
  return Common::Error(COMMON_ERROR_LOCATION, kDefaultTargetDirNotFound,
                       Common::GetLocalizedString(Common::Msg::DefaultTargetDirNotFound));
}

}  // namespace

std::wstring GetDefaultTargetDir() {
  std::wstring folder;
  const Platform::HRESULT result = Platform::SHGetFolderPathW(Platform::Win32::CSIDL_PROGRAM_FILES, folder);
  if (Platform::Failed(result)) throw Failure().AddHResult(result);
  const std::wstring path =
      EnterpriseInstaller::CombinePath(folder, Common::GetLocalizedString(Common::Msg::ProductFolderName));
  // Appending fails, as the shell's does, when the result would not fit.
  if (folder.empty() || folder.size() >= kMaxPath || path.size() >= kMaxPath) throw Failure();
  return path;
}

}  // namespace OrvaInstaller
