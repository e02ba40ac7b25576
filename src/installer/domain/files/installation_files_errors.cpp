/*
 * Builds the errors that the installation file sources throw. MakeFilesError looks up the text of
 * a code through FilesErrorKey, fills in the arguments and attaches the cause. It returns the
 * error and leaves the throwing to the caller.
 */
#include "installer/domain/files/installation_files_errors.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"

namespace EnterpriseInstaller {

// A new code needs a case here as well; without one it falls to the default and its error has an
// empty text.
Common::MessageKey FilesErrorKey(std::uint32_t code) noexcept {
  namespace Msg = Common::Msg;
  switch (code) {
    case kFilesInternalError: return Msg::InstallerFilesInternalError;
    case kFilesFolderOpenFailed: return Msg::InstallerFilesFolderOpenFailed;
    case kFilesFileInFolderOpenFailed: return Msg::InstallerFilesFileInFolderOpenFailed;
    case kFilesNotFound: return Msg::InstallerFilesNotFound;
    case kFilesCanceled: return Msg::InstallerFilesCanceled;
    case kFilesCorruptedConfiguration: return Msg::InstallerFilesCorruptedConfiguration;
    case kFilesNotOnServer: return Msg::InstallerFilesNotOnServer;
    // Two codes share one text; the code in the error still tells them apart.
    case kFilesZipFileOpenFailed:
    case kFilesNotZipArchive: return Msg::InstallerFilesFileOpenFailed;
    case kFilesExtractFailed: return Msg::InstallerFilesExtractFailed;
    case kFilesLocationOpenFailed: return Msg::InstallerFilesLocationOpenFailed;
    case kFilesDownloadFailed: return Msg::InstallerFilesDownloadFailed;
    case kFilesTransferFailed: return Msg::InstallerFilesTransferFailed;
    case kFilesResponseCode: return Msg::InstallerFilesResponseCode;
    case kFilesTrustFailed: return Msg::InstallerFilesTrustFailed;
    case kFilesCertificateInvalid: return Msg::InstallerFilesCertificateInvalid;
    case kFilesCreateFailed: return Msg::InstallerFilesCreateFailed;
    case kFilesReadFailed: return Msg::InstallerFilesReadFailed;
    case kFilesWriteFailed: return Msg::InstallerFilesWriteFailed;
    default: return 0;
  }
}

Common::Error MakeFilesError(Common::ErrorLocation location, std::uint32_t code, const std::wstring& arg0,
                             const std::wstring& arg1, const Common::Error& cause) {
  Common::MessageKey key = FilesErrorKey(code);
  // The text is fixed here, when the error is made. Key 0 skips the catalog and gives an empty
  // text, but the error keeps its code and cause.
  std::wstring text = key ? Common::Format(Common::GetLocalizedString(key), arg0, arg1) : std::wstring();
  Common::Error error(location, code, text.c_str());
  // The default argument is an unset error, so callers without a cause get an error that ends the
  // chain.
  if (cause.IsSet()) error.SetCause(cause);
  return error;
}

}  // namespace EnterpriseInstaller
