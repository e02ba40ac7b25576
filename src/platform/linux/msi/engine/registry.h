#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"

// A small owner of registry keys for the installer engine's records
// (HKEY_LOCAL_MACHINE, 64-bit view). Its reads tell a key or value that is
// not there (false, or nothing) from one that could not be read, which
// raises RecordsUnreadable: what the engine decides on a record it did not
// read would be a guess.
namespace Platform::MsiEngine {

class RecordsUnreadable : public std::runtime_error {
 public:
  // what(): "Cannot read HKLM\<path>[, value <name>] (error <code>)."
  RecordsUnreadable(const std::wstring& path, const std::wstring& value, std::uint32_t code);
};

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
  // Empty when missing or not a multi-string.
  std::vector<std::wstring> GetMulti(const std::wstring& name) const;
  bool DeleteValue(const std::wstring& name);

  std::vector<std::wstring> SubKeys() const;
  // Names and texts (as Get gives them) in creation order.
  std::vector<std::pair<std::wstring, std::wstring>> Values() const;

 private:
  // Reads a value's type and bytes; false when it is missing.
  bool Query(const std::wstring& name, std::uint32_t& type, std::string& bytes) const;
  [[noreturn]] void Unreadable(const std::wstring& value, std::uint32_t code) const;

  HKEY key_ = nullptr;
  std::wstring path_;
};

// Removes HKLM\path with everything below it; true when gone.
bool DeleteKeyTree(const std::wstring& path);

}  // namespace Platform::MsiEngine
