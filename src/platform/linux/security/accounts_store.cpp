/*
 * Reads and writes accounts, memberships and rights as rows of the machine database. SIDs are kept
 * as text and names as UTF-8, converted on the way in and out, and the SID text is the key that
 * links the three tables. Each data function calls RequireSchema first, so callers need no set-up
 * step. Memberships are returned one level at a time, and BuildToken does the following through.
 */
#include "platform/linux/security/accounts_store.h"

#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"

namespace Platform::AccountsStore {
namespace {

// Each statement is IF NOT EXISTS, so running the script again leaves existing tables alone. No
// foreign keys tie the tables together, so a membership or right can be stored before its SID has
// an accounts row.
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  sid TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  name_fold TEXT NOT NULL,
  domain TEXT NOT NULL,
  use INTEGER NOT NULL,
  disabled INTEGER NOT NULL DEFAULT 0,
  password_hash TEXT);
CREATE INDEX IF NOT EXISTS accounts_by_name ON accounts(name_fold);
CREATE TABLE IF NOT EXISTS account_members(
  group_sid TEXT NOT NULL,
  member_sid TEXT NOT NULL,
  PRIMARY KEY(group_sid, member_sid));
CREATE TABLE IF NOT EXISTS account_rights(
  sid TEXT NOT NULL,
  privilege TEXT NOT NULL,
  PRIMARY KEY(sid, privilege));
)sql";

// Add and FindByName must fold alike; if the folding changed, rows stored under the old form could
// no longer be found.
std::string Fold(std::wstring_view name) { return Utf16UnitsToUtf8(FoldNameCase(name)); }

// Relies on the column order sid, name, domain, use, disabled, which the three SELECTs feeding it
// share.
Account ReadAccount(const MachineStatement& row) {
  Account account;
  NarrowTextToSid(row.Text(0), account.sid);
  account.name = Utf8ToUtf16Units(row.Text(1));
  account.domain = Utf8ToUtf16Units(row.Text(2));
  account.use = static_cast<SidNameUse>(row.Int(3));
  account.disabled = row.Int(4) != 0;
  return account;
}

}  // namespace

void RequireSchema(MachineDb& db) {
  // Built once, on the first call, and shared by later calls for any database.
  static const MachineSchema kAccountsSchema(kSchema);
  db.RequireSchema(kAccountsSchema);
}

void Add(MachineDb& db, const Account& account) {
  RequireSchema(db);
  // password_hash is left out and so starts as NULL, which PasswordHash reports as no hash.
  db.Statement(
        "INSERT INTO accounts(sid, name, name_fold, domain, use, disabled) VALUES(?,?,?,?,?,?)")
      .Bind(1, SidToNarrowText(account.sid))
      .Bind(2, Utf16UnitsToUtf8(account.name))
      .Bind(3, Fold(account.name))
      .Bind(4, Utf16UnitsToUtf8(account.domain))
      .Bind(5, static_cast<std::int64_t>(account.use))
      .Bind(6, std::int64_t{account.disabled ? 1 : 0})
      .Run();
}

void AddMember(MachineDb& db, const Sid& group, const Sid& member) {
  RequireSchema(db);
  // OR IGNORE turns adding a pair that is already there into a no-op.
  db.Statement("INSERT OR IGNORE INTO account_members(group_sid, member_sid) VALUES(?,?)")
      .Bind(1, SidToNarrowText(group))
      .Bind(2, SidToNarrowText(member))
      .Run();
}

void AddRight(MachineDb& db, const Sid& sid, std::wstring_view privilege) {
  RequireSchema(db);
  db.Statement("INSERT OR IGNORE INTO account_rights(sid, privilege) VALUES(?,?)")
      .Bind(1, SidToNarrowText(sid))
      .Bind(2, Utf16UnitsToUtf8(privilege))
      .Run();
}

std::optional<Account> FindBySid(MachineDb& db, const Sid& sid) {
  RequireSchema(db);
  auto row = db.Statement("SELECT sid, name, domain, use, disabled FROM accounts WHERE sid=?");
  row.Bind(1, SidToNarrowText(sid));
  if (!row.Step()) return std::nullopt;
  return ReadAccount(row);
}

std::vector<Account> FindByName(MachineDb& db, std::wstring_view name) {
  RequireSchema(db);
  // On a seeded domain member "Administrator" matches twice, and the domain's row comes first
  // because Seed adds it first.
  auto row = db.Statement(
      "SELECT sid, name, domain, use, disabled FROM accounts WHERE name_fold=? ORDER BY rowid");
  row.Bind(1, Fold(name));
  std::vector<Account> found;
  while (row.Step()) found.push_back(ReadAccount(row));
  return found;
}

std::vector<Account> All(MachineDb& db) {
  RequireSchema(db);
  auto row = db.Statement("SELECT sid, name, domain, use, disabled FROM accounts ORDER BY rowid");
  std::vector<Account> found;
  while (row.Step()) found.push_back(ReadAccount(row));
  return found;
}

std::vector<Sid> DirectGroups(MachineDb& db, const Sid& member) {
  RequireSchema(db);
  auto row = db.Statement("SELECT group_sid FROM account_members WHERE member_sid=? ORDER BY rowid");
  row.Bind(1, SidToNarrowText(member));
  std::vector<Sid> groups;
  while (row.Step()) {
    Sid sid;
    // A group whose text does not parse as a SID is left out of the result.
    if (NarrowTextToSid(row.Text(0), sid)) groups.push_back(std::move(sid));
  }
  return groups;
}

std::vector<std::wstring> Rights(MachineDb& db, const Sid& sid) {
  RequireSchema(db);
  auto row = db.Statement("SELECT privilege FROM account_rights WHERE sid=? ORDER BY rowid");
  row.Bind(1, SidToNarrowText(sid));
  std::vector<std::wstring> rights;
  while (row.Step()) rights.push_back(Utf8ToUtf16Units(row.Text(0)));
  return rights;
}

void SetPasswordHash(MachineDb& db, const Sid& sid, const std::string& hash) {
  RequireSchema(db);
  // An unknown SID matches no row, so nothing is stored for it.
  db.Statement("UPDATE accounts SET password_hash=? WHERE sid=?")
      .Bind(1, hash)
      .Bind(2, SidToNarrowText(sid))
      .Run();
}

std::optional<std::string> PasswordHash(MachineDb& db, const Sid& sid) {
  RequireSchema(db);
  auto row = db.Statement("SELECT password_hash FROM accounts WHERE sid=?");
  row.Bind(1, SidToNarrowText(sid));
  // A missing account and an account without a hash both give nullopt, so callers cannot tell them
  // apart here.
  if (!row.Step() || row.IsNull(0)) return std::nullopt;
  return row.Text(0);
}

}  // namespace Platform::AccountsStore
