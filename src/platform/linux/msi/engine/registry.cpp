#include "platform/linux/msi/engine/registry.h"

#include "platform/registry/registry_data.h"

namespace Platform::MsiEngine {
namespace {

constexpr REGSAM kView = Win32::KEY_WOW64_64KEY;

std::wstring DataText(std::uint32_t type, const std::string& bytes) {
  switch (type) {
    case Win32::REG_DWORD:
      return std::to_wstring(RegDataToNumber(bytes, 4));
    case Win32::REG_MULTI_SZ: {
      std::wstring joined;
      for (const std::wstring& item : RegDataToMultiString(bytes)) joined += (joined.empty() ? L"" : L";") + item;
      return joined;
    }
    default: {
      std::wstring text = RegDataToUnits(bytes);
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      return text;
    }
  }
}

bool Query(HKEY key, const std::wstring& name, std::uint32_t& type, std::string& bytes) {
  std::uint32_t size = 0;
  if (RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size) != Win32::ERROR_SUCCESS) return false;
  bytes.assign(size, '\0');
  if (size == 0) return true;
  return RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<std::uint8_t*>(bytes.data()), &size) ==
         Win32::ERROR_SUCCESS;
}

bool Set(HKEY key, const std::wstring& name, std::uint32_t type, const std::string& bytes) {
  return key != nullptr &&
         RegSetValueEx(key, name.c_str(), 0, type, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<std::uint32_t>(bytes.size())) == Win32::ERROR_SUCCESS;
}

}  // namespace

RegKey::~RegKey() {
  if (key_ != nullptr) RegCloseKey(key_);
}

bool RegKey::Open(const std::wstring& path) {
  return RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, Win32::KEY_READ | Win32::KEY_WRITE | kView, &key_) ==
         Win32::ERROR_SUCCESS;
}

bool RegKey::Create(const std::wstring& path) {
  return RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, Win32::KEY_ALL_ACCESS | kView, nullptr, &key_,
                        nullptr) == Win32::ERROR_SUCCESS;
}

bool RegKey::SetString(const std::wstring& name, const std::wstring& value) {
  return Set(key_, name, Win32::REG_SZ, StringRegData(value));
}

bool RegKey::SetDword(const std::wstring& name, std::uint32_t value) {
  return Set(key_, name, Win32::REG_DWORD, DwordRegData(value));
}

bool RegKey::SetMulti(const std::wstring& name, const std::vector<std::wstring>& values) {
  return Set(key_, name, Win32::REG_MULTI_SZ, MultiStringRegData(values));
}

bool RegKey::Get(const std::wstring& name, std::wstring& value) const {
  std::uint32_t type = 0;
  std::string bytes;
  if (key_ == nullptr || !Query(key_, name, type, bytes)) return false;
  value = DataText(type, bytes);
  return true;
}

std::vector<std::wstring> RegKey::GetMulti(const std::wstring& name) const {
  std::uint32_t type = 0;
  std::string bytes;
  if (key_ == nullptr || !Query(key_, name, type, bytes) || type != Win32::REG_MULTI_SZ) return {};
  return RegDataToMultiString(bytes);
}

bool RegKey::DeleteValue(const std::wstring& name) {
  return key_ != nullptr && RegDeleteValue(key_, name.c_str()) == Win32::ERROR_SUCCESS;
}

std::vector<std::wstring> RegKey::SubKeys() const {
  std::vector<std::wstring> names;
  for (std::uint32_t index = 0; key_ != nullptr; ++index) {
    wchar_t name[Win32::kMaxKeyNameLength + 1];
    std::uint32_t length = Win32::kMaxKeyNameLength + 1;
    if (RegEnumKeyEx(key_, index, name, &length, nullptr, nullptr, nullptr, nullptr) != Win32::ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::pair<std::wstring, std::wstring>> RegKey::Values() const {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  for (std::uint32_t index = 0; key_ != nullptr; ++index) {
    std::wstring name(Win32::kMaxValueNameLength + 1, L'\0');
    auto length = static_cast<std::uint32_t>(name.size());
    if (RegEnumValue(key_, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != Win32::ERROR_SUCCESS) {
      break;
    }
    name.resize(length);
    std::wstring text;
    Get(name, text);
    values.emplace_back(std::move(name), std::move(text));
  }
  return values;
}

bool DeleteKeyTree(const std::wstring& path) {
  LSTATUS status = RegDeleteTree(HKEY_LOCAL_MACHINE, path.c_str());
  if (status == Win32::ERROR_FILE_NOT_FOUND) return true;
  if (status != Win32::ERROR_SUCCESS) return false;
  status = RegDeleteKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), kView, 0);
  return status == Win32::ERROR_SUCCESS || status == Win32::ERROR_FILE_NOT_FOUND;
}

}  // namespace Platform::MsiEngine
