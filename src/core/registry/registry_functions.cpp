/*
 * Reduces common registry work to single calls on a root key and a path. Path-based calls open the
 * root first and go from there to the subkey; value calls then open or create a named value on
 * that key and let it read or write. Typed reads add a last step that checks the held alternative.
 * The first error met ends the call and goes back unchanged, except where a missing key counts as
 * a normal answer.
 */
#include "core/registry/registry_functions.h"

#include "core/registry/registry_key.h"

namespace Common {
namespace {

// The view kind of Windows::RegistryKey for a view of OpenRegKey.
int ViewKind(int view) {
  // Kind 0 adds no view bits, 3 selects the 32-bit view and 2 the 64-bit view, which also serves
  // unknown numbers.
  if (view == 1) return 0;
  if (view == 3) return 3;
  return 2;
}

Error OpenRoot(HKEY root, bool readOnly, std::unique_ptr<WinRegKey>& key) {
  return OpenRegKey(key, root, nullptr, readOnly, 0);
}

// Turns the outcome of a read into a typed result. The read error is tested first, because value
// then holds nothing to convert. A DWORD asked for as std::wstring gives the type mismatch and
// leaves out as it was.
template <class T>
Error Take(const Error& read, const RegValueData& value, T& out) {
  if (read.IsSet()) return read;
  const T* held = boost::get<T>(&value);
  if (held == nullptr)
    return MakeRegistryTextError(COMMON_ERROR_LOCATION, kRegistryValueTypeMismatch, Msg::RegistryValueTypeMismatch);
  out = *held;
  return Error();
}

}  // namespace

Error OpenRegKey(std::unique_ptr<WinRegKey>& key, HKEY root, const wchar_t* path, bool readOnly, int view) {
  const auto registryKey = std::make_shared<const Windows::RegistryKey>(root, ViewKind(view));
  // Opening into a local lets key keep its old content when the open fails.
  std::unique_ptr<WinRegKey> opened;
  if (Error error = WinRegKey::MakeRegKey(opened, registryKey, path != nullptr ? path : L"", L"", readOnly, false);
      error.IsSet())
    return error;
  key = std::move(opened);
  return Error();
}

Error OpenRegSubkey(HKEY root, const std::wstring& path, std::unique_ptr<RegKey>& key, bool readOnly) {
  std::unique_ptr<WinRegKey> rootKey;
  if (Error error = OpenRoot(root, readOnly, rootKey); error.IsSet()) return error;
  return rootKey->OpenSubkey(path, key);
}

Error CreateRegSubkey(HKEY root, const std::wstring& path, std::unique_ptr<RegKey>& key) {
  std::unique_ptr<WinRegKey> rootKey;
  // Creating a subkey needs a writable root, so readOnly is false here.
  if (Error error = OpenRoot(root, false, rootKey); error.IsSet()) return error;
  return rootKey->CreateSubkey(path, key);
}

Error OpenRegSubkeyIterator(HKEY root, const std::wstring& path, std::unique_ptr<RegKey::KeyIterator>& iterator,
                            bool readOnly) {
  std::unique_ptr<RegKey> key;
  if (Error error = OpenRegSubkey(root, path, key, readOnly); error.IsSet()) return error;
  // The iterator goes to the caller, while the key it came from is destroyed on return.
  iterator = key->GetSubkeyIterator();
  return Error();
}

Error RegKeyExists(HKEY root, const std::wstring& path, bool& exists) {
  std::unique_ptr<RegKey> key;
  Error error = OpenRegSubkey(root, path, key, true);
  // Taken before the not-found code is turned into success; afterwards a missing key would look
  // like an existing one.
  exists = !error.IsSet();
  if (error.GetCode() == kRegistrySubkeyNotFound) return Error();
  return error;
}

Error RegistryDeleteSubkey(HKEY root, const std::wstring& path) {
  std::unique_ptr<WinRegKey> rootKey;
  if (Error error = OpenRoot(root, false, rootKey); error.IsSet()) return error;
  Error error = rootKey->DeleteSubkey(path);
  if (error.GetCode() == kRegistrySubkeyNotFound) return Error();
  return error;
}

Error ReadRegKeyValue(const RegKey& key, const std::wstring& name, RegValueData& value, bool expand) {
  std::unique_ptr<RegValue> opened;
  if (Error error = key.OpenValue(name, opened); error.IsSet()) return error;
  return opened->GetValue(value, expand);
}

Error WriteRegKeyValue(const RegKey& key, const std::wstring& name, const RegValueData& value, bool expand) {
  std::unique_ptr<RegValue> created;
  if (Error error = key.CreateValue(name, created); error.IsSet()) return error;
  return created->SetValue(value, expand);
}

Error RegistryQueryValue(HKEY root, const std::wstring& path, const std::wstring& name, RegValueData& value,
                         bool expand) {
  std::unique_ptr<RegKey> key;
  // Read access is enough here, so callers who may not write the key can still query it.
  if (Error error = OpenRegSubkey(root, path, key, true); error.IsSet()) return error;
  return ReadRegKeyValue(*key, name, value, expand);
}

Error RegistryWriteValue(HKEY root, const std::wstring& path, const std::wstring& name, const RegValueData& value,
                         bool expand) {
  std::unique_ptr<RegKey> key;
  // The key is created before the value is written, so a failed write can leave a new, empty key
  // behind.
  if (Error error = CreateRegSubkey(root, path, key); error.IsSet()) return error;
  return WriteRegKeyValue(*key, name, value, expand);
}

template <class T>
Error RegistryReadValue(HKEY root, const std::wstring& path, const std::wstring& name, T& out, bool expand) {
  RegValueData value;
  const Error read = RegistryQueryValue(root, path, name, value, expand);
  return Take(read, value, out);
}

template <class T>
Error RegistryReadValue(const RegKey& key, const std::wstring& name, T& out, bool expand) {
  RegValueData value;
  const Error read = ReadRegKeyValue(key, name, value, expand);
  return Take(read, value, out);
}

// The template bodies live in this source file, so callers can link just the types listed here. A
// further T needs a line here and in the header, and must be an alternative of RegValueData.
template Error RegistryReadValue(HKEY, const std::wstring&, const std::wstring&, std::uint32_t&, bool);
template Error RegistryReadValue(HKEY, const std::wstring&, const std::wstring&, std::wstring&, bool);
template Error RegistryReadValue(HKEY, const std::wstring&, const std::wstring&, std::vector<std::wstring>&, bool);
template Error RegistryReadValue(const RegKey&, const std::wstring&, std::uint32_t&, bool);
template Error RegistryReadValue(const RegKey&, const std::wstring&, std::wstring&, bool);
template Error RegistryReadValue(const RegKey&, const std::wstring&, std::vector<std::wstring>&, bool);

}  // namespace Common
