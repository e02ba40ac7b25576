/*
 * Implements the registry calls that read, write, delete and list values, list subkeys and report
 * on a key. Arguments are checked before the database is touched; the work then runs inside
 * RegistryAccess::Guard, which supplies the database. There the handle is resolved and its granted
 * rights are checked, the store does the reading or writing, and the copy helpers fill the
 * caller's buffers. Since the store checks no access itself, the rights check has to come before
 * each store call that reads or changes data.
 */
#include <cstring>

#include "platform/linux/registry/registry_access.h"
#include "platform/linux/registry/registry_store.h"
#include "platform/registry/registry.h"

// Values, listings and key information.
namespace Platform {
namespace {

using RegistryAccess::OpenedKey;
namespace Store = RegistryStore;

// Resolves key and checks that the handle was granted access.
LSTATUS OpenFor(MachineDb& db, HKEY key, std::uint32_t access, OpenedKey& opened) {
  if (const LSTATUS rc = RegistryAccess::Resolve(db, key, opened); rc != Win32::ERROR_SUCCESS) return rc;
  // Every requested bit must have been granted; having some of them is not enough.
  return (opened.granted & access) == access ? Win32::ERROR_SUCCESS : Win32::ERROR_ACCESS_DENIED;
}

// Copies text and its NUL into a buffer of *length characters; *length
// becomes the length without the NUL. ERROR_MORE_DATA leaves both as they are.
LSTATUS CopyName(const std::wstring& text, wchar_t* buffer, std::uint32_t* length) {
  // The comparison includes equality because the NUL needs a place too: "Run" has three characters
  // and needs *length to be at least 4.
  if (*length <= text.size()) return Win32::ERROR_MORE_DATA;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  *length = static_cast<std::uint32_t>(text.size());
  return Win32::ERROR_SUCCESS;
}

// The data of a value into a caller's buffer, as RegQueryValueEx returns it.
LSTATUS CopyData(std::string_view bytes, std::uint8_t* data, std::uint32_t* dataSize) {
  // With no data buffer, only the size is reported and the call succeeds, which lets a caller ask
  // first and allocate after. A buffer that is too small gets no bytes: for ten bytes of data and
  // room for four, *dataSize becomes 10 and ERROR_MORE_DATA is returned.
  const auto size = static_cast<std::uint32_t>(bytes.size());
  if (data != nullptr) {
    if (dataSize == nullptr) return Win32::ERROR_INVALID_PARAMETER;
    if (*dataSize < size) {
      *dataSize = size;
      return Win32::ERROR_MORE_DATA;
    }
    // An empty value's bytes may have no address: there is nothing to copy.
    if (size != 0) std::memcpy(data, bytes.data(), size);
  }
  if (dataSize != nullptr) *dataSize = size;
  return Win32::ERROR_SUCCESS;
}

// Chooses the error after the store found nothing. A handle can outlive its key, so an empty
// result may mean that the key itself was deleted; the extra look-up is paid only on this path.
LSTATUS Missing(MachineDb& db, std::int64_t key, LSTATUS whenKeyExists) {
  return Store::KeyExists(db, key) ? whenKeyExists : Win32::ERROR_KEY_DELETED;
}

// The flag bits RegGetValue knows; a call with any bit outside this set is refused.
constexpr std::uint32_t kKnownGetValueFlags =
    Win32::RRF_RT_ANY | Win32::RRF_SUBKEY_WOW6464KEY | Win32::RRF_SUBKEY_WOW6432KEY | Win32::RRF_NOEXPAND;

// Whether the RRF_RT_* bits of flags accept the type; types without a bit
// of their own only RRF_RT_ANY accepts.
bool GetFlagsAcceptType(std::uint32_t flags, std::uint32_t type) {
  switch (type) {
    case Win32::REG_NONE: return flags & Win32::RRF_RT_REG_NONE;
    case Win32::REG_SZ: return flags & Win32::RRF_RT_REG_SZ;
    case Win32::REG_EXPAND_SZ: return flags & Win32::RRF_RT_REG_EXPAND_SZ;
    case Win32::REG_BINARY: return flags & Win32::RRF_RT_REG_BINARY;
    case Win32::REG_DWORD: return flags & Win32::RRF_RT_REG_DWORD;
    case Win32::REG_MULTI_SZ: return flags & Win32::RRF_RT_REG_MULTI_SZ;
    case Win32::REG_QWORD: return flags & Win32::RRF_RT_REG_QWORD;
    // All the bits of RRF_RT_ANY must be set, not just one of them. A REG_LINK value is refused
    // when flags name only strings and numbers.
    default: return (flags & Win32::RRF_RT_ANY) == Win32::RRF_RT_ANY;
  }
}

// Turns the view flags of RegGetValue into the matching access bits for opening the subkey. The
// caller has already refused both flags together, so the order of the tests does not matter; 0
// asks for no particular view.
REGSAM SubkeyViewOfGetFlags(std::uint32_t flags) {
  if (flags & Win32::RRF_SUBKEY_WOW6432KEY) return Win32::KEY_WOW64_32KEY;
  if (flags & Win32::RRF_SUBKEY_WOW6464KEY) return Win32::KEY_WOW64_64KEY;
  return 0;
}

}  // namespace

LSTATUS RegQueryValueEx(HKEY key, const wchar_t* name, std::uint32_t* reserved,
                        std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataSize) {
  if (reserved != nullptr || (data != nullptr && dataSize == nullptr))
    return Win32::ERROR_INVALID_PARAMETER;
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey opened;
    if (const LSTATUS rc = OpenFor(db, key, Win32::KEY_QUERY_VALUE, opened); rc != Win32::ERROR_SUCCESS)
      return rc;
    // A null name means the default value, stored under the empty name. The reader lends its bytes
    // instead of copying them, so it must stay alive until CopyData is done.
    const auto value = Store::ReadValue(db, opened.id, name != nullptr ? name : L"");
    if (!value) return Missing(db, opened.id, Win32::ERROR_FILE_NOT_FOUND);
    // The type is written before the copy, so the caller gets it even when the buffer is too
    // small.
    if (type != nullptr) *type = value.Type();
    return CopyData(value.Data(), data, dataSize);
  });
}

