/*
 * Keeps the process-wide table of service handles and gives the service functions their common
 * frame. NewHandle stores an entry under a fresh number, LookupHandle copies it out and
 * ForgetHandle drops it, all under the table's lock. WithService turns a service handle into a
 * name, loads that row inside a transaction, and commits only when the passed function returns
 * true.
 */
#include "platform/linux/services/service_handles.h"

#include <mutex>
#include <unordered_map>

#include "platform/linux/database/machine_guard.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/system_info.h"

namespace Platform {
namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, ServiceHandleEntry> entries;
  std::uintptr_t next = 0x1000;
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

}  // namespace

SC_HANDLE NewHandle(ServiceHandleEntry entry) {
  auto& table = Handles();
  std::lock_guard guard(table.lock);
  // Counting up before use makes the first handle 0x1004, and a closed handle's number is not
  // given to the next one.
  table.next += 4;
  table.entries.emplace(table.next, std::move(entry));
  return reinterpret_cast<SC_HANDLE>(table.next);
}

std::optional<ServiceHandleEntry> LookupHandle(SC_HANDLE handle, bool manager) {
  auto& table = Handles();
  std::lock_guard guard(table.lock);
  auto found = table.entries.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == table.entries.end() || found->second.manager != manager) return std::nullopt;
  // A copy, so the caller can use the entry after the lock is released, even if the handle is
  // closed meanwhile.
  return found->second;
}

bool ForgetHandle(SC_HANDLE handle) {
  auto& table = Handles();
  std::lock_guard guard(table.lock);
  return table.entries.erase(reinterpret_cast<std::uintptr_t>(handle)) != 0;
}

bool IsLocalMachine(const wchar_t* machine) {
  std::wstring name = machine != nullptr ? machine : L"";
  if (name.rfind(L"\\\\", 0) == 0) name.erase(0, 2);
  if (name.empty() || name == L"." || FoldNameCase(name) == L"LOCALHOST") return true;
  wchar_t buffer[256];
  std::uint32_t size = 256;
  // On success size holds the length without the terminating null, which bounds the view below.
  return GetComputerName(buffer, &size) &&
         FoldNameCase(name) == FoldNameCase(std::wstring_view(buffer, size));
}

bool ServiceFail(std::uint32_t code) {
  SetLastError(code);
  return false;
}

bool WithService(SC_HANDLE handle,
                 const std::function<bool(MachineDb&, ServiceStore::ServiceRow&)>& call) {
  auto entry = LookupHandle(handle, false);
  if (!entry) return ServiceFail(Win32::ERROR_INVALID_HANDLE);
  return GuardMachineCall(false, kServiceDatabaseError, [&](MachineDb& db) {
    MachineTransaction transaction(db);
    auto row = ServiceStore::Find(db, entry->service);
    if (!row) return ServiceFail(Win32::ERROR_SERVICE_DOES_NOT_EXIST);
    if (!call(db, *row)) return false;
    transaction.Commit();
    return true;
  });
}

}  // namespace Platform
