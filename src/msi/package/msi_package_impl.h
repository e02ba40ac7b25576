/*
 * Declares the Package implementation that works through a WinApi; it keeps no database or summary
 * handle between calls, so its methods can be called in any order.
 */
#pragma once

#include <memory>

#include "msi/package/msi_package.h"

namespace MsiApi {

class PackageImpl : public Package {
 public:
  explicit PackageImpl(std::shared_ptr<WinApi> api);

  MSIHANDLE GetSummaryInformation(const std::wstring& packagePath) override;
  MSIHANDLE GetSummaryInformation(MSIHANDLE database) override;
  std::wstring GetStringSummaryInfoProperty(MSIHANDLE summary, std::uint32_t property) override;
  void ExtractDataFromBinaryTableToFile(MSIHANDLE database, const std::wstring& name,
                                        const std::wstring& filePath) override;
  void LoadFileToBinaryTable(MSIHANDLE database, const std::wstring& filePath, const std::wstring& name) override;

 private:
  // Shared with whoever supplied it; the methods use it unchecked, so it must not be null.
  std::shared_ptr<WinApi> api_;
};

}  // namespace MsiApi
