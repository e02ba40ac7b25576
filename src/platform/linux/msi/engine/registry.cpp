/*
 * Reads and writes values under HKEY_LOCAL_MACHINE for the product records, with RegKey owning one
 * open handle. Reads tell two cases apart: what is not there gives false or an empty list, while
 * other errors throw RecordsUnreadable with the path kept by Open. Writes and deletions report
 * failure by returning false. Open or Create is to be called once per object, because a second
 * call would overwrite the handle without closing the first.
 */
#include "platform/linux/msi/engine/registry.h"

#include "platform/machine/machine_text.h"
#include "platform/registry/registry_data.h"

namespace Platform::MsiEngine {
namespace {

// Names the 64-bit view when keys are opened, created and finally deleted, so that these calls
// reach the same keys.
constexpr REGSAM kView = Win32::KEY_WOW64_64KEY;

std::wstring DataText(std::uint32_t type, const std::string& bytes) {
  switch (type) {
    case Win32::REG_DWORD:
      return std::to_wstring(RegDataToNumber(bytes, 4));
    case Win32::REG_MULTI_SZ: {
      std::wstring joined;
      // Items are joined with semicolons: a and b give "a;b".
      for (const std::wstring& item : RegDataToMultiString(bytes)) joined += (joined.empty() ? L"" : L";") + item;
      return joined;
    }
    default: {
      // Stored strings can carry a terminator, which has to go before the text is compared or
      // joined to other text.
      std::wstring text = RegDataToUnits(bytes);
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      return text;
    }
  }
}

bool Set(HKEY key, const std::wstring& name, std::uint32_t type, const std::string& bytes) {
  // A key that was never opened fails here instead of reaching the API.
  return key != nullptr &&
         RegSetValueEx(key, name.c_str(), 0, type, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<std::uint32_t>(bytes.size())) == Win32::ERROR_SUCCESS;
}

std::string Narrow(const std::wstring& text) { return Utf16UnitsToUtf8(text); }

}  // namespace

RecordsUnreadable::RecordsUnreadable(const std::wstring& path, const std::wstring& value, std::uint32_t code)
    : std::runtime_error("Cannot read HKLM\\" + Narrow(path) + (value.empty() ? "" : ", value " + Narrow(value)) +
                         " (error " + std::to_string(code) + ").") {}

RegKey::~RegKey() {
  if (key_ != nullptr) RegCloseKey(key_);
}

bool RegKey::Open(const std::wstring& path) {
  path_ = path;
  // Write access is asked for because DeleteValue works through keys opened here; without that
  // right the call throws and does not answer false.
  const LSTATUS status =
      RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, Win32::KEY_READ | Win32::KEY_WRITE | kView, &key_);
  if (status == Win32::ERROR_FILE_NOT_FOUND) return false;
  if (status != Win32::ERROR_SUCCESS) Unreadable({}, status);
  return true;
}

bool RegKey::Create(const std::wstring& path) {
  path_ = path;
  return RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, Win32::KEY_ALL_ACCESS | kView, nullptr, &key_,
                        nullptr) == Win32::ERROR_SUCCESS;
}

void RegKey::Unreadable(const std::wstring& value, std::uint32_t code) const {
  throw RecordsUnreadable(path_, value, code);
}

bool RegKey::Query(const std::wstring& name, std::uint32_t& type, std::string& bytes) const {
  std::uint32_t size = 0;
  // The first call asks only for the size, the second fetches the bytes. A value that grows in
  // between makes the second call fail and throw; one that shrinks is cut to its new size below.
  LSTATUS status = RegQueryValueEx(key_, name.c_str(), nullptr, &type, nullptr, &size);
  if (status == Win32::ERROR_FILE_NOT_FOUND) return false;
  if (status != Win32::ERROR_SUCCESS) Unreadable(name, status);
  bytes.assign(size, '\0');
  if (size == 0) return true;
  status = RegQueryValueEx(key_, name.c_str(), nullptr, &type, reinterpret_cast<std::uint8_t*>(bytes.data()), &size);
  if (status != Win32::ERROR_SUCCESS) Unreadable(name, status);
  bytes.resize(size);
  return true;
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
  if (key_ == nullptr || !Query(name, type, bytes)) return false;
  value = DataText(type, bytes);
  return true;
}

std::vector<std::wstring> RegKey::GetMulti(const std::wstring& name) const {
  std::uint32_t type = 0;
  std::string bytes;
  // A value of another type gives an empty list, the same as a missing one.
  if (key_ == nullptr || !Query(name, type, bytes) || type != Win32::REG_MULTI_SZ) return {};
  return RegDataToMultiString(bytes);
}

bool RegKey::DeleteValue(const std::wstring& name) {
  return key_ != nullptr && RegDeleteValue(key_, name.c_str()) == Win32::ERROR_SUCCESS;
}

std::vector<std::wstring> RegKey::SubKeys() const {
  std::vector<std::wstring> names;
  for (std::uint32_t index = 0; key_ != nullptr; ++index) {
    wchar_t name[Win32::kMaxKeyNameLength + 1];
    // Set anew in each round: the API takes the buffer size with the terminator and hands back the
    // length without it.
    std::uint32_t length = Win32::kMaxKeyNameLength + 1;
    const LSTATUS status = RegEnumKeyEx(key_, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == Win32::ERROR_NO_MORE_ITEMS) break;
    if (status != Win32::ERROR_SUCCESS) Unreadable({}, status);
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::pair<std::wstring, std::wstring>> RegKey::Values() const {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  for (std::uint32_t index = 0; key_ != nullptr; ++index) {
    std::wstring name(Win32::kMaxValueNameLength + 1, L'\0');
    auto length = static_cast<std::uint32_t>(name.size());
    const LSTATUS status = RegEnumValue(key_, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == Win32::ERROR_NO_MORE_ITEMS) break;
    if (status != Win32::ERROR_SUCCESS) Unreadable({}, status);
    name.resize(length);
    // Get fetches the data by name, so numbers and lists arrive as text too.
    std::wstring text;
    // Listed a moment ago: gone now only if another writer took it.
    if (!Get(name, text)) Unreadable(name, Win32::ERROR_FILE_NOT_FOUND);
    values.emplace_back(std::move(name), std::move(text));
  }
  return values;
}

bool DeleteKeyTree(const std::wstring& path) {
  LSTATUS status = RegDeleteTree(HKEY_LOCAL_MACHINE, path.c_str());
  // A key that is not there counts as deleted, so callers need not check first, as in the first
  // write of a product.
  if (status == Win32::ERROR_FILE_NOT_FOUND) return true;
  if (status != Win32::ERROR_SUCCESS) return false;
  // The key itself is removed in a second step; not found is a success here too, since the first
  // step may have taken it already.
  status = RegDeleteKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), kView, 0);
  return status == Win32::ERROR_SUCCESS || status == Win32::ERROR_FILE_NOT_FOUND;
}

}  // namespace Platform::MsiEngine
