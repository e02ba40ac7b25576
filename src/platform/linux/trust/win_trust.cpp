/*
 * Checks the caller's request, turns its Windows path into a host path and returns the verdict on
 * that file, setting the last error on each way out. A VERIFY request also leaves the signer in
 * the caller's data, where it stays until a CLOSE request frees it.
 */
#include "platform/trust/win_trust.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/files/drive_map.h"
#include "platform/system/last_error.h"
#include "platform/shell/shell.h"  // HresultFromWin32
#include "platform/linux/trust/file_trust.h"

namespace Platform {

namespace {

// What a VERIFY leaves for its CLOSE.
struct TrustState {
  Detail::X509Ptr signer;
};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

std::uint32_t Answer(std::uint32_t result, std::uint32_t lastError) {
  SetLastError(lastError);
  return result;
}

std::uint32_t Verify(const GUID* action, WINTRUST_DATA* data) {
  if (action == nullptr || !SameGuid(*action, WINTRUST_ACTION_GENERIC_VERIFY_V2))
    return Answer(TRUST_E_PROVIDER_UNKNOWN, TRUST_E_PROVIDER_UNKNOWN);
  if (data == nullptr || data->cbStruct < sizeof(WINTRUST_DATA))
    return Answer(Hr::E_INVALIDARG, Win32::ERROR_INVALID_PARAMETER);
  // Handled before the file fields are checked, since closing does not need them. The handle is
  // cleared, so a repeated CLOSE deletes null, which does nothing.
  if (data->dwStateAction == WTD_STATEACTION_CLOSE) {
    delete static_cast<TrustState*>(data->hWVTStateData);
    data->hWVTStateData = nullptr;
    return Answer(0, 0);
  }
  if (data->dwUnionChoice != WTD_CHOICE_FILE || data->pFile == nullptr || data->pFile->pcwszFilePath == nullptr)
    return Answer(Hr::E_INVALIDARG, Win32::ERROR_INVALID_PARAMETER);
  std::string host;
  if (!WindowsPathToHost(data->pFile->pcwszFilePath, host))
    return Answer(TRUST_E_NOSIGNATURE, GetLastError());
  Detail::FileTrust trust = Detail::VerifyFileTrust(host);
  if (data->dwStateAction == WTD_STATEACTION_VERIFY) {
    // If this allocation fails the handle is null, but the verdict is still returned.
    data->hWVTStateData = new (std::nothrow) TrustState{std::move(trust.signer)};
  }
  return Answer(trust.result, trust.lastError);
}

}  // namespace

std::uint32_t WinVerifyTrust(HWND, const GUID* action, WINTRUST_DATA* data) noexcept {
  try {
    return Verify(action, data);
  } catch (...) {
    // No exception may leave a noexcept function; whatever was thrown is reported as lack of
    // memory.
    return Answer(HresultFromWin32(Win32::ERROR_OUTOFMEMORY), Win32::ERROR_NOT_ENOUGH_MEMORY);
  }
}

}  // namespace Platform
