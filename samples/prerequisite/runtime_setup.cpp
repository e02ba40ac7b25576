// The prerequisite installer of the sample installation files. Accepts
// "/quiet", "/norestart", "/log FILE" (a path of the machine; writes what it
// did there) and "/exit CODE" (ends with that code, so a run can be made to
// fail). Anything else is an error: exit code 87, as Windows setups answer a
// bad parameter. A successful run registers the runtime's build on the
// emulated machine where the real Visual C++ runtime setup does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/drive_map.h"
#include "platform/registry/registry.h"

namespace {

constexpr wchar_t kRuntimeKey[] = L"SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64";
constexpr std::uint32_t kRuntimeBuild = 34438;
constexpr int kFatalError = 1603;

std::wstring Widen(const char* text) {
  std::wstring wide;
  for (const char* p = text; *p != '\0'; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return wide;
}

bool SetDword(Platform::HKEY key, const wchar_t* name, std::uint32_t value) {
  return Platform::RegSetValueEx(key, name, 0, Platform::Win32::REG_DWORD, reinterpret_cast<const std::uint8_t*>(&value),
                                 sizeof value) == 0;
}

bool RegisterRuntime() {
  Platform::HKEY key = nullptr;
  if (Platform::RegCreateKeyEx(Platform::HKEY_LOCAL_MACHINE, kRuntimeKey, 0, nullptr, 0,
                               Platform::Win32::KEY_WRITE | Platform::Win32::KEY_WOW64_64KEY, nullptr, &key, nullptr) != 0)
    return false;
  const bool written = SetDword(key, L"Installed", 1) && SetDword(key, L"Bld", kRuntimeBuild);
  Platform::RegCloseKey(key);
  return written;
}

// A Windows path of the machine ("C:\Logs\x.log"), or a host path as typed.
bool HostPath(const char* path, std::string& host) {
  if (path[0] == '/') {
    host = path;
    return true;
  }
  return Platform::WindowsPathToHost(Widen(path), host);
}

}  // namespace

int main(int argc, char** argv) {
  const char* log = nullptr;
  int code = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "/quiet") == 0 || std::strcmp(argv[i], "/norestart") == 0) continue;
    if (std::strcmp(argv[i], "/log") == 0 && i + 1 < argc) {
      log = argv[++i];
    } else if (std::strcmp(argv[i], "/exit") == 0 && i + 1 < argc) {
      code = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "unknown parameter: %s\n", argv[i]);
      return 87;
    }
  }
  if (code == 0 && !RegisterRuntime()) code = kFatalError;
  if (log != nullptr) {
    std::string host;
    if (!HostPath(log, host)) return 1;
    FILE* out = std::fopen(host.c_str(), "w");
    if (out == nullptr) return 1;
    std::fprintf(out, "Orva Runtime Components %s: %s\n", ORVA_VERSION, code == 0 ? "installed" : "failed");
    std::fclose(out);
  }
  return code;
}
