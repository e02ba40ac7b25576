/*
 * Reads summary information from MSI databases and copies files out of and into the Binary table,
 * with installer calls sent through an injected WinApi. The longer methods build their error
 * first, then make the calls in a fixed order and stop at the first failure, throwing that error
 * with the failing code attached where there is one. Views and records stay in local HandleHolder
 * objects, while summary handles are returned raw to the caller. Extraction ends in a block loop
 * that feeds a descriptor wrapper closing itself on every exit, exceptions included.
 */
#include "msi/package/msi_package_impl.h"

#include <utility>
#include <vector>

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "msi/simple_db/msi_handle_holder.h"
#include "platform/files/file_io.h"

namespace MsiApi {
namespace {

using Platform::Win32::ERROR_MORE_DATA;
using Platform::Win32::ERROR_SUCCESS;

// Serves both as buffer size and as end test: the copy loop stops at the first read shorter than
// this.
constexpr std::uint32_t kStreamBlock = 4096;

// Takes the error by value, so the caller's prepared error stays without a cause and can serve the
// next failure check.
Common::Error WithCause(Common::Error error, std::uint32_t code) {
  error.AddWindowsError(code);
  return error;
}

// The output file of an extraction, closed when it goes. Until the file
// layer takes this over, it writes through the platform's descriptors.
class OutputFile {
 public:
  // Opening empties an existing file at once, so a failure later in the extraction leaves it empty
  // or partial. Binary mode keeps line-end bytes untranslated, and the sharing mode denies other
  // opens while the file is being written.
  explicit OutputFile(const std::wstring& path)
      : fd_(Platform::SOpen(Common::WideToUtf8String(path),
                            Platform::Crt::WRONLY | Platform::Crt::CREAT | Platform::Crt::TRUNC |
                                Platform::Crt::BINARY | Platform::Crt::NOINHERIT,
                            Platform::Crt::SH_DENYRW,
                            Platform::Crt::READ_PERMISSION | Platform::Crt::WRITE_PERMISSION)) {}
  // A copy would close the same descriptor a second time.
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() {
    // A failed open leaves a negative descriptor, which must not be closed.
    if (fd_ >= 0) Platform::Close(fd_);
  }
  bool IsOpen() const { return fd_ >= 0; }
  // The count written, or -1 with the last error set.
  std::int64_t Write(const char* data, std::uint32_t size) { return Platform::Write(fd_, data, size); }

 private:
  int fd_;
};

// A record whose field 1 holds the text (the value of the one "?" marker).
HandleHolder TextRecord(std::uint32_t fields, const std::wstring& text) {
  // The field count may exceed the one text set here: the insert asks for two and puts its stream
  // into field 2 afterwards.
  HandleHolder record(Platform::MsiCreateRecord(fields));
  Platform::MsiRecordSetString(record.Get(), 1, text.c_str());
  return record;
}

}  // namespace

PackageImpl::PackageImpl(std::shared_ptr<WinApi> api) : api_(std::move(api)) {}

std::shared_ptr<Package> CreatePackage(std::shared_ptr<WinApi> api) {
  return std::make_shared<PackageImpl>(std::move(api));
}

MSIHANDLE PackageImpl::GetSummaryInformation(const std::wstring& packagePath) {
  MSIHANDLE summary = 0;
  // Database handle 0 together with a path makes the installer open the package itself; the other
  // overload passes a handle and a null path instead.
  if (std::uint32_t result = api_->GetSummaryInformation(0, packagePath.c_str(), summary); result != ERROR_SUCCESS) {
    std::wstring text =
        Common::Format(Common::GetLocalizedString(Common::Msg::MsiPackageSummaryInfoFailed), packagePath);
    throw WithCause(Common::Error(COMMON_ERROR_LOCATION, kPackageSummaryInfoFailedCode, text.c_str()), result);
  }
  return summary;
}

MSIHANDLE PackageImpl::GetSummaryInformation(MSIHANDLE database) {
  MSIHANDLE summary = 0;
  if (std::uint32_t result = api_->GetSummaryInformation(database, nullptr, summary); result != ERROR_SUCCESS) {
    throw WithCause(Common::Error(COMMON_ERROR_LOCATION, kSummaryInfoFailedCode,
                                  Common::GetLocalizedString(Common::Msg::MsiSummaryInfoFailed)),
                    result);
  }
  return summary;
}

std::wstring PackageImpl::GetStringSummaryInfoProperty(MSIHANDLE summary, std::uint32_t property) {
  std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::MsiSummaryPropertyFailed), property);
  Common::Error error(COMMON_ERROR_LOCATION, kSummaryPropertyFailedCode, text.c_str());
  std::uint32_t dataType = 0;
  int integer = 0;
  Platform::MsiFileTime fileTime;
  wchar_t none[1] = {L'\0'};
  std::uint32_t length = 0;
  // The first call only learns type and length. With a capacity of 0 a text is reported as
  // ERROR_MORE_DATA, so that result counts as success here.
  std::uint32_t result = api_->SummaryInfoGetProperty(summary, property, dataType, integer, fileTime, none, length);
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) throw WithCause(error, result);
  // The call itself worked, so there is no installer code to attach.
  if (dataType != Platform::Win32::VT_LPSTR) throw error;
  // The reported length leaves out the terminator: a text of 5 characters gives 5, and the second
  // call needs room for 6.
  ++length;
  std::vector<wchar_t> buffer(length, L'\0');
  result = api_->SummaryInfoGetProperty(summary, property, dataType, integer, fileTime, buffer.data(), length);
  if (result != ERROR_SUCCESS) throw WithCause(error, result);
  // Built from the pointer, so the string ends at the first null and does not include the
  // terminator slot.
  return std::wstring(buffer.data());
}

