#pragma once

// What the installer does with an MSI database as a whole: read its summary
// information, and move files in and out of its Binary table. Database
// handles come from the caller, who commits after changes. Failures throw
// Common::Error of module 0x0256 with the installer's code as the cause.

#include <cstdint>
#include <memory>
#include <string>

#include "msi/install/win_api.h"

namespace MsiApi {

inline constexpr std::uint32_t kSummaryInfoFailedCode = 0x2560003;
inline constexpr std::uint32_t kPackageSummaryInfoFailedCode = 0x2560004;
inline constexpr std::uint32_t kSummaryPropertyFailedCode = 0x2560005;
inline constexpr std::uint32_t kStreamExtractFailedCode = 0x2560008;
inline constexpr std::uint32_t kBinaryTableLoadFailedCode = 0x2560009;

class Package {
 public:
  Package() = default;
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  virtual ~Package() = default;

  // Summary information handles belong to the caller (MsiCloseHandle).
  virtual MSIHANDLE GetSummaryInformation(const std::wstring& packagePath) = 0;
  virtual MSIHANDLE GetSummaryInformation(MSIHANDLE database) = 0;
  // A text property; another type fails with 0x2560005 without a cause.
  virtual std::wstring GetStringSummaryInfoProperty(MSIHANDLE summary, std::uint32_t property) = 0;
  // Writes the stream of the Binary row to the file (replaced); a missing row
  // creates no file.
  virtual void ExtractDataFromBinaryTableToFile(MSIHANDLE database, const std::wstring& name,
                                                const std::wstring& filePath) = 0;
  // Adds a Binary row holding the file; not committed here.
  virtual void LoadFileToBinaryTable(MSIHANDLE database, const std::wstring& filePath, const std::wstring& name) = 0;
};

std::shared_ptr<Package> CreatePackage(std::shared_ptr<WinApi> api);

}  // namespace MsiApi
