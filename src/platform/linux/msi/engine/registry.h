#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"

// A small owner of registry keys for the installer engine's records
// (HKEY_LOCAL_MACHINE, 64-bit view).
namespace Platform::MsiEngine {

class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  RegKey(RegKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
  ~RegKey();

  // HKLM\path; false when it is missing (Open) or cannot be made (Create).
  bool Open(const std::wstring& path);
  bool Create(const std::wstring& path);
  explicit operator bool() const { return key_ != nullptr; }

  bool SetString(const std::wstring& name, const std::wstring& value);
  bool SetDword(const std::wstring& name, std::uint32_t value);
  bool SetMulti(const std::wstring& name, const std::vector<std::wstring>& values);
  // A string value, a DWORD as decimal text, a multi-string joined by ';'
  // (only GetMulti keeps its items); false when missing.
  bool Get(const std::wstring& name, std::wstring& value) const;
  std::vector<std::wstring> GetMulti(const std::wstring& name) const;
  bool DeleteValue(const std::wstring& name);

  std::vector<std::wstring> SubKeys() const;
  // Names and texts (as Get gives them) in creation order.
  std::vector<std::pair<std::wstring, std::wstring>> Values() const;

 private:
  HKEY key_ = nullptr;
};

// Removes HKLM\path with everything below it; true when gone.
bool DeleteKeyTree(const std::wstring& path);

}  // namespace Platform::MsiEngine
