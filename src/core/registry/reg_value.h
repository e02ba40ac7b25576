#pragma once
#include <memory>
#include <string>

#include "core/error/error.h"
#include "core/registry/reg_value_data.h"

namespace Windows {
class RegistryKey;
}

namespace Common {

// What the key iterators hand out: a key or a value.
class RegObject {
 public:
  virtual ~RegObject() = default;
};

// One named value of a key (the empty name is the key's default value).
class RegValue : public RegObject {
 public:
  // Reads the value; expand asks that REG_EXPAND_SZ text be expanded.
  virtual Error GetValue(RegValueData& value, bool expand) const = 0;
  // Writes the value (creating its key when missing); expand writes a string
  // as REG_EXPAND_SZ instead of REG_SZ.
  virtual Error SetValue(const RegValueData& value, bool expand) = 0;
  virtual Error GetName(std::wstring& name) const = 0;
};

// A value named by its key's registry key, the key path and its name. It
// holds no open handle: each call opens and closes what it needs. Errors
// carry "path" (the key path) and "name" (the value name).
class WinRegValue : public RegValue {
 public:
  WinRegValue(std::shared_ptr<const Windows::RegistryKey> key, std::wstring keyPath, std::wstring name);
  WinRegValue(const WinRegValue&) = delete;
  WinRegValue& operator=(const WinRegValue&) = delete;

  // 0x00BE0082 when the value is missing, 0x00BE0002 when its size cannot be
  // had (also for a key that does not open), 0x00BE0006 for an unreadable
  // QWORD, 0x00BE0007 when the value changed under the read.
  Error GetValue(RegValueData& value, bool expand) const override;
  // 0x00BE0001 without a key; 0x00BE0008 to 0x00BE000C by alternative.
  Error SetValue(const RegValueData& value, bool expand) override;
  Error GetName(std::wstring& name) const override;

 private:
  std::shared_ptr<const Windows::RegistryKey> key_;
  std::wstring keyPath_;
  std::wstring name_;
};

}  // namespace Common
