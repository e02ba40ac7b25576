#include "platform/system/process_subsystems.h"

namespace Platform {
namespace {

// A distinct non-null value for the handles the callers check and free.
int g_richEditModule = 0;

}  // namespace

bool HasSetDefaultDllDirectories() noexcept { return true; }
// The program's libraries are linked from the system's folders already.
bool SetDefaultDllDirectories(std::uint32_t) noexcept { return true; }
bool SetDllDirectoryA(const char*) noexcept { return true; }

int GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput*, void*) noexcept {
  if (token) *token = 1;
  return 0;
}
void GdiplusShutdown(std::uintptr_t) noexcept {}
int GdipCreateFontFamilyFromName(const wchar_t*, void*, void** family) noexcept {
  if (family) *family = nullptr;
  return 0;
}
int GdipDeleteFontFamily(void*) noexcept { return 0; }

// Sockets need no start on Linux: grant the version asked for.
int WSAStartup(std::uint16_t requested, WSADATA* data) noexcept {
  if (data) {
    data->wVersion = requested;
    data->wHighVersion = 0x0202;
  }
  return 0;
}
int WSACleanup() noexcept { return 0; }

std::int32_t OleInitialize(void*) noexcept { return 0; }
void OleUninitialize() noexcept {}

bool InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) noexcept { return controls != nullptr; }

void* LoadRichEditLibrary() noexcept { return &g_richEditModule; }
void FreeRichEditLibrary(void*) noexcept {}

}  // namespace Platform
