/*
 * Serves class instances from two sources: Win32_Service rows are built from the service store on
 * each call, while the other classes live in two database tables. A stored instance is one row in
 * wmi_instances plus one row per property in wmi_values, and Instances puts these together again.
 * Instances and AddInstance both go through Require first, which creates the tables and seeds them
 * once. Class and property names are stored folded, and FindClass and FindProperty lead any
 * spelling back to the one in the static table.
 */
#include "platform/linux/services/wmi_classes.h"

#include "platform/linux/services/service_store.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"
#include "platform/services/service_manager.h"

namespace Platform::WmiClasses {
namespace {

// The key (instance, name) allows one value per property of an instance. IF NOT EXISTS lets the
// text run against a database that already has the tables.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS wmi_values ("
    " instance INTEGER NOT NULL, class TEXT NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL,"
    " text TEXT, number INTEGER, PRIMARY KEY (instance, name));"
    "CREATE TABLE IF NOT EXISTS wmi_instances (id INTEGER PRIMARY KEY, class TEXT NOT NULL);";

const std::vector<WmiClass>& Classes() {
  // FindClass hands out addresses inside this vector, so it must stay static and unchanged after
  // it is built.
  static const std::vector<WmiClass> classes = {
      {L"Win32_QuickFixEngineering",
       {L"Caption", L"CSName", L"Description", L"HotFixID", L"InstalledBy", L"InstalledOn"}},
      {L"Win32_OptionalFeature", {L"Caption", L"InstallState", L"Name"}},
      {L"Win32_ServerFeature", {L"ID", L"Name", L"ParentID"}},
      {L"Win32_ComputerSystemProduct",
       {L"Caption", L"IdentifyingNumber", L"Name", L"UUID", L"Vendor", L"Version"}},
      {L"Win32_Service",
       {L"DisplayName", L"Name", L"PathName", L"ProcessId", L"Started", L"StartMode", L"StartName",
        L"State"}},
  };
  return classes;
}

// Names are folded before they are stored and before they are bound in a search, so plain SQL
// equality finds them without regard to case. Both sides must use this function.
std::string Key(const std::wstring& name) { return Utf16UnitsToUtf8(FoldNameCase(name)); }

// Opens no transaction: the callers do, so that an instance is not left with half its values.
void Insert(MachineDb& db, const WmiClass& wmiClass, const WbemProperties& properties) {
  db.Statement("INSERT INTO wmi_instances (class) VALUES (?1)").Bind(1, Key(wmiClass.name)).Run();
  // Read before the value inserts below, since each of those would replace the last insert id.
  std::int64_t id = db.LastInsertId();
  for (const auto& [name, value] : properties) {
    // If the list names a property twice, even in another case, the later value replaces the
    // earlier one.
    auto s = db.Statement(
        "INSERT OR REPLACE INTO wmi_values (instance, class, name, type, text, number)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.Bind(1, id).Bind(2, Key(wmiClass.name)).Bind(3, Key(name)).Bind(4, std::int64_t{value.type});
    s.Bind(5, Utf16UnitsToUtf8(value.text)).Bind(6, value.number).Run();
  }
}

void Seed(MachineDb& db) {
  MachineTransaction transaction(db);
  // Asked again inside the transaction, because another user of the database may have seeded it
  // after Require looked. Without this the instances would be added twice.
  if (db.Setting("wmi.seeded")) return;
  auto text = WbemValue::OfText;
  auto number = WbemValue::OfNumber;
  const WmiClass& fixes = *FindClass(L"Win32_QuickFixEngineering");
  for (const wchar_t* id : {L"KB5012170", L"KB5017316", L"KB5018421"}) {
    Insert(db, fixes, {{L"HotFixID", text(id)}, {L"Description", text(L"Security Update")},
                       {L"InstalledBy", text(L"NT AUTHORITY\\SYSTEM")},
                       {L"InstalledOn", text(L"10/12/2022")}});
  }
  Insert(db, *FindClass(L"Win32_OptionalFeature"),
         {{L"Name", text(L"NetFx4")}, {L"Caption", text(L".NET Framework 4.8")}, {L"InstallState", number(1)}});
  Insert(db, *FindClass(L"Win32_OptionalFeature"),
         {{L"Name", text(L"NetFx3")}, {L"Caption", text(L".NET Framework 3.5")}, {L"InstallState", number(2)}});
  Insert(db, *FindClass(L"Win32_ServerFeature"),
         {{L"ID", number(418)}, {L"Name", text(L".NET Framework 4.8")}, {L"ParentID", number(0)}});
  Insert(db, *FindClass(L"Win32_ComputerSystemProduct"),
         {{L"UUID", text(L"4C4C4544-0042-3510-8052-B4C04F4E5931")}, {L"Name", text(L"Virtual Machine")},
          {L"Vendor", text(L"Contoso Hardware")}, {L"IdentifyingNumber", text(L"0000-0017-2244")}});
  // Written in the same transaction as the instances, so the mark and the data appear together or
  // not at all.
  db.SetSetting("wmi.seeded", "1");
  transaction.Commit();
}

void Require(MachineDb& db) {
  static const MachineSchema kWmiSchema(kSchema);
  db.RequireSchema(kWmiSchema);
  // This first look spares later calls the transaction that Seed opens.
  if (!db.Setting("wmi.seeded")) Seed(db);
}

const wchar_t* StateName(std::uint32_t state) {
  switch (state) {
    case Win32::SERVICE_RUNNING: return L"Running";
    case Win32::SERVICE_START_PENDING: return L"Start Pending";
    case Win32::SERVICE_STOP_PENDING: return L"Stop Pending";
    default: return L"Stopped";
  }
}

const wchar_t* StartModeName(std::uint32_t startType) {
  // The start type is the index: SERVICE_DEMAND_START is 3 and gives "Manual". Values from 5 up
  // lie outside the array and give "Unknown".
  static const wchar_t* const names[] = {L"Boot", L"System", L"Auto", L"Manual", L"Disabled"};
  return startType < 5 ? names[startType] : L"Unknown";
}

// Keeps the property order of the class table. Nothing is stored in the WMI tables, so a change to
// a service shows in the next call.
std::vector<WbemProperties> ServiceInstances(MachineDb& db) {
  std::vector<WbemProperties> rows;
  for (const auto& service : ServiceStore::All(db)) {
    auto status = ServiceStore::StatusOf(service);
    rows.push_back({{L"DisplayName", WbemValue::OfText(service.displayName)},
                    {L"Name", WbemValue::OfText(service.name)},
                    {L"PathName", WbemValue::OfText(service.binaryPath)},
                    {L"ProcessId", WbemValue::OfNumber(status.dwProcessId)},
                    {L"Started", WbemValue::OfBool(service.state != Win32::SERVICE_STOPPED)},
                    {L"StartMode", WbemValue::OfText(StartModeName(service.startType))},
                    {L"StartName", WbemValue::OfText(service.account)},
                    {L"State", WbemValue::OfText(StateName(service.state))}});
  }
  return rows;
}

}  // namespace

const WmiClass* FindClass(const std::wstring& name) {
  std::wstring folded = FoldNameCase(name);
  for (const auto& wmiClass : Classes()) {
    if (FoldNameCase(wmiClass.name) == folded) return &wmiClass;
  }
  return nullptr;
}

const wchar_t* FindProperty(const WmiClass& wmiClass, const std::wstring& name) {
  std::wstring folded = FoldNameCase(name);
  for (const wchar_t* property : wmiClass.properties) {
    if (FoldNameCase(property) == folded) return property;
  }
  return nullptr;
}

std::vector<WbemProperties> Instances(MachineDb& db, const WmiClass& wmiClass) {
  Require(db);
  // An exact comparison is enough, because a class found through FindClass carries the table's own
  // spelling.
  if (std::wstring(wmiClass.name) == L"Win32_Service") return ServiceInstances(db);
  std::vector<WbemProperties> rows;
  auto ids = db.Statement("SELECT id FROM wmi_instances WHERE class = ?1 ORDER BY id");
  ids.Bind(1, Key(wmiClass.name));
  while (ids.Step()) {
    WbemProperties row;
    // Starting with every property null means that one without a stored value still appears in the
    // row, in table order.
    for (const wchar_t* property : wmiClass.properties) row.emplace_back(property, WbemValue::OfNull());
    auto values = db.Statement("SELECT name, type, text, number FROM wmi_values WHERE instance = ?1");
    values.Bind(1, ids.Int(0));
    while (values.Step()) {
      // Stored names are folded, so "HOTFIXID" has to be led back to "HotFixID" before it can
      // match an entry of the row. A name that the class does not have is skipped.
      const wchar_t* name = FindProperty(wmiClass, Utf8ToUtf16Units(values.Text(0)));
      if (name == nullptr) continue;
      for (auto& [property, value] : row) {
        if (property != name) continue;
        value.type = static_cast<WbemValue::Type>(values.Int(1));
        value.text = Utf8ToUtf16Units(values.Text(2));
        value.number = values.Int(3);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void AddInstance(MachineDb& db, const WmiClass& wmiClass, const WbemProperties& properties) {
  // Must come before the transaction below, since seeding opens its own.
  Require(db);
  MachineTransaction transaction(db);
  Insert(db, wmiClass, properties);
  transaction.Commit();
}

}  // namespace Platform::WmiClasses
