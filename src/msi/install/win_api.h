#pragma once

// The seam to the Windows Installer: thin calls that return the installer's
// result codes unchanged (ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS and the rest
// reach the caller), so that the code above can be tested with a substitute.
// The operations are named after the functions they call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/msi/msi_database.h"
#include "platform/msi/msi_install.h"

namespace MsiApi {

using Platform::INSTALLSTATE;
using Platform::MSICONDITION;
using Platform::MSIHANDLE;

class WinApi {
 public:
  WinApi() = default;
  WinApi(const WinApi&) = delete;
  WinApi& operator=(const WinApi&) = delete;
  virtual ~WinApi() = default;

  // Installed products. Product codes and feature names are received in
  // buffers of 40 characters; the outputs are empty when a call fails.
  virtual std::uint32_t EnumProducts(std::uint32_t index, std::wstring& productCode) = 0;
  // The reserved value is ignored; 0 is passed on.
  virtual std::uint32_t EnumRelatedProducts(const std::wstring& upgradeCode, std::uint32_t reserved,
                                            std::uint32_t index, std::wstring& productCode) = 0;
  virtual std::uint32_t EnumFeatures(const std::wstring& product, std::uint32_t index,
                                     std::wstring& feature, std::wstring& parent) = 0;
  virtual INSTALLSTATE QueryProductState(const std::wstring& product) = 0;
  virtual INSTALLSTATE QueryFeatureState(const std::wstring& product, const std::wstring& feature) = 0;
  // Buffer and length (characters) as the Windows protocol.
  virtual INSTALLSTATE GetComponentPath(const std::wstring& product, const std::wstring& component,
                                        wchar_t* buffer, std::uint32_t& length) = 0;
  // A null buffer asks for the length only.
  virtual std::uint32_t GetProductInfo(const std::wstring& product, const std::wstring& property,
                                       wchar_t* buffer, std::uint32_t& length) = 0;

  // A running installation or an opened package, by its handle.
  virtual MSICONDITION EvaluateCondition(MSIHANDLE install, const std::wstring& condition) = 0;
  virtual std::uint32_t GetFeatureState(MSIHANDLE install, const std::wstring& feature,
                                        INSTALLSTATE& installed, INSTALLSTATE& action) = 0;
  virtual std::uint32_t SetFeatureState(MSIHANDLE install, const std::wstring& feature,
                                        INSTALLSTATE state) = 0;
  virtual std::uint32_t GetComponentState(MSIHANDLE install, const std::wstring& component,
                                          INSTALLSTATE& installed, INSTALLSTATE& action) = 0;
  virtual bool GetMode(MSIHANDLE install, int runMode) = 0;
  // Buffer and length (characters) as the Windows protocol.
  virtual std::uint32_t GetProperty(MSIHANDLE install, const std::wstring& name, wchar_t* buffer,
                                    std::uint32_t& length) = 0;
  virtual std::uint32_t SetProperty(MSIHANDLE install, const std::wstring& name,
                                    const std::wstring& value) = 0;
  // A new database handle (closed by the caller); 0 for an invalid handle.
  virtual MSIHANDLE GetActiveDatabase(MSIHANDLE install) = 0;

  // Databases.
  // MsiGetSummaryInformation, read only: database 0 with a path, or a
  // database handle with a null path.
  virtual std::uint32_t GetSummaryInformation(MSIHANDLE database, const wchar_t* path, MSIHANDLE& summary) = 0;
  // MsiSummaryInfoGetProperty; buffer and length as the Windows protocol.
  virtual std::uint32_t SummaryInfoGetProperty(MSIHANDLE summary, std::uint32_t property, std::uint32_t& dataType,
                                               int& integer, Platform::MsiFileTime& fileTime, wchar_t* buffer,
                                               std::uint32_t& length) = 0;
  virtual std::uint32_t DatabaseOpenView(MSIHANDLE database, const std::wstring& query, MSIHANDLE& view) = 0;
  // parameters: a record of the values of the "?" markers, or 0.
  virtual std::uint32_t ViewExecute(MSIHANDLE view, MSIHANDLE parameters) = 0;
  virtual std::uint32_t ViewFetch(MSIHANDLE view, MSIHANDLE& record) = 0;
  virtual std::uint32_t ViewClose(MSIHANDLE view) = 0;
  virtual std::uint32_t DatabaseCommit(MSIHANDLE database) = 0;
  // Reads up to buffer.size() bytes (the size is not changed); read gets
  // the count.
  virtual std::uint32_t RecordReadStream(MSIHANDLE record, std::uint32_t field, std::vector<char>& buffer,
                                         std::uint32_t& read) = 0;
  virtual std::uint32_t RecordSetStream(MSIHANDLE record, std::uint32_t field, const std::wstring& path) = 0;
};

// A new implementation over the platform's Windows Installer; instances are
// interchangeable.
std::shared_ptr<WinApi> CreateWinApi();

}  // namespace MsiApi
