/*
 * Presents registry keys as objects that hold a path and a shared accessor instead of an open
 * handle. Every operation passes the stored path to the accessor, which opens and closes the key
 * itself, so a key object can outlive the key it names. Opening, creating and iterating over
 * subkeys all go through MakeRegKey, which hands the parent's accessor on to the new object.
 * Failures become errors that carry the parent path and the name concerned.
 */
#include "core/registry/win_reg_key.h"

#include "core/registry/forced_key_delete.h"
#include "core/registry/registry_errors.h"
#include "core/registry/registry_key.h"

namespace Common {
namespace {

// Adds a separator only where one is needed: "A" and "B" give "A\B", as do "A\" and "B", while an
// empty parent gives plain "B". An empty name below "A" gives "A\", with the backslash kept.
std::wstring JoinPath(const std::wstring& parent, const std::wstring& name) {
  if (parent.empty() || parent.back() == L'\\') return parent + name;
  return parent + L"\\" + name;
}

}  // namespace

WinRegKey::WinRegKey(std::shared_ptr<const Windows::RegistryKey> key, std::wstring path, bool readOnly)
    : key_(std::move(key)), path_(std::move(path)), readOnly_(readOnly) {}

Error WinRegKey::MakeRegKey(std::unique_ptr<WinRegKey>& result,
                            const std::shared_ptr<const Windows::RegistryKey>& key, const std::wstring& subkeyName,
                            const std::wstring& parentPath, bool readOnly, bool create) {
  const std::wstring fullPath = JoinPath(parentPath, subkeyName);
  if (fullPath.empty()) {
    result = std::make_unique<WinRegKey>(key, std::wstring(), readOnly);
    return Error();
  }
  Platform::LSTATUS rc = 0;
  // The probe asks for the access that readOnly selects, so an existing key that refuses full
  // access also counts as failed here, and rc tells the two cases apart.
  if (key->KeyExists(fullPath, 0, readOnly, &rc)) {
    result = std::make_unique<WinRegKey>(key, fullPath, readOnly);
    return Error();
  }
  if (readOnly || !create) {
    if (rc == Platform::Win32::ERROR_FILE_NOT_FOUND)
      return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistrySubkeyNotFound, Msg::RegistrySubkeyNotFound,
                               parentPath, subkeyName);
    return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistrySubkeyOpenFailed, Msg::RegistrySubkeyOpenFailed,
                             parentPath, subkeyName)
        .AddWindowsError(rc);
  }
  // Reached after every failed probe of a writable request, not just for a missing key. The call
  // overwrites rc, so the error reports why creation failed rather than why the probe did.
  if (!key->CreateKey(fullPath, 0, nullptr, &rc))
    return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistrySubkeyCreateFailed, Msg::RegistrySubkeyCreateFailed,
                             parentPath, subkeyName)
        .AddWindowsError(rc);
  result = std::make_unique<WinRegKey>(key, fullPath, false);
  return Error();
}

Error WinRegKey::GetName(std::wstring& name) const {
  std::wstring path = path_;
  // A path joined with an empty name ends in a backslash, which would otherwise yield an empty
  // name: "Software\Foo\" becomes "Foo". The root key, with its empty path, has an empty name.
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  const auto slash = path.rfind(L'\\');
  name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  return Error();
}

std::unique_ptr<RegKey::ValueIterator> WinRegKey::GetValueIterator() const {
  return std::make_unique<WinRegKey::ValueIterator>(key_, path_);
}

std::unique_ptr<RegKey::KeyIterator> WinRegKey::GetSubkeyIterator() const {
  return std::make_unique<WinRegKey::KeyIterator>(key_, path_, readOnly_);
}

Error WinRegKey::CreateValue(const std::wstring& name, std::unique_ptr<RegValue>& value) const {
  value = std::make_unique<WinRegValue>(key_, path_, name);
  return Error();
}

Error WinRegKey::OpenValue(const std::wstring& name, std::unique_ptr<RegValue>& value) const {
  std::uint32_t size = 0;
  bool notFound = false;
  // Asks for the size only as an existence check; the value object gets just the path and name, so
  // the value may still vanish before it is read.
  if (!key_->QueryValueInfo(path_, name, size, nullptr, &notFound)) {
    return notFound ? MakeRegistryError(COMMON_ERROR_LOCATION, kRegistryValueNotFound, Msg::RegistryValueNotFound,
                                        path_, name)
                    : MakeRegistryError(COMMON_ERROR_LOCATION, kRegistryValueSizeFailed,
                                        Msg::RegistryValueSizeFailed, path_, name);
  }
  value = std::make_unique<WinRegValue>(key_, path_, name);
  return Error();
}

