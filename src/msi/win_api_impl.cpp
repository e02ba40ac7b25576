/*
 * Forwards each call to the platform's Windows Installer function and hands its result code back
 * unchanged. The objects hold no state of their own, so handles opened through one can be used
 * through another.
 */
#include "msi/win_api_impl.h"

#include "msi/installer_log.h"

namespace MsiApi {

// Runs for each new object, so the log is connected before the first installer call made through
// it.
WinApiImpl::WinApiImpl() { ConnectInstallerLog(); }

std::shared_ptr<WinApi> CreateWinApi() { return std::make_shared<WinApiImpl>(); }

std::uint32_t WinApiImpl::GetSummaryInformation(MSIHANDLE database, const wchar_t* path, MSIHANDLE& summary) {
  // The 0 is the number of property changes allowed, which opens the summary read-only.
  return Platform::MsiGetSummaryInformation(database, path, 0, summary);
}

std::uint32_t WinApiImpl::SummaryInfoGetProperty(MSIHANDLE summary, std::uint32_t property, std::uint32_t& dataType,
                                                 int& integer, Platform::MsiFileTime& fileTime, wchar_t* buffer,
                                                 std::uint32_t& length) {
  // length is the buffer's capacity on entry and the text's length, without its terminator, on
  // return; a retry after ERROR_MORE_DATA needs one more character.
  return Platform::MsiSummaryInfoGetProperty(summary, property, &dataType, &integer, &fileTime, buffer, &length);
}

std::uint32_t WinApiImpl::DatabaseOpenView(MSIHANDLE database, const std::wstring& query, MSIHANDLE& view) {
  return Platform::MsiDatabaseOpenView(database, query, view);
}

std::uint32_t WinApiImpl::ViewExecute(MSIHANDLE view, MSIHANDLE parameters) {
  return Platform::MsiViewExecute(view, parameters);
}

std::uint32_t WinApiImpl::ViewFetch(MSIHANDLE view, MSIHANDLE& record) { return Platform::MsiViewFetch(view, record); }

std::uint32_t WinApiImpl::ViewClose(MSIHANDLE view) { return Platform::MsiViewClose(view); }

std::uint32_t WinApiImpl::DatabaseCommit(MSIHANDLE database) { return Platform::MsiDatabaseCommit(database); }

std::uint32_t WinApiImpl::RecordReadStream(MSIHANDLE record, std::uint32_t field, std::vector<char>& buffer,
                                           std::uint32_t& read) {
  // An empty vector asks for 0 bytes; a null buffer would ask for the size.
  char none = 0;
  // Capacity on entry, count on return: a 4096-byte buffer with 100 bytes left in the stream sends
  // 4096 and gets 100.
  read = static_cast<std::uint32_t>(buffer.size());
  return Platform::MsiRecordReadStream(record, field, buffer.empty() ? &none : buffer.data(), &read);
}

std::uint32_t WinApiImpl::RecordSetStream(MSIHANDLE record, std::uint32_t field, const std::wstring& path) {
  return Platform::MsiRecordSetStream(record, field, path);
}

}  // namespace MsiApi
