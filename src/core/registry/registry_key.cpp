/*
 * Wraps the Win32 registry calls behind a root key, a base path and view bits, so callers pass a
 * subkey path and get back a bool, a status, a size or a default. Apart from Open, which hands its
 * handle to the caller, the methods that open a key close it before they return. Value reads go
 * through ReadValue, which needs no open handle. Numbers and text are built byte by byte, low byte
 * first, in both directions.
 */
#include "core/registry/registry_key.h"

#include <atomic>
#include <vector>

#include "platform/machine/version_info.h"

namespace Windows {
namespace {

using namespace Platform::Win32;

constexpr DWORD kEnumBufferLength = 2048;
// In characters with the closing NUL: a key name has at most 255, so 256 holds it.
constexpr DWORD kSubkeyNameLength = 256;

// GetVersion as read on the first probe; 0 means not read yet.
std::atomic<DWORD> gVersion{0};

// View flags are used from version 5.1 on. GetVersion keeps the major number in the low byte and
// the minor in the next: 0x0105 is 5.1 and passes, 0x0005 is 5.0 and does not. Threads racing on
// the first call store the same value, so no lock is needed.
bool ViewsExist() {
  DWORD version = gVersion.load();
  if (version == 0) {
    version = Platform::GetVersion() | 0x80000000u;  // the top bit marks "read"
    gVersion.store(version);
  }
  const DWORD major = version & 0xFF, minor = (version >> 8) & 0xFF;
  return major > 5 || (major == 5 && minor >= 1);
}

// Kinds 1 and 2 both select the 64-bit view; numbers outside 1 to 3 add no bits and leave the view
// to Windows.
DWORD ViewBitsOf(int viewKind) {
  if (viewKind == 1 || viewKind == 2) return Wow64Key64Flag();
  if (viewKind == 3) return Wow64Key32Flag();
  return 0;
}

}  // namespace

DWORD Wow64Key64Flag() { return ViewsExist() ? KEY_WOW64_64KEY : 0; }
DWORD Wow64Key32Flag() { return ViewsExist() ? KEY_WOW64_32KEY : 0; }
void ResetViewProbesForTesting() { gVersion.store(0); }

RegistryKey::RegistryKey(HKEY root, int viewKind) { Reset(root, viewKind); }

void RegistryKey::Reset(HKEY root, int viewKind) {
  root_ = root;
  viewBits_ = ViewBitsOf(viewKind);
}

// An empty side gives the other alone, so no stray backslash appears at either end.
std::wstring RegistryKey::GetFullPath(const std::wstring& subKey) const {
  if (basePath_.empty()) return subKey;
  if (subKey.empty()) return basePath_;
  return basePath_ + L"\\" + subKey;
}

// The caller must close the returned handle. Null means failure, and result then tells a missing
// key from a denied one. The view bits are added here, so callers pass plain access rights.
HKEY RegistryKey::Open(const std::wstring& subKey, REGSAM access, LSTATUS* result, DWORD options) const {
  HKEY key = nullptr;
  const LSTATUS rc =
      GetLayerNT()->RegOpenKeyExW(root_, GetFullPath(subKey).c_str(), options, access | viewBits_, &key);
  if (result != nullptr) *result = rc;
  return rc == ERROR_SUCCESS ? key : nullptr;
}

// Tells whether the key opens with the asked rights, not merely whether it is there: a key that
// denies KEY_ALL_ACCESS gives false when readOnly is false.
bool RegistryKey::KeyExists(const std::wstring& subKey, DWORD options, bool readOnly, LSTATUS* result) const {
  const HKEY key = Open(subKey, readOnly ? KEY_READ : KEY_ALL_ACCESS, result, options);
  if (key == nullptr) return false;
  Platform::RegCloseKey(key);
  return true;
}

// Succeeds for an existing key too, since RegCreateKeyExW then opens it.
bool RegistryKey::CreateKey(const std::wstring& subKey, DWORD options,
                            const Platform::SECURITY_ATTRIBUTES* security, LSTATUS* result) const {
  HKEY key = nullptr;
  const LSTATUS rc = GetLayerNT()->RegCreateKeyExW(root_, GetFullPath(subKey).c_str(), 0, nullptr, options,
                                                   KEY_ALL_ACCESS | viewBits_, security, &key, nullptr);
  if (result != nullptr) *result = rc;
  if (rc != ERROR_SUCCESS) return false;
  Platform::RegCloseKey(key);
  return true;
}

// Works depth first, because RegDeleteKeyExW refuses a key that still has subkeys. A subkey that
// fails stops the work, so the tree can be left partly deleted. notFound speaks of the named key
// alone; the recursive calls pass null.
bool RegistryKey::DeleteKey(const std::wstring& subKey, bool* notFound) const {
  if (notFound != nullptr) *notFound = false;
  // A key that does not open still reaches the delete below, whose status then tells missing from
  // failed.
  if (const HKEY key = Open(subKey, KEY_READ | Platform::Win32::DELETE)) {
    DWORD subkeys = 0;
    Platform::RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr);
    // Counts down, because deleting index 0 of three moves the others to 0 and 1, and an upward
    // loop would skip one.
    for (DWORD index = subkeys; index-- > 0;) {
      wchar_t name[kSubkeyNameLength] = {};
      DWORD length = kSubkeyNameLength;
      if (GetLayerNT()->RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        continue;
      if (!DeleteKey(subKey + L"\\" + std::wstring(name, length), nullptr)) {
        Platform::RegCloseKey(key);
        return false;
      }
    }
    Platform::RegCloseKey(key);
  }
  const LSTATUS rc = GetLayerNT()->RegDeleteKeyExW(root_, GetFullPath(subKey).c_str(), viewBits_, 0);
  if (notFound != nullptr) *notFound = rc == ERROR_FILE_NOT_FOUND;
  return rc == ERROR_SUCCESS;
}

// A key that does not open gives false with notFound still false; just a missing value sets it.
bool RegistryKey::DeleteValue(const std::wstring& subKey, const std::wstring& name, bool* notFound) const {
  if (notFound != nullptr) *notFound = false;
  const HKEY key = Open(subKey, KEY_WRITE);
  if (key == nullptr) return false;
  const LSTATUS rc = GetLayerNT()->RegDeleteValueW(key, name.c_str());
  Platform::RegCloseKey(key);
  if (notFound != nullptr) *notFound = rc == ERROR_FILE_NOT_FOUND;
  return rc == ERROR_SUCCESS;
}

// False can mean the end of the list or a failure; name is then unchanged.
bool RegistryKey::EnumSubkey(const std::wstring& subKey, DWORD index, std::wstring& name) const {
  const HKEY key = Open(subKey, KEY_ENUMERATE_SUB_KEYS);
  if (key == nullptr) return false;
  std::vector<wchar_t> buffer(kEnumBufferLength, L'\0');
  // Goes in as the room with the NUL and comes back as the name's length without it.
  DWORD length = kEnumBufferLength;
  const LSTATUS rc = GetLayerNT()->RegEnumKeyExW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr,
                                                 nullptr);
  Platform::RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return false;
  name.assign(buffer.data(), length);
  return true;
}