Error WinRegKey::DeleteValue(const std::wstring& name) {
  bool notFound = false;
  if (key_->DeleteValue(path_, name, &notFound)) return Error();
  if (notFound)
    return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistryValueNotFound, Msg::RegistryValueNotFound, path_, name);
  return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistryValueDeleteFailed, Msg::RegistryEntryDeleteFailed, path_,
                           name);
}

Error WinRegKey::MakeSubkey(const std::wstring& name, std::unique_ptr<RegKey>& key, bool create) const {
  // The typed local receives the result first, so key keeps its old object when MakeRegKey fails.
  std::unique_ptr<WinRegKey> made;
  if (Error error = MakeRegKey(made, key_, name, path_, readOnly_, create); error.IsSet()) return error;
  key = std::move(made);
  return Error();
}

Error WinRegKey::CreateSubkey(const std::wstring& name, std::unique_ptr<RegKey>& key) {
  return MakeSubkey(name, key, true);
}

Error WinRegKey::OpenSubkey(const std::wstring& name, std::unique_ptr<RegKey>& key) const {
  return MakeSubkey(name, key, false);
}

Error WinRegKey::DeleteSubkey(const std::wstring& name) {
  bool notFound = false;
  if (key_->DeleteKey(JoinPath(path_, name), &notFound)) return Error();
  if (notFound)
    return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistrySubkeyNotFound, Msg::RegistrySubkeyNotFound, path_,
                             name);
  return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistrySubkeyDeleteFailed, Msg::RegistrySubkeyDeleteFailed,
                           path_, name);
}

Error WinRegKey::DeleteSubkeyForced(const std::wstring& name, std::uint32_t viewFlags) {
  // Takes only the root handle from the accessor, so viewFlags has to carry the registry view
  // wanted.
  const std::uint32_t rc = Windows::DeleteRegistryKeyForced(key_->Root(), JoinPath(path_, name), viewFlags);
  if (rc == 0) return Error();
  return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistrySubkeyForcedDeleteFailed,
                           Msg::RegistrySubkeyDeleteFailed, path_, name)
      .AddWindowsError(rc);
}

WinRegKey::KeyIterator::KeyIterator(std::shared_ptr<const Windows::RegistryKey> key, std::wstring path,
                                    bool readOnly)
    : key_(std::move(key)), path_(std::move(path)), readOnly_(readOnly) {
  Read();
}

// An empty name marks the end, which works because subkeys always have a name.
void WinRegKey::KeyIterator::Read() {
  name_.clear();
  if (key_ != nullptr && !key_->EnumSubkey(path_, index_, name_)) name_.clear();
}

// The position is a plain index that the registry applies afresh on each read. Deleting the
// current subkey during the walk shifts the rest: with A, B and C, deleting A and then calling
// Next reads index 1, now C, and skips B.
void WinRegKey::KeyIterator::Next() {
  ++index_;
  Read();
}

std::unique_ptr<RegKey> WinRegKey::KeyIterator::Get() const {
  if (name_.empty()) return nullptr;
  std::unique_ptr<WinRegKey> key;
  // Passes create as false, so a subkey deleted since its name was read gives null instead of
  // being made again. Null therefore doesn't prove the end; IsValid does.
  if (WinRegKey::MakeRegKey(key, key_, name_, path_, readOnly_, false).IsSet()) return nullptr;
  return key;
}

WinRegKey::ValueIterator::ValueIterator(std::shared_ptr<const Windows::RegistryKey> key, std::wstring path)
    : key_(std::move(key)), path_(std::move(path)) {
  Read();
}

// Validity needs its own flag because the default value has an empty name. Once cleared, the flag
// is never set again, so the iterator can't be restarted.
void WinRegKey::ValueIterator::Read() {
  if (key_ == nullptr || !key_->EnumValue(path_, index_, name_, nullptr, nullptr)) valid_ = false;
}

void WinRegKey::ValueIterator::Next() {
  if (!valid_) return;
  ++index_;
  Read();
}

std::unique_ptr<RegValue> WinRegKey::ValueIterator::Get() const {
  if (!valid_) return nullptr;
  return std::make_unique<WinRegValue>(key_, path_, name_);
}

}  // namespace Common
