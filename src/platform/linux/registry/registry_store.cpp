/*
 * Keeps registry keys and values as rows of two SQL tables and turns them into the structures the
 * registry calls use. Keys are found by their whole folded path or by id, and values by key id and
 * folded name, so spelling variants that fold alike meet the same row. Descriptors are stored as
 * text and decoded through a per-thread cache. Nothing here checks access or opens a transaction:
 * callers do both, and group calls that must succeed together. Creating or deleting a key updates
 * the parent's write time, and changing a value updates its key's.
 */
#include "platform/linux/registry/registry_store.h"

#include <unordered_map>

#include "platform/threading/clock.h"
#include "platform/registry/registry_data.h"

namespace Platform::RegistryStore {
namespace {

// The unique path_fold lets a key be found without walking its levels, and the index on parent and
// name_fold serves listing and the test for subkeys. A null parent marks a top-level key, and a
// null dacl means no list, which is not the same as an empty one. No foreign key ties values to
// keys, so DeleteKey must remove both.
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS reg_keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER,
  name BLOB NOT NULL,
  name_fold BLOB NOT NULL,
  path_fold BLOB NOT NULL UNIQUE,
  class BLOB NOT NULL,
  owner TEXT NOT NULL,
  dacl TEXT,
  last_write INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS reg_keys_children ON reg_keys(parent, name_fold);
CREATE TABLE IF NOT EXISTS reg_values(
  id INTEGER PRIMARY KEY,
  key_id INTEGER NOT NULL,
  name BLOB NOT NULL,
  name_fold BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key_id, name_fold));
)sql";

// FILETIME of 1970-01-01.
constexpr std::int64_t kUnixEpochFiletime = 116444736000000000;

// The two look-ups of every read are found by number (statics of functions,
// so a read made while statics are being made finds them made).
const MachineSql& FindValueSql() {
  static const MachineSql sql("SELECT name, type, data FROM reg_values WHERE key_id=? AND name_fold=?");
  return sql;
}

// Counts in steps of 100 ns. One second after the epoch, 1000000000 ns become 10000000 steps,
// giving 116444736010000000.
std::int64_t Now() { return kUnixEpochFiletime + GetSystemTimeNs() / 100; }

// Owner text that cannot be parsed leaves the owner unset. A null dacl pointer stands for SQL NULL
// and leaves the list absent.
SecurityDescriptor ParseSecurity(const std::string& owner, const std::string* dacl) {
  SecurityDescriptor sd;
  Sid ownerSid;
  if (NarrowTextToSid(owner, ownerSid)) sd.owner = std::move(ownerSid);
  if (dacl != nullptr) {
    std::vector<Ace> aces;
    // A damaged list grants nothing rather than everything.
    if (!TextToDacl(*dacl, aces)) aces.clear();
    sd.dacl = std::move(aces);
  }
  return sd;
}

// is_transparent, together with std::equal_to<>, lets the cache be searched by string_view without
// building a std::string for the look-up.
struct SecurityTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};

struct DecodedSecurity {
  std::unordered_map<std::string, SharedSecurity, SecurityTextHash, std::equal_to<>> cache;
  // A member rather than a local, so its buffer is reused from one look-up to the next.
  std::string cacheKey;
  // The last one found: reads of one key, or of keys of one subtree, share it.
  std::string lastKey;
  SharedSecurity last;
};
// One per thread, so the cache needs no lock.
thread_local DecodedSecurity tDecodedSecurity;