bool RegistryKey::EnumValue(const std::wstring& subKey, DWORD index, std::wstring& name, DWORD* dataSize,
                            DWORD* type) const {
  const HKEY key = Open(subKey, KEY_QUERY_VALUE);
  if (key == nullptr) return false;
  std::vector<wchar_t> buffer(kEnumBufferLength, L'\0');
  DWORD length = kEnumBufferLength;
  const LSTATUS rc =
      GetLayerNT()->RegEnumValueW(key, index, buffer.data(), &length, nullptr, type, nullptr, dataSize);
  Platform::RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return false;
  name.assign(buffer.data(), length);
  return true;
}

LSTATUS RegistryKey::ReadValue(const std::wstring& subKey, const std::wstring& name, DWORD* type, void* data,
                               DWORD* dataSize) const {
  // Without RRF_NOEXPAND, RegGetValueW would expand REG_EXPAND_SZ text itself, and GetString could
  // not return it as stored.
  DWORD flags = RRF_RT_ANY | RRF_NOEXPAND;
  // RegGetValueW takes the view as flags of its own, so the access bits are translated; otherwise
  // a read could use another view than a write.
  if (viewBits_ & KEY_WOW64_64KEY) flags |= RRF_SUBKEY_WOW6464KEY;
  if (viewBits_ & KEY_WOW64_32KEY) flags |= RRF_SUBKEY_WOW6432KEY;
  return GetLayerNT()->RegGetValueW(root_, GetFullPath(subKey).c_str(), name.c_str(), flags, type,
                                    static_cast<std::uint8_t*>(data), dataSize);
}

bool RegistryKey::QueryValueInfo(const std::wstring& subKey, const std::wstring& name, DWORD& dataSize,
                                 DWORD* type, bool* notFound) const {
  if (notFound != nullptr) *notFound = false;
  const LSTATUS rc = ReadValue(subKey, name, type, nullptr, &dataSize);
  // A missing key and a missing value give the same status; only the value counts as not found.
  if (rc == ERROR_FILE_NOT_FOUND && notFound != nullptr) *notFound = KeyExists(subKey, 0, true, nullptr);
  return rc == ERROR_SUCCESS;
}

// Fails when the value is larger than the buffer. A smaller one succeeds and leaves the rest of
// the buffer alone, so number reads zero it first: a single byte 05 read into four zeroed bytes
// gives 5.
bool RegistryKey::QueryValue(const std::wstring& subKey, const std::wstring& name, void* buffer,
                             DWORD bufferSize, DWORD* type) const {
  DWORD size = bufferSize;
  return ReadValue(subKey, name, type, buffer, &size) == ERROR_SUCCESS;
}

