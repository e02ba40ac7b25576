/*
 * Declares the installer seam's implementation over the real platform functions. Callers get it
 * from CreateWinApi as a WinApi, so they need not include this header.
 */
#pragma once

#include "msi/win_api.h"

namespace MsiApi {

class WinApiImpl : public WinApi {
 public:
  // Connects the installer log as a side effect of construction.
  WinApiImpl();

  std::uint32_t GetSummaryInformation(MSIHANDLE database, const wchar_t* path, MSIHANDLE& summary) override;
  std::uint32_t SummaryInfoGetProperty(MSIHANDLE summary, std::uint32_t property, std::uint32_t& dataType, int& integer,
                                       Platform::MsiFileTime& fileTime, wchar_t* buffer,
                                       std::uint32_t& length) override;
  std::uint32_t DatabaseOpenView(MSIHANDLE database, const std::wstring& query, MSIHANDLE& view) override;
  std::uint32_t ViewExecute(MSIHANDLE view, MSIHANDLE parameters) override;
  std::uint32_t ViewFetch(MSIHANDLE view, MSIHANDLE& record) override;
  std::uint32_t ViewClose(MSIHANDLE view) override;
  std::uint32_t DatabaseCommit(MSIHANDLE database) override;
  // The vector keeps its size, so after a short read only its first read bytes belong to this
  // call.
  std::uint32_t RecordReadStream(MSIHANDLE record, std::uint32_t field, std::vector<char>& buffer,
                                 std::uint32_t& read) override;
  std::uint32_t RecordSetStream(MSIHANDLE record, std::uint32_t field, const std::wstring& path) override;
};

}  // namespace MsiApi