LSTATUS RegGetValue(HKEY key, const wchar_t* subKey, const wchar_t* value, std::uint32_t flags,
                    std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataSize) {
  // At least one type bit is required, since with none set no value could be accepted. The two
  // view flags exclude each other.
  if ((flags & Win32::RRF_RT_ANY) == 0 || (flags & ~kKnownGetValueFlags) != 0 ||
      ((flags & Win32::RRF_SUBKEY_WOW6432KEY) && (flags & Win32::RRF_SUBKEY_WOW6464KEY)) ||
      (data != nullptr && dataSize == nullptr))
    return Win32::ERROR_INVALID_PARAMETER;
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    // Resolving the root first makes a user's hive on its first use, so
    // nothing writes inside the read.
    OpenedKey root;
    if (const LSTATUS rc = RegistryAccess::Resolve(db, key, root, true); rc != Win32::ERROR_SUCCESS) return rc;
    // Opening the subkey and reading the value share one read transaction, so a missing value is
    // reported directly, without the second look for a deleted key that the handle-based calls
    // make.
    MachineReadTransaction snapshot(db);
    OpenedKey opened;
    const REGSAM access = Win32::KEY_QUERY_VALUE | SubkeyViewOfGetFlags(flags);
    if (const LSTATUS rc = RegistryAccess::OpenSubkey(db, root, subKey, access, opened, false);
        rc != Win32::ERROR_SUCCESS)
      return rc;
    const auto found = Store::ReadValue(db, opened.id, value != nullptr ? value : L"");
    if (!found) return Win32::ERROR_FILE_NOT_FOUND;
    const std::uint32_t foundType = found.Type();
    // Checked before anything is written, so a type mismatch leaves the caller's type, buffer and
    // size as they were.
    if (!GetFlagsAcceptType(flags, foundType)) return Win32::ERROR_UNSUPPORTED_TYPE;
    if (type != nullptr) *type = foundType;
    return CopyData(found.Data(), data, dataSize);
  });
}

