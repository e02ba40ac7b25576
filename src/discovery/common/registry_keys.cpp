/*
 * Maps numeric root types to predefined registry keys, and lists subkeys or tests for a key under
 * a given root. The registry functions hand back failures as error objects, and the code here
 * throws those that are set. EnumerateSubkeys passes its iterator to an enumerator that owns it
 * and reads a name only when GetValue is called, so a failure to read a name surfaces during the
 * walk, not on opening.
 */
#include "discovery/common/registry_keys.h"

#include "core/registry/registry_functions.h"
#include "core/registry/win_reg_key.h"

namespace DedIzeriz {
namespace {

Platform::HKEY ConvertToRegistryRootType(std::int32_t rootType) {
  switch (rootType) {
    case 0:
      return Platform::HKEY_LOCAL_MACHINE;
    case 1:
      return Platform::HKEY_CLASSES_ROOT;
    case 2:
      return Platform::HKEY_CURRENT_USER;
    case 3:
      return Platform::HKEY_USERS;
    // The type arrives as a plain integer, so values outside 0 to 3 can get here; the message
    // carries the value.
    default: {
      const std::wstring text = L"The registry's branch type '" + std::to_wstring(rootType) + L"' is unknown.";
      throw Common::Error(COMMON_ERROR_LOCATION, kUnknownRegistryRoot, text.c_str());
    }
  }
}

class LocalRegistryRootHolder : public RegistryRootHolder {
 public:
  explicit LocalRegistryRootHolder(Platform::HKEY root) : root_(root) {}
  Platform::HKEY GetRoot() const override { return root_; }

 private:
  // One of the predefined keys, which need no closing, so the holder does no cleanup.
  Platform::HKEY root_;
};

class LocalRegistryRootHolderFactory : public RegistryRootHolderFactory {
 public:
  std::shared_ptr<RegistryRootHolder> Create(std::int32_t rootType) const override {
    return std::make_shared<LocalRegistryRootHolder>(ConvertToRegistryRootType(rootType));
  }
};

class RegistrySubkeysEnumeratorImpl : public DataEnumerator<std::wstring> {
 public:
  explicit RegistrySubkeysEnumeratorImpl(std::unique_ptr<Common::RegKey::KeyIterator> iterator)
      : iterator_(std::move(iterator)) {}
  // A null iterator counts as the end of the walk, so GetValue and MoveNext raise for it instead
  // of dereferencing it.
  bool IsValid() override { return iterator_ && iterator_->IsValid(); }
  std::wstring GetValue() override {
    if (!IsValid()) Detail::ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    const std::unique_ptr<Common::RegKey> key = iterator_->Get();
    if (!key) Detail::ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    std::wstring name;
    if (Common::Error e = key->GetName(name); e.IsSet()) throw e;
    return name;
  }
  void MoveNext() override {
    if (!IsValid()) Detail::ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    // Does not depend on GetValue having been called, so a caller can step over a subkey without
    // reading its name.
    iterator_->Next();
  }

 private:
  std::unique_ptr<Common::RegKey::KeyIterator> iterator_;
};

}  // namespace

std::shared_ptr<RegistryRootHolderFactory> CreateLocalRegistryRootHolderFactory() {
  return std::make_shared<LocalRegistryRootHolderFactory>();
}

namespace Registry {

std::unique_ptr<DataEnumerator<std::wstring>> EnumerateSubkeys(const std::wstring& path, Platform::HKEY root) {
  std::unique_ptr<Common::RegKey::KeyIterator> iterator;
  if (Common::Error e = Common::OpenRegSubkeyIterator(root, path, iterator, true); e.IsSet()) throw e;
  return std::make_unique<RegistrySubkeysEnumeratorImpl>(std::move(iterator));
}

bool KeyExists(const std::wstring& path, Platform::HKEY root) {
  bool exists = false;
  if (Common::Error e = Common::RegKeyExists(root, path, exists); e.IsSet()) throw e;
  return exists;
}

}  // namespace Registry
}  // namespace DedIzeriz
