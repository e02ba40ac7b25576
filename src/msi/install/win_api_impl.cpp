/*
 * Passes the calls of WinApi on to the Windows Installer functions of the platform layer and hands
 * their result codes back untouched, so the caller has to deal with them. What it adds is a change
 * of parameter forms: strings become C strings where the platform function wants them, references
 * become pointers, and the enumerations receive their codes and names in a local fixed buffer
 * before copying them to the caller's string. It keeps no data between calls; handles and
 * variable-length buffers stay with the caller.
 */
#include "msi/install/win_api_impl.h"

#include "msi/install/installer_log.h"

namespace MsiApi {
namespace {

// Holds a GUID in braces (38 characters) with room to spare.
constexpr std::size_t kCodeBuffer = 40;

// A fixed buffer that starts empty, so that a failed call yields "".
struct CodeBuffer {
  wchar_t text[kCodeBuffer] = {};
  // Reads up to the first NUL. A code in braces takes 39 of the 40 characters with its terminator.
  std::wstring Text() const { return std::wstring(text); }
};

}  // namespace

// Runs for each instance, so ConnectInstallerLog is called again whenever CreateWinApi makes
// another one.
WinApiImpl::WinApiImpl() { ConnectInstallerLog(); }

std::shared_ptr<WinApi> CreateWinApi() { return std::make_shared<WinApiImpl>(); }

// The caller starts at index 0 and adds one per call until the result is ERROR_NO_MORE_ITEMS.
std::uint32_t WinApiImpl::EnumProducts(std::uint32_t index, std::wstring& productCode) {
  CodeBuffer code;
  std::uint32_t result = Platform::MsiEnumProducts(index, code.text);
  // Assigned whatever the result, so that a code left in the caller's string by the previous index
  // does not survive the failing call that ends an enumeration.
  productCode = code.Text();
  return result;
}

std::uint32_t WinApiImpl::EnumRelatedProducts(const std::wstring& upgradeCode, std::uint32_t, std::uint32_t index,
                                              std::wstring& productCode) {
  CodeBuffer code;
  // The 0 is the reserved argument, which Windows requires to be 0; the caller's value is dropped.
  std::uint32_t result = Platform::MsiEnumRelatedProducts(upgradeCode.c_str(), 0, index, code.text);
  productCode = code.Text();
  return result;
}

std::uint32_t WinApiImpl::EnumFeatures(const std::wstring& product, std::uint32_t index, std::wstring& feature,
                                       std::wstring& parent) {
  // Windows Installer limits feature names to 38 characters, so the buffer sized for a GUID holds
  // them too.
  CodeBuffer name;
  CodeBuffer parentName;
  std::uint32_t result = Platform::MsiEnumFeatures(product.c_str(), index, name.text, parentName.text);
  feature = name.Text();
  parent = parentName.Text();
  return result;
}

INSTALLSTATE WinApiImpl::QueryProductState(const std::wstring& product) {
  return Platform::MsiQueryProductState(product.c_str());
}

INSTALLSTATE WinApiImpl::QueryFeatureState(const std::wstring& product, const std::wstring& feature) {
  return Platform::MsiQueryFeatureState(product.c_str(), feature.c_str());
}

// length goes in as the buffer's size and comes out as the path's length. A buffer that is too
// small shows in the returned INSTALLSTATE, not in an ERROR_ code as with GetProductInfo.
INSTALLSTATE WinApiImpl::GetComponentPath(const std::wstring& product, const std::wstring& component,
                                          wchar_t* buffer, std::uint32_t& length) {
  return Platform::MsiGetComponentPath(product.c_str(), component.c_str(), buffer, &length);
}

// When the answer is ERROR_MORE_DATA, length does not count the terminating NUL: a caller told 10
// needs a buffer of 11 characters for the next call.
std::uint32_t WinApiImpl::GetProductInfo(const std::wstring& product, const std::wstring& property, wchar_t* buffer,
                                         std::uint32_t& length) {
  return Platform::MsiGetProductInfo(product.c_str(), property.c_str(), buffer, &length);
}

MSICONDITION WinApiImpl::EvaluateCondition(MSIHANDLE install, const std::wstring& condition) {
  return Platform::MsiEvaluateCondition(install, condition.c_str());
}

// Nothing is preset here, unlike in the enumerations, so the two outputs mean something only when
// the call succeeded.
std::uint32_t WinApiImpl::GetFeatureState(MSIHANDLE install, const std::wstring& feature, INSTALLSTATE& installed,
                                          INSTALLSTATE& action) {
  return Platform::MsiGetFeatureState(install, feature.c_str(), &installed, &action);
}

std::uint32_t WinApiImpl::SetFeatureState(MSIHANDLE install, const std::wstring& feature, INSTALLSTATE state) {
  return Platform::MsiSetFeatureState(install, feature.c_str(), state);
}

std::uint32_t WinApiImpl::GetComponentState(MSIHANDLE install, const std::wstring& component,
                                            INSTALLSTATE& installed, INSTALLSTATE& action) {
  return Platform::MsiGetComponentState(install, component.c_str(), &installed, &action);
}

bool WinApiImpl::GetMode(MSIHANDLE install, int runMode) { return Platform::MsiGetMode(install, runMode); }

std::uint32_t WinApiImpl::GetProperty(MSIHANDLE install, const std::wstring& name, wchar_t* buffer,
                                      std::uint32_t& length) {
  return Platform::MsiGetProperty(install, name.c_str(), buffer, &length);
}

std::uint32_t WinApiImpl::SetProperty(MSIHANDLE install, const std::wstring& name, const std::wstring& value) {
  return Platform::MsiSetProperty(install, name.c_str(), value.c_str());
}

MSIHANDLE WinApiImpl::GetActiveDatabase(MSIHANDLE install) { return Platform::MsiGetActiveDatabase(install); }

std::uint32_t WinApiImpl::GetSummaryInformation(MSIHANDLE database, const wchar_t* path, MSIHANDLE& summary) {
  // The third argument is the number of properties that may be changed; 0 opens the summary read
  // only.
  return Platform::MsiGetSummaryInformation(database, path, 0, summary);
}

std::uint32_t WinApiImpl::SummaryInfoGetProperty(MSIHANDLE summary, std::uint32_t property, std::uint32_t& dataType,
                                                 int& integer, Platform::MsiFileTime& fileTime, wchar_t* buffer,
                                                 std::uint32_t& length) {
  // dataType tells which of integer, fileTime and buffer was filled, so the caller has to look at
  // it before using one of them.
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

// Changes made to a database through its views last only once this has succeeded.
std::uint32_t WinApiImpl::DatabaseCommit(MSIHANDLE database) { return Platform::MsiDatabaseCommit(database); }

std::uint32_t WinApiImpl::RecordReadStream(MSIHANDLE record, std::uint32_t field, std::vector<char>& buffer,
                                           std::uint32_t& read) {
  // An empty vector asks for 0 bytes; a null buffer would ask for the size.
  char none = 0;
  // Set before the call, which takes it as the room available and then overwrites it with the
  // bytes delivered. With a buffer of 4096 and 100 bytes left in the stream, read goes in as 4096
  // and comes back as 100, while the vector keeps its 4096 elements.
  read = static_cast<std::uint32_t>(buffer.size());
  return Platform::MsiRecordReadStream(record, field, buffer.empty() ? &none : buffer.data(), &read);
}

std::uint32_t WinApiImpl::RecordSetStream(MSIHANDLE record, std::uint32_t field, const std::wstring& path) {
  return Platform::MsiRecordSetStream(record, field, path);
}

}  // namespace MsiApi