// Returns the value's size even when it exceeds the buffer, which then stays unfilled, so the
// caller must compare the two. 0 stands for an empty value as well as a failed query.
DWORD RegistryKey::ReadBinary(const std::wstring& subKey, const std::wstring& name, void* buffer,
                              DWORD bufferSize) const {
  DWORD size = 0;
  if (!QueryValueInfo(subKey, name, size, nullptr, nullptr)) return 0;
  if (size <= bufferSize) QueryValue(subKey, name, buffer, bufferSize, nullptr);
  return size;
}

std::wstring RegistryKey::ReadText(const std::wstring& subKey, const std::wstring& name,
                                   const std::wstring& defaultText, DWORD* type) const {
  // Most texts fit the first buffer, so a read is one look-up; a longer one
  // is read again at its size (a few times, should a writer keep growing it).
  constexpr DWORD kFirstTextBytes = 512;
  // Includes the first read, so at most three more follow before the default text is returned.
  constexpr int kReadAttempts = 4;
  std::vector<std::uint8_t> bytes(kFirstTextBytes, 0);
  DWORD size = kFirstTextBytes;
  LSTATUS rc = ReadValue(subKey, name, type, bytes.data(), &size);
  for (int attempt = 1; rc == ERROR_MORE_DATA && attempt < kReadAttempts; ++attempt) {
    bytes.assign(size, 0);
    rc = ReadValue(subKey, name, type, bytes.data(), &size);
  }
  // An odd size is not UTF-16 text.
  if (rc != ERROR_SUCCESS || size < 2 || size % 2 != 0) return defaultText;
  // Cuts off the unused zeros, which would otherwise become NULs in the text.
  bytes.resize(size);
  std::wstring text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
  // Drops one NUL at most, so REG_MULTI_SZ text keeps those between its strings.
  if (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

std::wstring RegistryKey::GetString(const std::wstring& subKey, const std::wstring& name,
                                    const std::wstring& defaultText) const {
  return ReadText(subKey, name, defaultText, nullptr);
}

std::wstring RegistryKey::GetExpandedString(const std::wstring& subKey, const std::wstring& name,
                                            const std::wstring& defaultText) const {
  DWORD type = REG_NONE;
  std::wstring text = ReadText(subKey, name, defaultText, &type);
  // The stored type decides, so a percent sign in REG_SZ text is left alone.
  if (type != REG_EXPAND_SZ) return text;
  // Without a buffer the call returns the length with the NUL: a result of 6 characters gives 7,
  // and the NUL is dropped below. A length of 0 means failure and gives the unexpanded text.
  const DWORD length = GetLayerNT()->ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (length == 0) return text;
  std::vector<wchar_t> expanded(length, L'\0');
  GetLayerNT()->ExpandEnvironmentStringsW(text.c_str(), expanded.data(), length);
  if (expanded.back() == L'\0') expanded.pop_back();
  return std::wstring(expanded.begin(), expanded.end());
}

DWORD RegistryKey::GetDWord(const std::wstring& subKey, const std::wstring& name, DWORD defaultValue) const {
  DWORD size = 0, type = REG_NONE;
  if (!QueryValueInfo(subKey, name, size, &type, nullptr) || type != REG_DWORD) return defaultValue;
  std::uint8_t bytes[4] = {};
  if (!QueryValue(subKey, name, bytes, 4, nullptr)) return defaultValue;
  // The top byte is widened to DWORD first, since 0x80 or more shifted by 24 would reach the sign
  // bit of int. Hex bytes 78 56 34 12 give 0x12345678.
  return static_cast<DWORD>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (DWORD{bytes[3]} << 24));
}

// Creates the key with its missing parents, or opens it when it exists. Asking for KEY_SET_VALUE
// alone lets this work where full access is denied.
bool RegistryKey::SetValue(const std::wstring& subKey, const std::wstring& name, const void* data, DWORD size,
                           DWORD type) const {
  HKEY key = nullptr;
  if (GetLayerNT()->RegCreateKeyExW(root_, GetFullPath(subKey).c_str(), 0, nullptr, 0, KEY_SET_VALUE | viewBits_,
                                    nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LSTATUS rc =
      GetLayerNT()->RegSetValueExW(key, name.c_str(), 0, type, static_cast<const std::uint8_t*>(data), size);
  Platform::RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

bool RegistryKey::SetDWord(const std::wstring& subKey, const std::wstring& name, DWORD value) const {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  return SetValue(subKey, name, bytes, 4, REG_DWORD);
}

bool RegistryKey::SetString(const std::wstring& subKey, const std::wstring& name, const std::wstring& text,
                            DWORD type) const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (const wchar_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
  }
  // The terminator is part of the stored size: "ab" is written as 6 bytes and an empty text as 2.
  bytes.push_back(0);
  bytes.push_back(0);
  return SetValue(subKey, name, bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

}  // namespace Windows