// Keys share a few descriptors: each stored form is decoded once per thread
// and the decoded one shared; the one returned stays until the next call.
// The cache is keyed by the stored text, not the key, so a change made by
// any connection or process is seen at once.
// Decodes a stored form not seen last, through the cache, and keeps it as
// the last. Out of line: reads nearly always meet the last one again.
[[gnu::cold, gnu::noinline]] const SharedSecurity& DecodeSecurity(DecodedSecurity& decoded, std::string_view owner,
                                                                  bool hasDacl, std::string_view dacl) {
  constexpr std::size_t kCacheLimit = 256;
  std::string& cacheKey = decoded.cacheKey;
  // The separator keeps an absent list apart from an empty one: owner S-1-5-18 gives "S-1-5-18!"
  // without a list and "S-1-5-18|" with an empty list.
  cacheKey.assign(owner).append(hasDacl ? "|" : "!").append(dacl);
  auto found = decoded.cache.find(std::string_view(cacheKey));
  if (found == decoded.cache.end()) {
    // Emptying the whole cache bounds its size without tracking use. Descriptors still held
    // elsewhere, including last, survive through their shared pointers.
    if (decoded.cache.size() >= kCacheLimit) decoded.cache.clear();
    const std::string daclText(dacl);
    auto parsed =
        std::make_shared<const SecurityDescriptor>(ParseSecurity(std::string(owner), hasDacl ? &daclText : nullptr));
    found = decoded.cache.emplace(cacheKey, std::move(parsed)).first;
  }
  decoded.lastKey = cacheKey;
  // Holds its own reference, so the result stays valid even when the cache is emptied later.
  decoded.last = found->second;
  return decoded.last;
}

// Keys share a few descriptors: each stored form is decoded once per thread
// and the decoded one shared; the one returned stays until the next call.
// The cache is keyed by the stored text, not the key, so a change made by
// any connection or process is seen at once.
const SharedSecurity& ReadSecurity(const MachineStatement& row, int ownerColumn, int daclColumn) {
  DecodedSecurity& decoded = tDecodedSecurity;
  const std::string_view owner = row.TextView(ownerColumn);
  const bool hasDacl = !row.IsNull(daclColumn);
  const std::string_view dacl = hasDacl ? row.TextView(daclColumn) : std::string_view();
  const std::string_view lastKey = decoded.lastKey;
  // Compares the parts in place instead of joining them into a key. The size test comes first and
  // keeps the index below in range: an owner of 8 characters and a list of 20 need a lastKey of
  // 29.
  if (decoded.last != nullptr && lastKey.size() == owner.size() + 1 + dacl.size() &&
      lastKey.substr(0, owner.size()) == owner && lastKey[owner.size()] == (hasDacl ? '|' : '!') &&
      lastKey.substr(owner.size() + 1) == dacl)
    return decoded.last;
  return DecodeSecurity(decoded, owner, hasDacl, dacl);
}

// The owner column is NOT NULL, so a missing owner is stored as empty text, whereas a missing list
// becomes SQL NULL.
void BindSecurity(MachineStatement& statement, int ownerIndex, int daclIndex,
                  const SecurityDescriptor& sd) {
  statement.Bind(ownerIndex, sd.owner ? SidToNarrowText(*sd.owner) : std::string());
  if (sd.dacl)
    statement.Bind(daclIndex, DaclToText(*sd.dacl));
  else
    statement.BindNull(daclIndex);
}

// Expects the columns in the order id, parent, owner, dacl, class, last_write. The queries in
// FindKeyByFoldedPath and FindKeyById must both keep to it.
KeyRow ReadKey(const MachineStatement& row) {
  KeyRow key;
  key.id = row.Int(0);
  if (!row.IsNull(1)) key.parent = row.Int(1);
  // Copies the shared pointer, so a KeyRow keeps its descriptor after later reads replace the
  // thread's last one.
  key.security = ReadSecurity(row, 2, 3);
  key.className = RegDataToUnits(row.BlobView(4));
  key.lastWrite = row.Int(5);
  return key;
}

// foldedPath is bound without a copy: it outlives the statement's use.
std::optional<KeyRow> FindKeyByFoldedPath(MachineDb& db, std::string_view foldedPath) {
  auto row = db.Statement(
      "SELECT id, parent, owner, dacl, class, last_write FROM reg_keys WHERE path_fold=?");
  row.BindBlobView(1, foldedPath);
  if (!row.Step()) return std::nullopt;
  return ReadKey(row);
}

void Touch(MachineDb& db, std::int64_t id) {
  db.Statement("UPDATE reg_keys SET last_write=? WHERE id=?").Bind(1, Now()).Bind(2, id).Run();
}

}  // namespace

