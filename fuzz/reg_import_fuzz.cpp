// Imports outside .reg files (UTF-16LE with its mark, or UTF-8) into a
// throw-away machine made once per process in a temporary folder, never the
// user's. What lands under the seeds' key must export and import again; the
// key is then deleted so inputs do not pile up state for the next ones.

#include "platform/registry/registry_text.h"
#include "support/machine_fixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Win32 = Platform::Win32;
  static TestMachine machine;
  std::wstring text;
  if (!Platform::DecodeRegFile(std::string(reinterpret_cast<const char*>(data), size), text)) return 0;
  for (const Platform::REGSAM view : {Platform::REGSAM{0}, Win32::KEY_WOW64_32KEY}) {
    std::size_t line = 0;
    // Every failure names the line it stopped at.
    if (Platform::ImportRegistryText(text, view, &line) != Win32::ERROR_SUCCESS && line == 0) std::abort();
  }
  std::wstring exported;
  if (Platform::ExportRegistryText(L"HKCU\\Software\\Fuzz", 0, exported) == Win32::ERROR_SUCCESS &&
      Platform::ImportRegistryText(exported, 0, nullptr) != Win32::ERROR_SUCCESS)
    std::abort();
  Platform::RegDeleteTree(Platform::HKEY_CURRENT_USER, L"Software\\Fuzz");
  return 0;
}
