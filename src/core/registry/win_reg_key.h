#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/error/error.h"
#include "core/registry/reg_value.h"
#include "platform/registry/registry.h"

namespace Windows {
class RegistryKey;
}

namespace Common {

// A registry key: its values and subkeys. Objects returned through the
// out-pointers are owned by the caller; an out-pointer is replaced only on
// success.
class RegKey : public RegObject {
 public:
  class Iterator {
   public:
    virtual ~Iterator() = default;
    virtual void Next() = 0;
    virtual bool IsValid() const = 0;
    // The current element as a key or value object; empty at the end.
    virtual std::unique_ptr<RegObject> GetElement() const = 0;
  };
  class KeyIterator : public Iterator {
   public:
    virtual std::unique_ptr<RegKey> Get() const = 0;
  };
  class ValueIterator : public Iterator {
   public:
    virtual std::unique_ptr<RegValue> Get() const = 0;
  };

  // The key's own name, the last component of its path.
  virtual Error GetName(std::wstring& name) const = 0;
  virtual std::unique_ptr<ValueIterator> GetValueIterator() const = 0;
  virtual std::unique_ptr<KeyIterator> GetSubkeyIterator() const = 0;
  // The value object for name, without touching the registry.
  virtual Error CreateValue(const std::wstring& name, std::unique_ptr<RegValue>& value) const = 0;
  // The value object for an existing value.
  virtual Error OpenValue(const std::wstring& name, std::unique_ptr<RegValue>& value) const = 0;
  virtual Error DeleteValue(const std::wstring& name) = 0;
  // Opens the subkey (name may hold several components), creating missing
  // levels when the key is writable.
  virtual Error CreateSubkey(const std::wstring& name, std::unique_ptr<RegKey>& key) = 0;
  virtual Error OpenSubkey(const std::wstring& name, std::unique_ptr<RegKey>& key) const = 0;
  // Deletes the subkey with everything below it.
  virtual Error DeleteSubkey(const std::wstring& name) = 0;
  // Deletes the subkey even where its security forbids it (only for keys the
  // program names itself); viewFlags are added to every open.
  virtual Error DeleteSubkeyForced(const std::wstring& name, std::uint32_t viewFlags) = 0;
};

// A key named by its root key and view (shared by every object made from
// it), its path below the root and a read-only flag: subkeys are opened with
// read access and never created (value writes are still attempted). No
// handle stays open between calls.
class WinRegKey : public RegKey {
 public:
  WinRegKey(std::shared_ptr<const Windows::RegistryKey> key, std::wstring path, bool readOnly);
  WinRegKey(const WinRegKey&) = delete;
  WinRegKey& operator=(const WinRegKey&) = delete;

  // Opens (or with create, makes) parentPath\subkeyName. An empty full path
  // is the root key itself. Errors: 0x00BE0081 for a missing key (also when
  // it may not be created), 0x00BE0013 with the Windows error when it does
  // not open, 0x00BE0010 with the Windows error when it cannot be made; they
  // carry "path" = parentPath and "name" = subkeyName. A created key is writable.
  static Error MakeRegKey(std::unique_ptr<WinRegKey>& result, const std::shared_ptr<const Windows::RegistryKey>& key,
                          const std::wstring& subkeyName, const std::wstring& parentPath, bool readOnly,
                          bool create);

  const std::wstring& GetPath() const noexcept { return path_; }
  bool IsReadOnly() const noexcept { return readOnly_; }
  const std::shared_ptr<const Windows::RegistryKey>& GetRegistryKey() const noexcept { return key_; }

  Error GetName(std::wstring& name) const override;
  std::unique_ptr<ValueIterator> GetValueIterator() const override;
  std::unique_ptr<KeyIterator> GetSubkeyIterator() const override;
  Error CreateValue(const std::wstring& name, std::unique_ptr<RegValue>& value) const override;
  Error OpenValue(const std::wstring& name, std::unique_ptr<RegValue>& value) const override;
  Error DeleteValue(const std::wstring& name) override;
  Error CreateSubkey(const std::wstring& name, std::unique_ptr<RegKey>& key) override;
  Error OpenSubkey(const std::wstring& name, std::unique_ptr<RegKey>& key) const override;
  Error DeleteSubkey(const std::wstring& name) override;
  Error DeleteSubkeyForced(const std::wstring& name, std::uint32_t viewFlags) override;

  class KeyIterator;
  class ValueIterator;

 private:
  Error MakeSubkey(const std::wstring& name, std::unique_ptr<RegKey>& key, bool create) const;

  std::shared_ptr<const Windows::RegistryKey> key_;
  std::wstring path_;
  bool readOnly_;
};

// Subkeys in the registry's order; the walk ends at the first name that
// cannot be read.
class WinRegKey::KeyIterator : public RegKey::KeyIterator {
 public:
  KeyIterator(std::shared_ptr<const Windows::RegistryKey> key, std::wstring path, bool readOnly);
  void Next() override;
  bool IsValid() const override { return !name_.empty(); }
  std::unique_ptr<RegObject> GetElement() const override { return Get(); }
  // The current subkey opened with the iterator's read-only flag; empty at
  // the end or when it cannot be opened.
  std::unique_ptr<RegKey> Get() const override;

 private:
  void Read();
  std::shared_ptr<const Windows::RegistryKey> key_;
  std::wstring path_;
  std::uint32_t index_ = 0;
  bool readOnly_;
  std::wstring name_;
};

// Values in the registry's order, the default value (empty name) included.
class WinRegKey::ValueIterator : public RegKey::ValueIterator {
 public:
  ValueIterator(std::shared_ptr<const Windows::RegistryKey> key, std::wstring path);
  void Next() override;
  bool IsValid() const override { return valid_; }
  std::unique_ptr<RegObject> GetElement() const override { return Get(); }
  std::unique_ptr<RegValue> Get() const override;

 private:
  void Read();
  std::shared_ptr<const Windows::RegistryKey> key_;
  std::wstring path_;
  std::uint32_t index_ = 0;
  std::wstring name_;
  bool valid_ = true;
};

}  // namespace Common
