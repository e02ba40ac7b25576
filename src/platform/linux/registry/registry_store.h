#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/database/machine_db.h"
#include "platform/linux/registry/registry_fold.h"
#include "platform/security/token_access.h"

// The registry's tables in the machine database, without access checks (the
// Reg* functions check access; seeding writes directly). Keys are found by
// their folded full path in one indexed lookup. Names are stored as UTF-16LE
// bytes exactly as written, and folded as UTF-16BE so that byte order is the
// order in which Windows lists subkeys.
namespace Platform::RegistryStore {

// The two physical hives; HKCU and HKCR are paths inside them.
inline constexpr wchar_t kMachineHive[] = L"HKEY_LOCAL_MACHINE";
inline constexpr wchar_t kUsersHive[] = L"HKEY_USERS";

// A key's decoded descriptor, shared by every read of a key that stores the
// same owner and list; never changed in place (a change stores a new one).
using SharedSecurity = std::shared_ptr<const SecurityDescriptor>;

struct KeyRow {
  std::int64_t id = 0;
  std::optional<std::int64_t> parent;
  SharedSecurity security;
  std::wstring className;
  std::int64_t lastWrite = 0;  // FILETIME units
};

// What a read needs of a key to check access to it. The descriptor is the
// thread's last decoded one, lent without a reference count: valid until
// the thread looks up another key.
struct KeyAccess {
  std::int64_t id = 0;
  const SharedSecurity* security = nullptr;
};

struct ValueRow {
  std::wstring name;
  std::uint32_t type = 0;
  std::string data;
};

struct KeyInfo {
  std::uint32_t subkeys = 0;
  std::uint32_t maxSubkeyLength = 0;
  std::uint32_t maxClassLength = 0;
  std::uint32_t values = 0;
  std::uint32_t maxValueNameLength = 0;
  std::uint32_t maxValueLength = 0;
};

// The key registry's generic rights map to.
const GenericMapping& KeyMapping();

// A key's full path as views into names held elsewhere, hive first.
using PathView = std::vector<std::wstring_view>;

// Folded full path of a key: hive and components joined with "\", folded.
std::string FoldedPath(const std::vector<std::wstring>& components);
std::string FoldedPath(const PathView& components);

void RequireSchema(MachineDb& db);

std::optional<KeyRow> FindKey(MachineDb& db, const std::string& foldedPath);
// The same by the path's components, folding a short path without
// allocating.
std::optional<KeyRow> FindKey(MachineDb& db, const PathView& path);
// The id and descriptor of the key at the path (an open's or a read's
// look-up), folding a short path without allocating.
std::optional<KeyAccess> FindKeyAccess(MachineDb& db, const PathView& path);
std::optional<KeyRow> FindKeyById(MachineDb& db, std::int64_t id);
bool KeyExists(MachineDb& db, std::int64_t id);
std::int64_t CreateKey(MachineDb& db, std::optional<std::int64_t> parent, std::wstring_view name,
                       const std::string& foldedPath, const SecurityDescriptor& security,
                       std::wstring_view className);
bool HasSubkeys(MachineDb& db, std::int64_t id);
void DeleteKey(MachineDb& db, std::int64_t id);
void SetSecurity(MachineDb& db, std::int64_t id, const SecurityDescriptor& security);

// A value's type and data read in place, without copying the data. Valid
// while the reader lives; it holds one of the connection's statements.
class ValueReader {
 public:
  explicit operator bool() const noexcept { return found_; }
  std::uint32_t Type() const { return static_cast<std::uint32_t>(row_.Int(1)); }
  std::string_view Data() const { return row_.BlobView(2); }
  // The name as stored (not folded).
  std::wstring Name() const;

 private:
  friend ValueReader ReadValue(MachineDb& db, std::int64_t key, std::wstring_view name);
  ValueReader(MachineDb& db, std::int64_t key, std::wstring_view name);

  // Bound to the statement without a copy, so it goes after it.
  FoldedBytes foldedName_;
  MachineStatement row_;
  bool found_ = false;
};

ValueReader ReadValue(MachineDb& db, std::int64_t key, std::wstring_view name);
std::optional<ValueRow> FindValue(MachineDb& db, std::int64_t key, std::wstring_view name);
void SetValue(MachineDb& db, std::int64_t key, std::wstring_view name, std::uint32_t type,
              std::string_view data);
bool DeleteValue(MachineDb& db, std::int64_t key, std::wstring_view name);

// The index-th subkey in Windows order, the index-th value in creation order.
std::optional<std::wstring> SubkeyAt(MachineDb& db, std::int64_t key, std::uint32_t index,
                                     std::wstring* className, std::int64_t* lastWrite);
std::optional<ValueRow> ValueAt(MachineDb& db, std::int64_t key, std::uint32_t index);
KeyInfo QueryInfo(MachineDb& db, std::int64_t key);

// Seeding helper: the key at the path below a hive, made with each missing
// level inheriting from its parent (the last one gets dacl when given).
std::int64_t EnsureKey(MachineDb& db, const std::vector<std::wstring>& components, const Sid& owner,
                       const std::optional<std::vector<Ace>>& dacl = std::nullopt);

}  // namespace Platform::RegistryStore