LSTATUS RegSetValueEx(HKEY key, const wchar_t* name, std::uint32_t /*reserved*/, std::uint32_t type,
                      const std::uint8_t* data, std::uint32_t dataSize) {
  const std::wstring_view valueName = name != nullptr ? name : L"";
  // Null data is allowed only with size 0, which stores an empty value. The name limit is the one
  // ExportKey sizes its name buffer by.
  if ((data == nullptr && dataSize != 0) || valueName.size() > Win32::kMaxValueNameLength)
    return Win32::ERROR_INVALID_PARAMETER;
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey opened;
    if (const LSTATUS rc = OpenFor(db, key, Win32::KEY_SET_VALUE, opened); rc != Win32::ERROR_SUCCESS)
      return rc;
    MachineTransaction transaction(db);
    // The key may have been deleted since the handle was opened. Checking inside the transaction
    // that writes keeps a value from being added to a key that no longer exists.
    if (!Store::KeyExists(db, opened.id)) return Win32::ERROR_KEY_DELETED;
    // The bytes are stored without being compared with the type, so a REG_DWORD can hold a length
    // other than four; readers must go by the stored size.
    Store::SetValue(db, opened.id, valueName, type,
                    std::string_view(reinterpret_cast<const char*>(data), dataSize));
    transaction.Commit();
    return Win32::ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValue(HKEY key, const wchar_t* name) {
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey opened;
    if (const LSTATUS rc = OpenFor(db, key, Win32::KEY_SET_VALUE, opened); rc != Win32::ERROR_SUCCESS)
      return rc;
    MachineTransaction transaction(db);
    // When nothing was deleted, the function leaves without Commit, and Missing tells an absent
    // value from a deleted key.
    if (!Store::DeleteValue(db, opened.id, name != nullptr ? name : L""))
      return Missing(db, opened.id, Win32::ERROR_FILE_NOT_FOUND);
    transaction.Commit();
    return Win32::ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyEx(HKEY key, std::uint32_t index, wchar_t* name, std::uint32_t* nameLength,
                     std::uint32_t* reserved, wchar_t* className, std::uint32_t* classLength,
                     std::uint64_t* lastWriteTime) {
  if (name == nullptr || nameLength == nullptr || reserved != nullptr ||
      (className != nullptr && classLength == nullptr))
    return Win32::ERROR_INVALID_PARAMETER;
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey opened;
    if (const LSTATUS rc = OpenFor(db, key, Win32::KEY_ENUMERATE_SUB_KEYS, opened);
        rc != Win32::ERROR_SUCCESS)
      return rc;
    std::wstring keyClass;
    std::int64_t lastWrite = 0;
    // The index is a position in the current order and no state is kept between calls. Adding or
    // removing subkeys during a listing shifts the positions, so a caller that changes the key
    // should collect the names first.
    const auto subkey = Store::SubkeyAt(db, opened.id, index, &keyClass, &lastWrite);
    if (!subkey) return Missing(db, opened.id, Win32::ERROR_NO_MORE_ITEMS);
    if (const LSTATUS rc = CopyName(*subkey, name, nameLength); rc != Win32::ERROR_SUCCESS) return rc;
    if (className != nullptr) {
      // The name has been copied by now, so a class buffer that is too small returns
      // ERROR_MORE_DATA with name and nameLength already filled.
      if (const LSTATUS rc = CopyName(keyClass, className, classLength); rc != Win32::ERROR_SUCCESS)
        return rc;
    }
    if (lastWriteTime != nullptr) *lastWriteTime = static_cast<std::uint64_t>(lastWrite);
    return Win32::ERROR_SUCCESS;
  });
}

