#pragma once
#include <cstdint>
#include <string>

#include "core/windows_layer/windows_layer.h"

// Registry access below one root key in one registry view. No key stays
// open: every operation builds the full path, opens the key with exactly the
// access it needs through the Windows layer, works and closes it again.
// Nothing here raises: results are bools, Win32 codes, not-found flags
// (ERROR_FILE_NOT_FOUND) and default values.
namespace Windows {

// KEY_WOW64_64KEY / KEY_WOW64_32KEY on Windows 5.1 and later, else 0. The
// system version is read on the first call and kept for the process.
DWORD Wow64Key64Flag();
DWORD Wow64Key32Flag();
// Forgets the kept version, so the next probe reads it again (tests switch machines).
void ResetViewProbesForTesting();

class RegistryKey {
 public:
  // viewKind 1 or 2: the 64-bit view; 3: the 32-bit view; other: no view flag.
  RegistryKey(HKEY root, int viewKind);
  void Reset(HKEY root, int viewKind);

  HKEY Root() const noexcept { return root_; }
  DWORD ViewBits() const noexcept { return viewBits_; }

  // The subkey path below the base path (which stays empty).
  std::wstring GetFullPath(const std::wstring& subKey) const;

  // Opens with KEY_READ (readOnly) or KEY_ALL_ACCESS and closes at once.
  bool KeyExists(const std::wstring& subKey, DWORD options, bool readOnly, LSTATUS* result) const;
  // RegCreateKeyExW with KEY_ALL_ACCESS; makes every missing level.
  bool CreateKey(const std::wstring& subKey, DWORD options, const Platform::SECURITY_ATTRIBUTES* security,
                 LSTATUS* result) const;
  // Deletes the subkeys depth first, then the key; true when the key is gone.
  // A subkey that cannot be deleted stops the deletion (what went stays gone).
  bool DeleteKey(const std::wstring& subKey, bool* notFound) const;
  bool DeleteValue(const std::wstring& subKey, const std::wstring& name, bool* notFound) const;
  bool EnumSubkey(const std::wstring& subKey, DWORD index, std::wstring& name) const;
  bool EnumValue(const std::wstring& subKey, DWORD index, std::wstring& name, DWORD* dataSize,
                 DWORD* type) const;
  bool QueryValueInfo(const std::wstring& subKey, const std::wstring& name, DWORD& dataSize, DWORD* type,
                      bool* notFound) const;
  bool QueryValue(const std::wstring& subKey, const std::wstring& name, void* buffer, DWORD bufferSize,
                  DWORD* type) const;
  // The value's size (0 when it cannot be queried); reads only when it fits the buffer.
  DWORD ReadBinary(const std::wstring& subKey, const std::wstring& name, void* buffer, DWORD bufferSize) const;
  // The data as text whatever its type (one trailing NUL dropped), else the default.
  std::wstring GetString(const std::wstring& subKey, const std::wstring& name,
                         const std::wstring& defaultText) const;
  // As GetString, then environment expansion of REG_EXPAND_SZ data.
  std::wstring GetExpandedString(const std::wstring& subKey, const std::wstring& name,
                                 const std::wstring& defaultText) const;
  DWORD GetDWord(const std::wstring& subKey, const std::wstring& name, DWORD defaultValue) const;
  // Creates the key when missing, then writes the value.
  bool SetValue(const std::wstring& subKey, const std::wstring& name, const void* data, DWORD size,
                DWORD type) const;
  bool SetDWord(const std::wstring& subKey, const std::wstring& name, DWORD value) const;
  // The characters and the terminating NUL.
  bool SetString(const std::wstring& subKey, const std::wstring& name, const std::wstring& text,
                 DWORD type) const;

 private:
  // Opens root\full path with access plus the view bits; null on failure.
  HKEY Open(const std::wstring& subKey, REGSAM access, LSTATUS* result = nullptr,
            DWORD options = 0) const;
  // Reads a value in one registry look-up, as stored (no expansion); data
  // null asks only for the size.
  LSTATUS ReadValue(const std::wstring& subKey, const std::wstring& name, DWORD* type, void* data,
                    DWORD* dataSize) const;
  std::wstring ReadText(const std::wstring& subKey, const std::wstring& name,
                        const std::wstring& defaultText, DWORD* type) const;

  std::wstring basePath_;
  HKEY root_ = nullptr;
  DWORD viewBits_ = 0;
};

}  // namespace Windows
