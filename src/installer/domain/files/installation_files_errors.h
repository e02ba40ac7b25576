#pragma once

// The errors of the installation files (module 0x0176). Codes never change
// meaning; new ones go at the end.

#include <cstdint>
#include <string>

#include "core/error/error.h"
#include "core/message_keys.h"

namespace EnterpriseInstaller {

inline constexpr std::uint32_t kFilesInternalError = 0x01760001;
inline constexpr std::uint32_t kFilesFolderOpenFailed = 0x01760002;
inline constexpr std::uint32_t kFilesFileInFolderOpenFailed = 0x01760003;
inline constexpr std::uint32_t kFilesNotFound = 0x01760004;
inline constexpr std::uint32_t kFilesTransferLibraryError = 0x01760005;
inline constexpr std::uint32_t kFilesCanceled = 0x01760006;
inline constexpr std::uint32_t kFilesCorruptedConfiguration = 0x01760008;
inline constexpr std::uint32_t kFilesNotOnServer = 0x01760009;
inline constexpr std::uint32_t kFilesZipFileOpenFailed = 0x0176000C;
inline constexpr std::uint32_t kFilesNotZipArchive = 0x0176000D;
inline constexpr std::uint32_t kFilesExtractFailed = 0x0176000E;
inline constexpr std::uint32_t kFilesLocationOpenFailed = 0x0176000F;
inline constexpr std::uint32_t kFilesDownloadFailed = 0x0176001B;
inline constexpr std::uint32_t kFilesTransferFailed = 0x0176001C;
inline constexpr std::uint32_t kFilesResponseCode = 0x0176001D;
inline constexpr std::uint32_t kFilesTrustFailed = 0x0176001E;
inline constexpr std::uint32_t kFilesCertificateInvalid = 0x0176001F;
inline constexpr std::uint32_t kFilesCreateFailed = 0x01760022;
inline constexpr std::uint32_t kFilesReadFailed = 0x01760023;
inline constexpr std::uint32_t kFilesWriteFailed = 0x01760024;

// The catalog key of a code's text; 0 for a code without a catalog text
// (0x01760005 carries the transfer library's own description).
Common::MessageKey FilesErrorKey(std::uint32_t code) noexcept;

// The error of a code with its catalog text, "{0}" and "{1}" filled with the
// arguments, and `cause` (when set) as the rest of the chain.
Common::Error MakeFilesError(Common::ErrorLocation location, std::uint32_t code,
                             const std::wstring& arg0 = {}, const std::wstring& arg1 = {},
                             const Common::Error& cause = {});

}  // namespace EnterpriseInstaller