LSTATUS RegEnumValue(HKEY key, std::uint32_t index, wchar_t* name, std::uint32_t* nameLength,
                     std::uint32_t* reserved, std::uint32_t* type, std::uint8_t* data,
                     std::uint32_t* dataSize) {
  if (name == nullptr || nameLength == nullptr || reserved != nullptr ||
      (data != nullptr && dataSize == nullptr))
    return Win32::ERROR_INVALID_PARAMETER;
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey opened;
    if (const LSTATUS rc = OpenFor(db, key, Win32::KEY_QUERY_VALUE, opened); rc != Win32::ERROR_SUCCESS)
      return rc;
    const auto value = Store::ValueAt(db, opened.id, index);
    if (!value) return Missing(db, opened.id, Win32::ERROR_NO_MORE_ITEMS);
    // The name is copied before the data. A data buffer that is too small therefore still leaves
    // the name, its length and the type filled in, and *dataSize holds the size needed.
    if (const LSTATUS rc = CopyName(value->name, name, nameLength); rc != Win32::ERROR_SUCCESS)
      return rc;
    if (type != nullptr) *type = value->type;
    return CopyData(value->data, data, dataSize);
  });
}

LSTATUS RegQueryInfoKey(HKEY key, wchar_t* className, std::uint32_t* classLength,
                        std::uint32_t* reserved, std::uint32_t* subKeys,
                        std::uint32_t* maxSubKeyLength, std::uint32_t* maxClassLength,
                        std::uint32_t* values, std::uint32_t* maxValueNameLength,
                        std::uint32_t* maxValueLength, std::uint32_t* securityDescriptorSize,
                        std::uint64_t* lastWriteTime) {
  if (reserved != nullptr || (className != nullptr && classLength == nullptr))
    return Win32::ERROR_INVALID_PARAMETER;
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey opened;
    if (const LSTATUS rc = OpenFor(db, key, Win32::KEY_QUERY_VALUE, opened); rc != Win32::ERROR_SUCCESS)
      return rc;
    // The class, descriptor and write time come from the key's own row, while the counts and
    // maximum lengths come from QueryInfo.
    const auto row = Store::FindKeyById(db, opened.id);
    if (!row) return Win32::ERROR_KEY_DELETED;
    // This is the only output that can fail for lack of room, so it goes first: on ERROR_MORE_DATA
    // none of the counts have been written. With a length pointer but no buffer, just the length
    // of the class is returned.
    if (className != nullptr) {
      if (const LSTATUS rc = CopyName(row->className, className, classLength); rc != Win32::ERROR_SUCCESS)
        return rc;
    } else if (classLength != nullptr) {
      *classLength = static_cast<std::uint32_t>(row->className.size());
    }
    const Store::KeyInfo info = Store::QueryInfo(db, opened.id);
    if (subKeys != nullptr) *subKeys = info.subkeys;
    if (maxSubKeyLength != nullptr) *maxSubKeyLength = info.maxSubkeyLength;
    if (maxClassLength != nullptr) *maxClassLength = info.maxClassLength;
    if (values != nullptr) *values = info.values;
    if (maxValueNameLength != nullptr) *maxValueNameLength = info.maxValueNameLength;
    if (maxValueLength != nullptr) *maxValueLength = info.maxValueLength;
    if (securityDescriptorSize != nullptr)
      *securityDescriptorSize = SecurityDescriptorBinarySize(*row->security);
    if (lastWriteTime != nullptr) *lastWriteTime = static_cast<std::uint64_t>(row->lastWrite);
    return Win32::ERROR_SUCCESS;
  });
}

}  // namespace Platform