void PackageImpl::ExtractDataFromBinaryTableToFile(MSIHANDLE database, const std::wstring& name,
                                                   const std::wstring& filePath) {
  std::wstring text =
      Common::Format(Common::GetLocalizedString(Common::Msg::MsiStreamExtractFailed), name, filePath);
  Common::Error error(COMMON_ERROR_LOCATION, kStreamExtractFailedCode, text.c_str());
  HandleHolder view;
  // The name is bound through the marker instead of being pasted into the query, so a quote in it
  // cannot break the SQL.
  std::uint32_t result = api_->DatabaseOpenView(database, L"SELECT `Data` FROM `Binary` WHERE `Name`=?", view.Out());
  if (result != ERROR_SUCCESS) throw WithCause(error, result);
  HandleHolder parameters = TextRecord(1, name);
  if ((result = api_->ViewExecute(view.Get(), parameters.Get())) != ERROR_SUCCESS) throw WithCause(error, result);
  HandleHolder record;
  // Must come before the output file is opened: a missing row fails here, while an existing file
  // at that path is still untouched.
  if ((result = api_->ViewFetch(view.Get(), record.Out())) != ERROR_SUCCESS) throw WithCause(error, result);

  OutputFile file(filePath);
  if (!file.IsOpen()) throw WithCause(error, Platform::GetLastError());
  std::vector<char> block(kStreamBlock);
  std::uint32_t read = 0;
  // A stream of 10000 bytes is read as 4096, 4096 and 1808, and the short read ends the loop. One
  // of exactly 8192 bytes needs a third read, which returns 0 and breaks out before an empty
  // write.
  do {
    if ((result = api_->RecordReadStream(record.Get(), 1, block, read)) != ERROR_SUCCESS) {
      throw WithCause(error, result);
    }
    if (read == 0) break;
    std::int64_t written = file.Write(block.data(), read);
    if (written < 0) throw WithCause(error, Platform::GetLastError());
    // A short write is not reported as a system error, so the error goes out without a cause.
    if (written != static_cast<std::int64_t>(read)) throw error;
  } while (read == kStreamBlock);
}

void PackageImpl::LoadFileToBinaryTable(MSIHANDLE database, const std::wstring& filePath, const std::wstring& name) {
  std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::MsiBinaryTableLoadFailed), filePath);
  Common::Error error(COMMON_ERROR_LOCATION, kBinaryTableLoadFailedCode, text.c_str());
  HandleHolder view;
  std::uint32_t result =
      api_->DatabaseOpenView(database, L"INSERT INTO `Binary` (`Name`, `Data`) VALUES (?, ?)", view.Out());
  if (result != ERROR_SUCCESS) throw WithCause(error, result);
  // Field numbers follow the order of the markers: 1 is the name, 2 the data. Both must be set
  // before the view is executed.
  HandleHolder record = TextRecord(2, name);
  if ((result = api_->RecordSetStream(record.Get(), 2, filePath)) != ERROR_SUCCESS) throw WithCause(error, result);
  if ((result = api_->ViewExecute(view.Get(), record.Get())) != ERROR_SUCCESS) throw WithCause(error, result);
  // Closing is checked explicitly, so a failure at this last step also reaches the caller as a
  // failed load.
  if ((result = api_->ViewClose(view.Get())) != ERROR_SUCCESS) throw WithCause(error, result);
}

}  // namespace MsiApi