const GenericMapping& KeyMapping() {
  static const GenericMapping mapping{0x20019, 0x20006, 0x20019, 0xF003F};
  return mapping;
}

std::string FoldedPath(const std::vector<std::wstring>& components) {
  return std::string(FoldedBytes(components).View());
}

std::string FoldedPath(const PathView& components) { return std::string(FoldedBytes(components).View()); }

void RequireSchema(MachineDb& db) {
  static const MachineSchema kRegistrySchema(kSchema);
  db.RequireSchema(kRegistrySchema);
}

std::optional<KeyRow> FindKey(MachineDb& db, const std::string& foldedPath) {
  return FindKeyByFoldedPath(db, foldedPath);
}

std::optional<KeyRow> FindKey(MachineDb& db, const PathView& path) {
  // Must stay alive until the query has been stepped and read, because the statement holds only a
  // view of these bytes.
  const FoldedBytes folded(path);
  return FindKeyByFoldedPath(db, folded.View());
}

// A lighter FindKey for access checks, leaving out parent, class and write time.
std::optional<KeyAccess> FindKeyAccess(MachineDb& db, const PathView& path) {
  const FoldedBytes folded(path);
  static const MachineSql kFindKeyAccessSql("SELECT id, owner, dacl FROM reg_keys WHERE path_fold=?");
  auto row = db.Statement(kFindKeyAccessSql);
  row.BindBlobView(1, folded.View());
  if (!row.Step()) return std::nullopt;
  // The result points at the thread's last descriptor instead of sharing ownership, so it is good
  // only until the next descriptor is read on this thread.
  return KeyAccess{row.Int(0), &ReadSecurity(row, 1, 2)};
}

std::optional<KeyRow> FindKeyById(MachineDb& db, std::int64_t id) {
  auto row =
      db.Statement("SELECT id, parent, owner, dacl, class, last_write FROM reg_keys WHERE id=?");
  row.Bind(1, id);
  if (!row.Step()) return std::nullopt;
  return ReadKey(row);
}

bool KeyExists(MachineDb& db, std::int64_t id) {
  auto row = db.Statement("SELECT 1 FROM reg_keys WHERE id=?");
  row.Bind(1, id);
  return row.Step();
}

// The caller must pass a foldedPath that matches parent and name, since nothing here compares
// them. A second row with the same path is refused by the UNIQUE constraint.
std::int64_t CreateKey(MachineDb& db, std::optional<std::int64_t> parent, std::wstring_view name,
                       const std::string& foldedPath, const SecurityDescriptor& security,
                       std::wstring_view className) {
  auto insert = db.Statement(
      "INSERT INTO reg_keys(parent, name, name_fold, path_fold, class, owner, dacl, last_write) "
      "VALUES(?,?,?,?,?,?,?,?)");
  if (parent)
    insert.Bind(1, *parent);
  else
    insert.BindNull(1);
  const std::string raw = UnitsToRegData(name);
  // The name is stored twice: as given, for returning it to callers, and folded, for ordering the
  // listing.
  const std::string folded(FoldedBytes(name).View());
  const std::string rawClass = UnitsToRegData(className);
  insert.BindBlob(2, raw.data(), raw.size())
      .BindBlob(3, folded.data(), folded.size())
      .BindBlob(4, foldedPath.data(), foldedPath.size())
      .BindBlob(5, rawClass.data(), rawClass.size());
  BindSecurity(insert, 6, 7, security);
  insert.Bind(8, Now()).Run();
  // Taken directly after the insert, before any other statement runs.
  const std::int64_t id = db.LastInsertId();
  if (parent) Touch(db, *parent);
  return id;
}

bool HasSubkeys(MachineDb& db, std::int64_t id) {
  auto row = db.Statement("SELECT 1 FROM reg_keys WHERE parent=? LIMIT 1");
  row.Bind(1, id);
  return row.Step();
}

