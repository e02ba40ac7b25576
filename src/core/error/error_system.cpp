// The system-error kind: a node of code 0xFFF0 holding a Windows error,
// HRESULT or NTSTATUS, attached as the cause of another error.

#include "core/error/error.h"
#include "core/error/error_node.h"

#include "platform/system/format_message.h"

#include <cstring>

namespace Common {
namespace {

// The system code lives in the size field: these nodes hold no inline data.
std::uint32_t SystemCode(const ErrorNode* node) noexcept { return node->size; }

void Destroy(ErrorNode* node) { detail::FreeErrorNode(node); }

ErrorNode* Clone(const ErrorNode* node) { return detail::CopyErrorNode(node, sizeof(ErrorNode)); }

void GetText(const ErrorNode* node, std::wstring& text) {
  text.clear();
  std::uint32_t code = SystemCode(node);
  bool ntstatus = (code & kNtStatusMarker) != 0;
  if (!Platform::FormatSystemMessage(ntstatus ? code & ~kNtStatusMarker : code, ntstatus, text)) {
    text.clear();
    return;
  }
  std::erase(text, L'\r');
  if (!text.empty() && text.back() == L'\n') text.pop_back();
  // A one-line message loses its final period; a multi-line one keeps it.
  if (!text.empty() && text.back() == L'.' && text.find(L'\n') == std::wstring::npos) text.pop_back();
}

std::uint64_t GetNumberParam(const ErrorNode* node, const char* name) {
  return name != nullptr && std::strcmp(name, "code") == 0 ? SystemCode(node) : 0;
}

const wchar_t* GetTextParamW(const ErrorNode*, const char*) { return nullptr; }

const char* GetParamNames(const ErrorNode*) { return "code,$module"; }

constexpr ErrorType kSystemErrorKind{&Destroy,        &Clone,
                                     &GetText,        &GetNumberParam,
                                     &ErrorType::GetModuleParam, &GetTextParamW,
                                     &GetParamNames};

Error MakeSystemError(ErrorLocation location, std::uint32_t systemCode) noexcept {
  ErrorNode* node = detail::AllocateErrorNode(sizeof(ErrorNode));
  if (node == nullptr) return detail::OutOfMemoryError();
  node->refCount.store(1, std::memory_order_relaxed);
  node->code = kSystemErrorCode;
  node->type = &kSystemErrorKind;
  node->location = location;
  node->size = systemCode;
  return Error::Adopt(node);
}

// HRESULT_FROM_WIN32: 0 and negative values stay as they are.
std::uint32_t HResultFromWin32(std::uint32_t code) noexcept {
  return static_cast<std::int32_t>(code) <= 0 ? code : 0x80070000u | (code & 0xFFFFu);
}

}  // namespace

Error& Error::AddWindowsError(std::uint32_t windowsError) noexcept {
  return SetCause(MakeSystemError(COMMON_ERROR_LOCATION, HResultFromWin32(windowsError)));
}

Error& Error::AddWindowsErrorAt(ErrorLocation location, std::uint32_t windowsError) noexcept {
  return SetCause(MakeSystemError(location, HResultFromWin32(windowsError)));
}

Error& Error::AddHResult(std::uint32_t hresult) noexcept {
  return SetCause(MakeSystemError(COMMON_ERROR_LOCATION, hresult));
}

Error& Error::AddNTStatus(std::uint32_t ntstatus) noexcept {
  return SetCause(MakeSystemError(COMMON_ERROR_LOCATION, ntstatus | kNtStatusMarker));
}

}  // namespace Common
