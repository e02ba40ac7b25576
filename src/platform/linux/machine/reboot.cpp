/*
 * Keeps a log of shutdown and reboot requests in the machine database; the requests are recorded,
 * not carried out. Both entry points fill in a RebootRequest, work out its result and store it
 * through Record, so requests refused for a missing privilege or a locked machine are logged too.
 * GetRebootRequests reads the log back. The "locked" setting links SetMachineLocked to
 * InitiateSystemShutdown, which refuses unforced requests while it is "1".
 */
#include "platform/machine/reboot.h"

#include "platform/security/accounts.h"
#include "platform/threading/clock.h"
#include "platform/linux/database/machine_guard.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"
#include "platform/machine/system_info.h"
#include "platform/security/token.h"

namespace Platform {
namespace {

// The insert in Record leaves id out, so the database numbers the rows, and GetRebootRequests
// sorts by that number.
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS reboot_requests(
  id INTEGER PRIMARY KEY,
  time_ms INTEGER NOT NULL,
  function TEXT NOT NULL,
  force INTEGER NOT NULL,
  reboot INTEGER NOT NULL,
  timeout INTEGER NOT NULL,
  message TEXT NOT NULL,
  result INTEGER NOT NULL);
)sql";

// Counted in UTF-16 units before conversion: 4096 is accepted, 4097 is refused.
constexpr std::size_t kMaxMessageLength = 4096;

const MachineSchema& RebootsSchema() {
  static const MachineSchema schema(kSchema);
  return schema;
}

// The bind numbers follow the column order of the insert. Time is cut from nanoseconds to
// milliseconds, and the message is stored as UTF-8, which GetRebootRequests turns back into UTF-16
// units.
void Record(MachineDb& db, const RebootRequest& request) {
  db.RequireSchema(RebootsSchema());
  db.Statement(
        "INSERT INTO reboot_requests(time_ms, function, force, reboot, timeout, message, result) "
        "VALUES(?,?,?,?,?,?,?)")
      .Bind(1, GetSystemTimeNs() / 1000000)
      .Bind(2, request.function)
      .Bind(3, std::int64_t{request.force})
      .Bind(4, std::int64_t{request.reboot})
      .Bind(5, std::int64_t{request.timeoutSeconds})
      .Bind(6, Utf16UnitsToUtf8(request.message))
      .Bind(7, std::int64_t{request.result})
      .Run();
}

// No name means this machine. Leading backslashes are dropped and case is ignored, so "\\PC01" and
// "pc01" both match a machine called PC01.
bool IsLocalMachine(const wchar_t* name) {
  if (name == nullptr || *name == 0) return true;
  std::wstring_view given(name);
  while (!given.empty() && given.front() == L'\\') given.remove_prefix(1);
  // Holds 63 characters and the terminator. A longer own name makes GetComputerName fail, and the
  // given name then counts as remote.
  wchar_t own[64];
  std::uint32_t size = std::size(own);
  return GetComputerName(own, &size) && FoldNameCase(given) == FoldNameCase(own);
}

// A missing token or an unknown privilege name counts as not enabled. The privilege must be
// switched on in the token, not merely present.
bool ShutdownPrivilegeEnabled() {
  std::uint64_t luid = 0;
  const TokenRef token = GetEffectiveToken();
  return token != nullptr && LookupPrivilegeValue(L"SeShutdownPrivilege", luid) &&
         token->IsPrivilegeEnabled(luid);
}

}  // namespace

bool InitiateSystemShutdown(const wchar_t* machineName, const wchar_t* message,
                            std::uint32_t timeoutSeconds, bool forceAppsClosed,
                            bool rebootAfterShutdown) {
  RebootRequest request;
  request.function = "InitiateSystemShutdown";
  request.force = forceAppsClosed;
  request.reboot = rebootAfterShutdown;
  request.timeoutSeconds = timeoutSeconds;
  request.message = message != nullptr ? message : L"";
  // A message that is too long or a foreign machine name returns before the database is touched,
  // so such calls leave no row.
  if (request.message.size() > kMaxMessageLength) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!IsLocalMachine(machineName)) {
    SetLastError(Win32::ERROR_BAD_NETPATH);
    return false;
  }
  const bool privileged = ShutdownPrivilegeEnabled();
  return GuardMachineCall(false, Win32::ERROR_ACCESS_DENIED, [&](MachineDb& db) {
    // The lock is read and the row written in one transaction, so the stored result fits the lock
    // state it was based on.
    MachineTransaction transaction(db);
    // The missing privilege is reported first, even on a locked machine. A forced request skips
    // the lock check.
    if (!privileged)
      request.result = Win32::ERROR_PRIVILEGE_NOT_HELD;
    else if (!forceAppsClosed && db.Setting("locked").value_or("0") == "1")
      request.result = Win32::ERROR_MACHINE_LOCKED;
    Record(db, request);
    transaction.Commit();
    // Set on success as well, and only after the commit, so the caller sees the same code that the
    // row holds.
    SetLastError(request.result);
    return request.result == Win32::ERROR_SUCCESS;
  });
}

std::uint32_t NtShutdownSystem(std::uint32_t action) {
  RebootRequest request;
  request.function = "NtShutdownSystem";
  request.force = true;
  request.reboot = action == Win32::SHUTDOWN_REBOOT;
  // This is an NTSTATUS, whereas InitiateSystemShutdown stores Win32 error codes in the same
  // column; the function name in the row tells which kind it is.
  request.result = ShutdownPrivilegeEnabled() ? Win32::STATUS_SUCCESS : Win32::STATUS_PRIVILEGE_NOT_HELD;
  return GuardMachineCall(Win32::STATUS_PRIVILEGE_NOT_HELD, Win32::ERROR_ACCESS_DENIED,
                          [&](MachineDb& db) {
                            Record(db, request);
                            return request.result;
                          });
}

std::vector<RebootRequest> GetRebootRequests() {
  return GuardMachineCall(std::vector<RebootRequest>{}, Win32::ERROR_ACCESS_DENIED, [](MachineDb& db) {
    // Needed here as well, since a machine may be asked for its list before anything was recorded;
    // the list is then empty.
    db.RequireSchema(RebootsSchema());
    auto row = db.Statement(
        "SELECT id, time_ms, function, force, reboot, timeout, message, result FROM reboot_requests "
        "ORDER BY id");
    std::vector<RebootRequest> list;
    while (row.Step()) {
      RebootRequest r;
      r.id = row.Int(0);
      r.timeMs = row.Int(1);
      r.function = row.Text(2);
      r.force = row.Int(3) != 0;
      r.reboot = row.Int(4) != 0;
      r.timeoutSeconds = static_cast<std::uint32_t>(row.Int(5));
      r.message = Utf8ToUtf16Units(row.Text(6));
      r.result = static_cast<std::uint32_t>(row.Int(7));
      list.push_back(std::move(r));
    }
    return list;
  });
}

bool SetMachineLocked(bool locked) {
  return GuardMachineCall(false, Win32::ERROR_ACCESS_DENIED, [&](MachineDb& db) {
    db.SetSetting("locked", locked ? "1" : "0");
    return true;
  });
}

bool IsMachineLocked() {
  // A machine whose lock was never set counts as unlocked.
  return GuardMachineCall(false, Win32::ERROR_ACCESS_DENIED,
                          [](MachineDb& db) { return db.Setting("locked").value_or("0") == "1"; });
}

}  // namespace Platform
