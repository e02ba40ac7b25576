#pragma once

// The Windows subsystems a GUI program starts before its first window: the
// library search order, GDI+, Winsock, OLE, the common controls and the
// rich-edit library. Linux needs none of them, so each call here answers
// success; the callers keep their checks, which are real on Windows.

#include <cstdint>

namespace Platform {

inline constexpr std::uint32_t LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800;

// Whether the loader offers SetDefaultDllDirectories (kernel32's export).
bool HasSetDefaultDllDirectories() noexcept;
bool SetDefaultDllDirectories(std::uint32_t flags) noexcept;
bool SetDllDirectoryA(const char* path) noexcept;

struct GdiplusStartupInput {
  std::uint32_t GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  bool SuppressBackgroundThread = false;
  bool SuppressExternalCodecs = false;
};
// 0 (Ok) on success.
int GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, void* output) noexcept;
void GdiplusShutdown(std::uintptr_t token) noexcept;
int GdipCreateFontFamilyFromName(const wchar_t* name, void* collection, void** family) noexcept;
int GdipDeleteFontFamily(void* family) noexcept;

struct WSADATA {
  std::uint16_t wVersion = 0;
  std::uint16_t wHighVersion = 0;
};
// 0 on success; the granted version is in data.
int WSAStartup(std::uint16_t requested, WSADATA* data) noexcept;
int WSACleanup() noexcept;

// HRESULTs.
std::int32_t OleInitialize(void* reserved) noexcept;
void OleUninitialize() noexcept;

struct INITCOMMONCONTROLSEX {
  std::uint32_t dwSize = 8;
  std::uint32_t dwICC = 0;
};
bool InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) noexcept;

// The rich-edit control library ("riched20.dll"): a handle, null on failure.
void* LoadRichEditLibrary() noexcept;
void FreeRichEditLibrary(void* module) noexcept;

}  // namespace Platform
