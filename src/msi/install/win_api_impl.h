/*
 * Declares the WinApi that talks to the real Windows Installer, with one override for each
 * operation of the interface. It has no data members, so only the installer's handles link one
 * call to the next: a caller that opens a view, executes it and fetches from it carries the handle
 * through and closes it. CreateWinApi hands the object out as a WinApi, so callers need not name
 * this type.
 */
#pragma once

#include "msi/install/win_api.h"

namespace MsiApi {

// Every pure virtual of WinApi needs its override here, or CreateWinApi no longer compiles.
// Copying is ruled out by the base's deleted copy operations.
class WinApiImpl : public WinApi {
 public:
  // Has an effect beyond the object: it connects the installer log.
  WinApiImpl();

  std::uint32_t EnumProducts(std::uint32_t index, std::wstring& productCode) override;
  std::uint32_t EnumRelatedProducts(const std::wstring& upgradeCode, std::uint32_t reserved, std::uint32_t index,
                                    std::wstring& productCode) override;
  std::uint32_t EnumFeatures(const std::wstring& product, std::uint32_t index, std::wstring& feature,
                             std::wstring& parent) override;
  INSTALLSTATE QueryProductState(const std::wstring& product) override;
  INSTALLSTATE QueryFeatureState(const std::wstring& product, const std::wstring& feature) override;
  INSTALLSTATE GetComponentPath(const std::wstring& product, const std::wstring& component, wchar_t* buffer,
                                std::uint32_t& length) override;
  std::uint32_t GetProductInfo(const std::wstring& product, const std::wstring& property, wchar_t* buffer,
                               std::uint32_t& length) override;
  MSICONDITION EvaluateCondition(MSIHANDLE install, const std::wstring& condition) override;
  std::uint32_t GetFeatureState(MSIHANDLE install, const std::wstring& feature, INSTALLSTATE& installed,
                                INSTALLSTATE& action) override;
  std::uint32_t SetFeatureState(MSIHANDLE install, const std::wstring& feature, INSTALLSTATE state) override;
  std::uint32_t GetComponentState(MSIHANDLE install, const std::wstring& component, INSTALLSTATE& installed,
                                  INSTALLSTATE& action) override;
  bool GetMode(MSIHANDLE install, int runMode) override;
  std::uint32_t GetProperty(MSIHANDLE install, const std::wstring& name, wchar_t* buffer,
                            std::uint32_t& length) override;
  std::uint32_t SetProperty(MSIHANDLE install, const std::wstring& name, const std::wstring& value) override;
  MSIHANDLE GetActiveDatabase(MSIHANDLE install) override;

  std::uint32_t GetSummaryInformation(MSIHANDLE database, const wchar_t* path, MSIHANDLE& summary) override;
  std::uint32_t SummaryInfoGetProperty(MSIHANDLE summary, std::uint32_t property, std::uint32_t& dataType, int& integer,
                                       Platform::MsiFileTime& fileTime, wchar_t* buffer,
                                       std::uint32_t& length) override;
  std::uint32_t DatabaseOpenView(MSIHANDLE database, const std::wstring& query, MSIHANDLE& view) override;
  std::uint32_t ViewExecute(MSIHANDLE view, MSIHANDLE parameters) override;
  // Called once per row until ERROR_NO_MORE_ITEMS; each fetched record is a handle of its own that
  // has to be closed.
  std::uint32_t ViewFetch(MSIHANDLE view, MSIHANDLE& record) override;
  std::uint32_t ViewClose(MSIHANDLE view) override;
  std::uint32_t DatabaseCommit(MSIHANDLE database) override;
  // Repeated calls on the same field go on where the last one stopped, and a count of 0 marks the
  // end of the stream.
  std::uint32_t RecordReadStream(MSIHANDLE record, std::uint32_t field, std::vector<char>& buffer,
                                 std::uint32_t& read) override;
  std::uint32_t RecordSetStream(MSIHANDLE record, std::uint32_t field, const std::wstring& path) override;
};

}  // namespace MsiApi