void DeleteKey(MachineDb& db, std::int64_t id) {
  // Read before the delete, because the parent's id is needed afterwards and goes with the row.
  const auto key = FindKeyById(db, id);
  // Removes this key's values but does not look for subkeys. RegDeleteKeyEx refuses a key that has
  // any before it gets here.
  db.Statement("DELETE FROM reg_values WHERE key_id=?").Bind(1, id).Run();
  db.Statement("DELETE FROM reg_keys WHERE id=?").Bind(1, id).Run();
  if (key && key->parent) Touch(db, *key->parent);
}

// Replaces owner and list together, so a caller changing one must pass the current value of the
// other. The write time is left alone.
void SetSecurity(MachineDb& db, std::int64_t id, const SecurityDescriptor& security) {
  auto update = db.Statement("UPDATE reg_keys SET owner=?, dacl=? WHERE id=?");
  BindSecurity(update, 1, 2, security);
  update.Bind(3, id).Run();
}

// Runs the query at once and stays on the row it found. The folded name is a member because the
// statement holds a view of it, and Name reads its column from the same statement later.
ValueReader::ValueReader(MachineDb& db, std::int64_t key, std::wstring_view name)
    : foldedName_(name), row_(db.Statement(FindValueSql())) {
  row_.Bind(1, key).BindBlobView(2, foldedName_.View());
  found_ = row_.Step();
}

std::wstring ValueReader::Name() const { return RegDataToUnits(row_.BlobView(0)); }

ValueReader ReadValue(MachineDb& db, std::int64_t key, std::wstring_view name) { return ValueReader(db, key, name); }

// Copies name and data out of the row, so the result can outlive the statement that the
// ValueReader holds.
std::optional<ValueRow> FindValue(MachineDb& db, std::int64_t key, std::wstring_view name) {
  const ValueReader value = ReadValue(db, key, name);
  if (!value) return std::nullopt;
  return ValueRow{value.Name(), value.Type(), std::string(value.Data())};
}

void SetValue(MachineDb& db, std::int64_t key, std::wstring_view name, std::uint32_t type,
              std::string_view data) {
  const std::string folded(FoldedBytes(name).View());
  // An existing value is changed in place so it keeps its place in the listing.
  auto update =
      db.Statement("UPDATE reg_values SET type=?, data=? WHERE key_id=? AND name_fold=?");
  // The name column is not updated. A value keeps the spelling it was created with, even when it
  // is set again under another that folds the same.
  update.Bind(1, std::int64_t{type})
      .BindBlob(2, data.data(), data.size())
      .Bind(3, key)
      .BindBlob(4, folded.data(), folded.size())
      .Run();
  // No changed row means the value does not exist yet. The count has to be read before Touch,
  // which runs an update of its own.
  if (db.Changes() == 0) {
    const std::string raw = UnitsToRegData(name);
    db.Statement("INSERT INTO reg_values(key_id, name, name_fold, type, data) VALUES(?,?,?,?,?)")
        .Bind(1, key)
        .BindBlob(2, raw.data(), raw.size())
        .BindBlob(3, folded.data(), folded.size())
        .Bind(4, std::int64_t{type})
        .BindBlob(5, data.data(), data.size())
        .Run();
  }
  Touch(db, key);
}

bool DeleteValue(MachineDb& db, std::int64_t key, std::wstring_view name) {
  const std::string folded(FoldedBytes(name).View());
  db.Statement("DELETE FROM reg_values WHERE key_id=? AND name_fold=?")
      .Bind(1, key)
      .BindBlob(2, folded.data(), folded.size())
      .Run();
  // Deleting a missing value returns false and leaves the key's write time as it was.
  if (db.Changes() == 0) return false;
  Touch(db, key);
  return true;
}

// The index is a position in folded-name order at the time of the call. With subkeys A, B and C,
// deleting A moves B to position 0. Past the end the result is nullopt and the output arguments
// are not written.
std::optional<std::wstring> SubkeyAt(MachineDb& db, std::int64_t key, std::uint32_t index,
                                     std::wstring* className, std::int64_t* lastWrite) {
  auto row = db.Statement(
      "SELECT name, class, last_write FROM reg_keys WHERE parent=? ORDER BY name_fold "
      "LIMIT 1 OFFSET ?");
  row.Bind(1, key).Bind(2, std::int64_t{index});
  if (!row.Step()) return std::nullopt;
  if (className != nullptr) *className = RegDataToUnits(row.Blob(1));
  if (lastWrite != nullptr) *lastWrite = row.Int(2);
  return RegDataToUnits(row.Blob(0));
}

