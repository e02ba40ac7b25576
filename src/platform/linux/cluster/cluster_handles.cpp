/*
 * Checks and frees cluster handles and copies results into caller buffers. The copy helpers store
 * the needed size before they test the fit, so a caller can ask with a null buffer first and call
 * again.
 */
#include "platform/linux/cluster/cluster_handles.h"

#include <cstring>

#include "platform/system/last_error.h"

namespace Platform::ClusterHandles {

// The kind is read from the object itself, so the handle must not have been closed yet.
ClusterHandleTag* Check(ClusterHandleTag* handle, ClusterHandleTag::Kind kind) {
  if (handle == nullptr || handle->kind != kind) {
    SetLastError(Win32::ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return handle;
}

bool Close(ClusterHandleTag* handle, ClusterHandleTag::Kind kind) {
  if (Check(handle, kind) == nullptr) return false;
  delete handle;
  return true;
}

std::uint32_t FillText(const std::wstring& text, wchar_t* buffer, std::uint32_t* length) {
  if (length == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  const std::uint32_t available = *length;
  *length = static_cast<std::uint32_t>(text.size());
  // A text as long as the buffer does not fit, as the NUL needs a place: "Node1" wants a length of
  // 6, and with 5 the call fails and stores 5.
  if (buffer == nullptr || available <= text.size()) return Win32::ERROR_MORE_DATA;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = L'\0';
  return 0;
}

std::uint32_t FillBytes(const std::string& bytes, std::uint8_t* out, std::uint32_t outSize, std::uint32_t* written) {
  if (written == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  *written = static_cast<std::uint32_t>(bytes.size());
  // No NUL is added here, so a buffer of exactly the size is enough.
  if (out == nullptr || outSize < bytes.size()) return Win32::ERROR_MORE_DATA;
  std::memcpy(out, bytes.data(), bytes.size());
  return 0;
}

}  // namespace Platform::ClusterHandles
