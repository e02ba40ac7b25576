#pragma once

// The seam to the Windows Installer's database functions: thin calls that
// return the installer's result codes unchanged (ERROR_MORE_DATA,
// ERROR_NO_MORE_ITEMS and the rest reach the caller), so that the code above
// can be tested with a substitute. The operations are named after the
// functions they call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/msi_database.h"

namespace MsiApi {

using Platform::MSIHANDLE;

class WinApi {
 public:
  WinApi() = default;
  WinApi(const WinApi&) = delete;
  WinApi& operator=(const WinApi&) = delete;
  virtual ~WinApi() = default;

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