// Values are listed by row id, not by name as subkeys are, so overwriting a value does not move
// it.
std::optional<ValueRow> ValueAt(MachineDb& db, std::int64_t key, std::uint32_t index) {
  auto row = db.Statement(
      "SELECT name, type, data FROM reg_values WHERE key_id=? ORDER BY id LIMIT 1 OFFSET ?");
  row.Bind(1, key).Bind(2, std::int64_t{index});
  if (!row.Step()) return std::nullopt;
  return ValueRow{RegDataToUnits(row.Blob(0)), static_cast<std::uint32_t>(row.Int(1)), row.Blob(2)};
}

KeyInfo QueryInfo(MachineDb& db, std::int64_t key) {
  KeyInfo info;
  {
    // Names and classes are stored with two bytes per unit, so a name of 8 bytes counts as 4. The
    // class length is the longest among the subkeys, not that of this key. With no rows, coalesce
    // turns the null maximum into 0.
    auto row = db.Statement(
        "SELECT count(*), coalesce(max(length(name)),0)/2, coalesce(max(length(class)),0)/2 "
        "FROM reg_keys WHERE parent=?");
    row.Bind(1, key);
    if (row.Step()) {
      info.subkeys = static_cast<std::uint32_t>(row.Int(0));
      info.maxSubkeyLength = static_cast<std::uint32_t>(row.Int(1));
      info.maxClassLength = static_cast<std::uint32_t>(row.Int(2));
    }
  }
  // Value names are counted in units too, but the data length stays in bytes.
  auto row = db.Statement(
      "SELECT count(*), coalesce(max(length(name)),0)/2, coalesce(max(length(data)),0) "
      "FROM reg_values WHERE key_id=?");
  row.Bind(1, key);
  if (row.Step()) {
    info.values = static_cast<std::uint32_t>(row.Int(0));
    info.maxValueNameLength = static_cast<std::uint32_t>(row.Int(1));
    info.maxValueLength = static_cast<std::uint32_t>(row.Int(2));
  }
  return info;
}

// Walks down from the top, creates the levels that are missing and returns the id of the last, or
// 0 for an empty path. Existing levels keep their owner, and only the last can have its list
// replaced, so repeating the call adds no rows.
std::int64_t EnsureKey(MachineDb& db, const std::vector<std::wstring>& components, const Sid& owner,
                       const std::optional<std::vector<Ace>>& dacl) {
  std::vector<std::wstring> prefix;
  std::optional<KeyRow> parent;
  for (std::size_t i = 0; i < components.size(); ++i) {
    prefix.push_back(components[i]);
    const std::string folded = FoldedPath(prefix);
    auto existing = FindKey(db, folded);
    if (!existing) {
      SecurityDescriptor sd;
      sd.owner = owner;
      const bool last = i + 1 == components.size();
      if (last && dacl)
        sd.dacl = *dacl;
      else
        sd.dacl = InheritDacl(parent && parent->security->dacl ? *parent->security->dacl
                                                               : std::vector<Ace>{},
                              {}, owner, KeyMapping());
      const std::int64_t id = CreateKey(db, parent ? std::optional(parent->id) : std::nullopt,
                                        components[i], folded, sd, L"");
      // Read back as a full row, since the next level needs both its id and its list.
      existing = FindKeyById(db, id);
    } else if (i + 1 == components.size() && dacl) {
      SecurityDescriptor changed = *existing->security;
      changed.dacl = *dacl;
      SetSecurity(db, existing->id, changed);
      existing->security = std::make_shared<const SecurityDescriptor>(std::move(changed));
    }
    parent = std::move(existing);
  }
  return parent ? parent->id : 0;
}

}  // namespace Platform::RegistryStore
