/*
 * Reads typed values and subkey names of the cluster description from the local machine hive. The
 * typed readers go through ReadRaw, which opens the key, checks the value's type and fetches its
 * bytes, and then convert the result. Nothing is cached and no key stays open between calls, so a
 * change in the registry shows at the next read.
 */
#include "platform/linux/cluster/cluster_description.h"

#include "platform/registry/registry.h"
#include "platform/registry/registry_data.h"

namespace Platform::ClusterDescription {
namespace {

// The key open for reading, closed when the holder goes.
class Key {
 public:
  explicit Key(const std::wstring& path) {
    status_ = RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, Win32::KEY_READ, &key_);
  }
  ~Key() {
    if (status_ == 0) RegCloseKey(key_);
  }
  // Two holders of one key would close it twice.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  std::uint32_t Status() const { return status_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  std::uint32_t status_ = 0;
};

// Asks twice: first for type and size, then for the bytes. A value of another type is answered as
// if it were missing, so callers with a default use it then as well.
std::uint32_t ReadRaw(const std::wstring& path, const wchar_t* name, std::uint32_t wantedType, std::string& data) {
  const Key key(path);
  if (key.Status() != 0) return key.Status();
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  if (const auto status = RegQueryValueEx(key.Get(), name, nullptr, &type, nullptr, &size); status != 0) return status;
  if (type != wantedType) return Win32::ERROR_FILE_NOT_FOUND;
  data.assign(size, '\0');
  if (const auto status = RegQueryValueEx(key.Get(), name, nullptr, &type, reinterpret_cast<std::uint8_t*>(data.data()),
                                          &size);
      status != 0) {
    return status;
  }
  // The second call reports the size it really wrote, which may be smaller if the value changed in
  // between.
  data.resize(size);
  return 0;
}

}  // namespace

std::uint32_t ReadText(const std::wstring& key, const wchar_t* name, std::wstring& value) {
  std::string data;
  if (const auto status = ReadRaw(key, name, Win32::REG_SZ, data); status != 0) return status;
  value = RegDataToUnits(data);
  // Registry text can carry its terminating NUL: "SQL" may arrive as 4 units and is cut to 3. Left
  // in, the NUL would spoil length comparisons and the paths built from the text.
  if (const auto nul = value.find(L'\0'); nul != std::wstring::npos) value.resize(nul);
  return 0;
}

std::uint32_t ReadTexts(const std::wstring& key, const wchar_t* name, std::vector<std::wstring>& values) {
  std::string data;
  if (const auto status = ReadRaw(key, name, Win32::REG_MULTI_SZ, data); status != 0) return status;
  values = RegDataToMultiString(data);
  return 0;
}

// The value is written only on success, so callers can preset a default.
std::uint32_t ReadNumber(const std::wstring& key, const wchar_t* name, std::uint32_t& value) {
  std::string data;
  if (const auto status = ReadRaw(key, name, Win32::REG_DWORD, data); status != 0) return status;
  value = static_cast<std::uint32_t>(RegDataToNumber(data, 4));
  return 0;
}

std::uint32_t ListSubkeys(const std::wstring& path, std::vector<std::wstring>& names) {
  names.clear();
  const Key key(path);
  // A missing key counts as a key without subkeys.
  if (key.Status() != 0) return key.Status() == Win32::ERROR_FILE_NOT_FOUND ? 0 : key.Status();
  for (std::uint32_t index = 0;; ++index) {
    wchar_t name[Win32::kMaxKeyNameLength + 1];
    // Set again in each round, because the call replaces the capacity with the length of the name
    // it returned.
    std::uint32_t length = Win32::kMaxKeyNameLength + 1;
    const auto status = RegEnumKeyEx(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == Win32::ERROR_NO_MORE_ITEMS) return 0;
    if (status != 0) return status;
    names.emplace_back(name, length);
  }
}

// The temporary holder closes the key again before the function returns.
std::uint32_t KeyExists(const std::wstring& path) { return Key(path).Status(); }

}  // namespace Platform::ClusterDescription
