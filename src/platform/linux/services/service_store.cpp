/*
 * Keeps the services in one database table and turns its rows into ServiceRow values and back.
 * Find and All return copies, so a change to one lasts only once it is passed to Update; Insert
 * and Update both store a whole row through Write. The database functions first ask for the schema
 * and, except for Insert, for the built-in services, which Seed adds once. Lists inside a row are
 * packed into single text columns. StatusOf derives the reported status from a row without
 * changing it.
 */
#include "platform/linux/services/service_store.h"

#include <charconv>
#include <string_view>

#include "platform/linux/msi/engine/lock.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"

namespace Platform::ServiceStore {
namespace {

// IF NOT EXISTS leaves an existing table as it is, so this statement alone does not bring a new
// column to a database that already has the table.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS services ("
    " key TEXT PRIMARY KEY, seq INTEGER NOT NULL, name TEXT NOT NULL, display TEXT NOT NULL,"
    " type INTEGER, start INTEGER, error_control INTEGER, binary TEXT, load_group TEXT,"
    " dependencies TEXT, account TEXT, description TEXT, reset_period INTEGER,"
    " reboot_message TEXT, command TEXT, actions TEXT, failure_flag INTEGER,"
    " delayed INTEGER, protection INTEGER, start_steps TEXT, stop_steps TEXT,"
    " start_error INTEGER, control_error INTEGER, accepted INTEGER, state INTEGER,"
    " exit_code INTEGER, check_point INTEGER, wait_hint INTEGER, pid INTEGER,"
    " marked INTEGER, step_index INTEGER);";

constexpr char kListSeparator = '\x1f';

// Folding makes the primary key blind to case: msiserver and MSISERVER lead to the same row, while
// the name column keeps the given spelling.
std::string Key(const std::wstring& name) { return Utf16UnitsToUtf8(FoldNameCase(name)); }

// Empty text gives no parts, so an empty column reads back as an empty list; a;;b gives three, the
// middle one empty. The parts point into text and are valid only as long as it is.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  if (text.empty()) return parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Text that does not start with a digit, or a number beyond 32 bits, leaves value at 0; 12x gives
// 12.
std::uint32_t Number(std::string_view text) {
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string JoinNames(const std::vector<std::wstring>& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += kListSeparator;
    text += Utf16UnitsToUtf8(name);
  }
  return text;
}

std::vector<std::wstring> SplitNames(const std::string& text) {
  std::vector<std::wstring> names;
  for (auto part : Split(text, kListSeparator)) names.push_back(Utf8ToUtf16Units(part));
  return names;
}

// A step with state 2, check point 1, wait hint 500 and exit code 0, followed by one with state 4
// and zeros, is stored as 2,1,500,0;4,0,0,0. SplitSteps relies on this field order.
std::string JoinSteps(const std::vector<ServiceStep>& steps) {
  std::string text;
  for (const auto& step : steps) {
    if (!text.empty()) text += ';';
    text += std::to_string(step.state) + ',' + std::to_string(step.checkPoint) + ',' +
            std::to_string(step.waitHint) + ',' + std::to_string(step.exitCode);
  }
  return text;
}

std::vector<ServiceStep> SplitSteps(const std::string& text) {
  std::vector<ServiceStep> steps;
  for (auto part : Split(text, ';')) {
    auto fields = Split(part, ',');
    // A part without exactly four fields is dropped and the rest are kept.
    if (fields.size() != 4) continue;
    steps.push_back({Number(fields[0]), Number(fields[1]), Number(fields[2]), Number(fields[3])});
  }
  return steps;
}

// The same form with two fields: type 1 with delay 60000 is stored as 1,60000.
std::string JoinActions(const std::vector<SC_ACTION>& actions) {
  std::string text;
  for (const auto& action : actions) {
    if (!text.empty()) text += ';';
    text += std::to_string(action.Type) + ',' + std::to_string(action.Delay);
  }
  return text;
}

std::vector<SC_ACTION> SplitActions(const std::string& text) {
  std::vector<SC_ACTION> actions;
  for (auto part : Split(text, ';')) {
    auto fields = Split(part, ',');
    if (fields.size() != 2) continue;
    actions.push_back({static_cast<std::int32_t>(Number(fields[0])), Number(fields[1])});
  }
  return actions;
}

// Stores an unset text as NULL, so that OptionalText can tell it from one that was set to empty.
void BindOptional(MachineStatement& statement, int index, const std::optional<std::wstring>& text) {
  if (text) {
    statement.Bind(index, Utf16UnitsToUtf8(*text));
  } else {
    statement.BindNull(index);
  }
}

std::optional<std::wstring> OptionalText(const MachineStatement& statement, int column) {
  if (statement.IsNull(column)) return std::nullopt;
  return Utf8ToUtf16Units(statement.Text(column));
}

// ReadRow picks columns by position, so their order here must match its indexes. The text ends
// before any condition, because Find and All append their own endings.
constexpr char kColumns[] =
    "SELECT seq, name, display, type, start, error_control, binary, load_group, dependencies,"
    " account, description, reset_period, reboot_message, command, actions, failure_flag,"
    " delayed, protection, start_steps, stop_steps, start_error, control_error, accepted,"
    " state, exit_code, check_point, wait_hint, pid, marked, step_index FROM services";

// Column n here is parameter n + 2 in Write, where counting starts at 1 and the key comes first:
// seq is 0 and 2, step_index 29 and 31. A new stored field needs the schema, kColumns, this
// function and Write changed together.
ServiceRow ReadRow(const MachineStatement& s) {
  ServiceRow row;
  auto u32 = [&](int column) { return static_cast<std::uint32_t>(s.Int(column)); };
  row.seq = s.Int(0);
  row.name = Utf8ToUtf16Units(s.Text(1));
  row.displayName = Utf8ToUtf16Units(s.Text(2));
  row.serviceType = u32(3);
  row.startType = u32(4);
  row.errorControl = u32(5);
  row.binaryPath = Utf8ToUtf16Units(s.Text(6));
  row.loadOrderGroup = Utf8ToUtf16Units(s.Text(7));
  row.dependencies = SplitNames(s.Text(8));
  row.account = Utf8ToUtf16Units(s.Text(9));
  row.options.lpDescription = OptionalText(s, 10);
  row.options.dwResetPeriod = u32(11);
  row.options.lpRebootMsg = OptionalText(s, 12);
  row.options.lpCommand = OptionalText(s, 13);
  row.options.lpsaActions = SplitActions(s.Text(14));
  row.options.fFailureActionsOnNonCrashFailures = s.Int(15) != 0;
  row.options.fDelayedAutostart = s.Int(16) != 0;
  row.options.dwLaunchProtected = u32(17);
  row.behaviour.startSteps = SplitSteps(s.Text(18));
  row.behaviour.stopSteps = SplitSteps(s.Text(19));
  row.behaviour.startError = u32(20);
  row.behaviour.controlError = u32(21);
  row.behaviour.acceptedControls = u32(22);
  row.state = u32(23);
  row.exitCode = u32(24);
  row.checkPoint = u32(25);
  row.waitHint = u32(26);
  row.processId = u32(27);
  row.markedForDelete = s.Int(28) != 0;
  row.stepIndex = u32(29);
  return row;
}

// Replaces the row with the same key in full, or adds it if there is none, so a column left out of
// the statement would lose its stored value on every update.
void Write(MachineDb& db, const ServiceRow& row) {
  auto s = db.Statement(
      "INSERT OR REPLACE INTO services (key, seq, name, display, type, start, error_control,"
      " binary, load_group, dependencies, account, description, reset_period, reboot_message,"
      " command, actions, failure_flag, delayed, protection, start_steps, stop_steps,"
      " start_error, control_error, accepted, state, exit_code, check_point, wait_hint, pid,"
      " marked, step_index) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
      " ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31)");
  s.Bind(1, Key(row.name)).Bind(2, row.seq).Bind(3, Utf16UnitsToUtf8(row.name));
  s.Bind(4, Utf16UnitsToUtf8(row.displayName)).Bind(5, std::int64_t{row.serviceType});
  s.Bind(6, std::int64_t{row.startType}).Bind(7, std::int64_t{row.errorControl});
  s.Bind(8, Utf16UnitsToUtf8(row.binaryPath)).Bind(9, Utf16UnitsToUtf8(row.loadOrderGroup));
  s.Bind(10, JoinNames(row.dependencies)).Bind(11, Utf16UnitsToUtf8(row.account));
  BindOptional(s, 12, row.options.lpDescription);
  s.Bind(13, std::int64_t{row.options.dwResetPeriod});
  BindOptional(s, 14, row.options.lpRebootMsg);
  BindOptional(s, 15, row.options.lpCommand);
  s.Bind(16, JoinActions(row.options.lpsaActions));
  s.Bind(17, std::int64_t{row.options.fFailureActionsOnNonCrashFailures});
  s.Bind(18, std::int64_t{row.options.fDelayedAutostart});
  s.Bind(19, std::int64_t{row.options.dwLaunchProtected});
  s.Bind(20, JoinSteps(row.behaviour.startSteps)).Bind(21, JoinSteps(row.behaviour.stopSteps));
  s.Bind(22, std::int64_t{row.behaviour.startError});
  s.Bind(23, std::int64_t{row.behaviour.controlError});
  s.Bind(24, std::int64_t{row.behaviour.acceptedControls});
  s.Bind(25, std::int64_t{row.state}).Bind(26, std::int64_t{row.exitCode});
  s.Bind(27, std::int64_t{row.checkPoint}).Bind(28, std::int64_t{row.waitHint});
  s.Bind(29, std::int64_t{row.processId}).Bind(30, std::int64_t{row.markedForDelete});
  s.Bind(31, std::int64_t{row.stepIndex});
  s.Run();
}

ServiceRow SystemService(const wchar_t* name, const wchar_t* display, std::uint32_t startType,
                         const wchar_t* binary, const wchar_t* description) {
  ServiceRow row;
  row.name = name;
  row.displayName = display;
  row.serviceType = Win32::SERVICE_WIN32_SHARE_PROCESS;
  row.startType = startType;
  row.binaryPath = binary;
  row.account = L"LocalSystem";
  row.options.lpDescription = description;
  return row;
}

void Seed(MachineDb& db) {
  MachineTransaction transaction(db);
  // Tested again inside the transaction, since another user of the database may have seeded it
  // after the test in Require; writing the rows a second time would undo changes made to them.
  if (db.Setting("services.seeded")) return;
  ServiceRow installer = SystemService(
      L"msiserver", L"Windows Installer", Win32::SERVICE_DEMAND_START,
      L"C:\\Windows\\system32\\msiexec.exe /V",
      L"Adds, modifies, and removes applications provided as a Windows Installer (*.msi, *.msp) package.");
  Insert(db, installer);
  ServiceRow wmi = SystemService(
      L"Winmgmt", L"Windows Management Instrumentation", Win32::SERVICE_AUTO_START,
      L"C:\\Windows\\system32\\svchost.exe -k netsvcs -p",
      L"Provides a common interface and object model to access management information.");
  wmi.state = Win32::SERVICE_RUNNING;
  wmi.processId = 1024;
  Insert(db, wmi);
  // Committed together with the rows. This mark decides, not the presence of the rows, so a
  // built-in service that was deleted does not come back.
  db.SetSetting("services.seeded", "1");
  transaction.Commit();
}

const MachineSchema& ServicesSchema() {
  static const MachineSchema schema(kSchema);
  return schema;
}

// WithService calls Find inside its own transaction, so the one in Seed can open within another.
void Require(MachineDb& db) {
  db.RequireSchema(ServicesSchema());
  if (!db.Setting("services.seeded")) Seed(db);
}

}  // namespace

std::optional<ServiceRow> Find(MachineDb& db, const std::wstring& name) {
  Require(db);
  static const std::string query = std::string(kColumns) + " WHERE key = ?1";
  auto s = db.Statement(query.c_str());
  s.Bind(1, Key(name));
  if (!s.Step()) return std::nullopt;
  return ReadRow(s);
}

std::vector<ServiceRow> All(MachineDb& db) {
  Require(db);
  static const std::string query = std::string(kColumns) + " ORDER BY seq";
  auto s = db.Statement(query.c_str());
  std::vector<ServiceRow> rows;
  while (s.Step()) rows.push_back(ReadRow(s));
  return rows;
}

void Insert(MachineDb& db, ServiceRow& row) {
  // Asks for the schema only. Seed calls Insert before it has set its mark, so Require would enter
  // Seed again without end. CreateService calls Find first, which has seeded already.
  db.RequireSchema(ServicesSchema());
  // One past the highest number, so All lists services in the order they were added: 1 for an
  // empty table, 4 when rows 1 and 3 are left, which ProcessIdOf turns into 1016.
  auto s = db.Statement("SELECT COALESCE(MAX(seq), 0) + 1 FROM services");
  if (s.Step()) row.seq = s.Int(0);
  Write(db, row);
}

// The key comes from row.name, so a changed name would write a second row instead of renaming the
// first.
void Update(MachineDb& db, const ServiceRow& row) {
  Require(db);
  Write(db, row);
}

void Remove(MachineDb& db, const std::wstring& name) {
  Require(db);
  db.Statement("DELETE FROM services WHERE key = ?1").Bind(1, Key(name)).Run();
}

SERVICE_STATUS_PROCESS StatusOf(const ServiceRow& row) {
  SERVICE_STATUS_PROCESS status;
  // The Windows Installer service runs, and refuses to stop, while an
  // installation is in progress on the machine, whatever its row says.
  if (Key(row.name) == Key(L"msiserver") && MsiEngine::InstallationInProgress()) {
    status.dwServiceType = row.serviceType;
    status.dwCurrentState = Win32::SERVICE_RUNNING;
    status.dwProcessId = row.processId;
    return status;
  }
  status.dwServiceType = row.serviceType;
  status.dwCurrentState = row.state;
  // A service that is starting, stopping or stopped reports no accepted controls, whatever its
  // behaviour says.
  status.dwControlsAccepted =
      row.state == Win32::SERVICE_RUNNING ? row.behaviour.acceptedControls : 0;
  status.dwWin32ExitCode = row.exitCode;
  status.dwCheckPoint = row.checkPoint;
  status.dwWaitHint = row.waitHint;
  // The row keeps its last process id after a stop, so it is hidden here.
  status.dwProcessId = row.state == Win32::SERVICE_STOPPED ? 0 : row.processId;
  return status;
}

}  // namespace Platform::ServiceStore
