/*
 * Plays a service control manager as a state machine over database rows: a start or stop only
 * rewrites a row and launches no process. OpenSCManager gives the manager handle that OpenService
 * and CreateService need to give a service handle, and the functions taking a service handle load
 * its row through WithService. Enter puts a row into a pending state, and Advance moves it on by
 * one scripted step per status query. Finish then stores the row, or removes it once it is both
 * stopped and marked for deletion. SetServiceBehaviour and SetServiceState prepare scripts and
 * states by name, without a handle.
 */
#include "platform/services/service_manager.h"

#include "platform/linux/database/machine_guard.h"
#include "platform/linux/services/service_handles.h"
#include "platform/linux/services/service_store.h"
#include "platform/linux/services/service_texts.h"
#include "platform/machine/machine_fold.h"

namespace Platform {
namespace {

using ServiceStore::ServiceRow;

constexpr std::uint32_t ERROR_SERVICE_DEPENDENCY_FAIL = 1068;

// A stable made-up process id per service.
std::uint32_t ProcessIdOf(const ServiceRow& row) { return static_cast<std::uint32_t>(1000 + row.seq * 4); }

// The one place where a deleted service really goes. DeleteService on a stopped service removes it
// at once; otherwise the row stays marked until Advance brings it to SERVICE_STOPPED. The caller's
// row object stays readable after the removal, but passing it to Update would insert it again.
void Finish(MachineDb& db, ServiceRow& row) {
  if (row.state == Win32::SERVICE_STOPPED && row.markedForDelete) {
    ServiceStore::Remove(db, row.name);
  } else {
    ServiceStore::Update(db, row);
  }
}

// A pending service reports its next scripted status; the last step stays.
void Advance(MachineDb& db, ServiceRow& row) {
  bool starting = row.state == Win32::SERVICE_START_PENDING;
  if (!starting && row.state != Win32::SERVICE_STOP_PENDING) return;
  const auto& steps = starting ? row.behaviour.startSteps : row.behaviour.stopSteps;
  // With no script the pending state ends here, in SERVICE_RUNNING or SERVICE_STOPPED.
  if (steps.empty()) {
    row.state = starting ? Win32::SERVICE_RUNNING : Win32::SERVICE_STOPPED;
    row.checkPoint = row.waitHint = 0;
  } else {
    // With two steps, the first status query shows steps[0] and the second steps[1]. If the last
    // step is itself pending, later queries repeat it, since the index is capped at size - 1; once
    // a step leaves the pending states, the early return above ends the script.
    const ServiceStep& step = steps[std::min<std::size_t>(row.stepIndex, steps.size() - 1)];
    row.state = step.state;
    row.checkPoint = step.checkPoint;
    row.waitHint = step.waitHint;
    row.exitCode = step.exitCode;
    ++row.stepIndex;
  }
  Finish(db, row);
}

// Resets the progress fields and puts the script at step 0. A scripted change stays pending until
// a status query calls Advance, with a wait hint of 2000 until the first step replaces it; an
// unscripted one is completed before this returns.
void Enter(MachineDb& db, ServiceRow& row, std::uint32_t pendingState) {
  row.state = pendingState;
  row.checkPoint = 0;
  row.waitHint = 2000;
  row.exitCode = 0;
  row.stepIndex = 0;
  if (pendingState == Win32::SERVICE_START_PENDING) row.processId = ProcessIdOf(row);
  bool scripted = pendingState == Win32::SERVICE_START_PENDING ? !row.behaviour.startSteps.empty()
                                                               : !row.behaviour.stopSteps.empty();
  if (!scripted) {
    Advance(db, row);
  } else {
    ServiceStore::Update(db, row);
  }
}

bool DependsOn(const ServiceRow& row, const std::wstring& name) {
  std::wstring folded = FoldNameCase(name);
  for (const auto& dependency : row.dependencies) {
    if (FoldNameCase(dependency) == folded) return true;
  }
  return false;
}

// Dependents, deepest first, each once.
void CollectDependents(const std::vector<ServiceRow>& all, const std::wstring& name,
                       std::vector<const ServiceRow*>& out) {
  // If B depends on A and C on B, a call for A finds B, collects C first and then adds B, giving
  // C, B: an order in which each can be stopped before what it needs. The pointers lead into all,
  // which must outlive out and stay the same vector through the recursion, as listed rows are
  // recognised by address.
  for (const auto& row : all) {
    if (!DependsOn(row, name)) continue;
    bool seen = false;
    for (const auto* listed : out) seen = seen || listed == &row;
    if (seen) continue;
    CollectDependents(all, row.name, out);
    out.push_back(&row);
  }
}

// Works depth first, so what a dependency needs is running before it is. Rows are updated in the
// caller's transaction: when a later dependency fails, false goes up through WithService and the
// starts made so far are not committed.
bool StartDependencies(MachineDb& db, const ServiceRow& row) {
  for (const auto& name : row.dependencies) {
    if (name.empty() || name[0] == L'+') continue;  // groups are not modelled
    auto dependency = ServiceStore::Find(db, name);
    if (!dependency) return ServiceFail(Win32::ERROR_SERVICE_DEPENDENCY_DELETED);
    if (dependency->state != Win32::SERVICE_STOPPED) continue;
    if (dependency->startType == Win32::SERVICE_DISABLED) return ServiceFail(ERROR_SERVICE_DEPENDENCY_FAIL);
    if (!StartDependencies(db, *dependency)) return false;
    // Goes straight to running; the dependency's own start steps are not played.
    dependency->state = Win32::SERVICE_RUNNING;
    dependency->processId = ProcessIdOf(*dependency);
    ServiceStore::Update(db, *dependency);
  }
  return true;
}

bool ValidName(const wchar_t* name) {
  if (name == nullptr || *name == 0) return false;
  std::wstring_view text(name);
  return text.size() <= 256 && text.find_first_of(L"/\\") == std::wstring_view::npos;
}

// Whether the handle is a manager's and the name a valid service name; else sets
// the last error.
bool ManagerAndNameValid(SC_HANDLE manager, const wchar_t* name) {
  if (!LookupHandle(manager, true)) {
    SetLastError(Win32::ERROR_INVALID_HANDLE);
    return false;
  }
  if (!ValidName(name)) {
    SetLastError(Win32::ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

// Scripting: changes the named service's row in one transaction.
template <class F>
bool ChangeRow(const std::wstring& name, F&& change) {
  return GuardMachineCall(false, kServiceDatabaseError, [&](MachineDb& db) {
    MachineTransaction transaction(db);
    auto row = ServiceStore::Find(db, name);
    if (!row) return ServiceFail(Win32::ERROR_SERVICE_DOES_NOT_EXIST);
    change(*row);
    ServiceStore::Update(db, *row);
    transaction.Commit();
    return true;
  });
}

}  // namespace

SC_HANDLE OpenSCManager(const wchar_t* machine, const wchar_t* database, std::uint32_t) {
  if (!IsLocalMachine(machine)) {
    SetLastError(Win32::RPC_S_SERVER_UNAVAILABLE);
    return nullptr;
  }
  if (database != nullptr && FoldNameCase(database) != L"SERVICESACTIVE") {
    SetLastError(kServiceDatabaseError);
    return nullptr;
  }
  return NewHandle({true, L""});
}

SC_HANDLE OpenService(SC_HANDLE manager, const wchar_t* name, std::uint32_t) {
  if (!ManagerAndNameValid(manager, name)) return nullptr;
  auto row = GuardMachineCall(std::optional<ServiceRow>(), kServiceDatabaseError,
                              [&](MachineDb& db) { return ServiceStore::Find(db, name); });
  if (!row) {
    if (GetLastError() != kServiceDatabaseError) SetLastError(Win32::ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  // The handle carries the name as stored, not the caller's spelling, and no copy of the row;
  // later calls load the row afresh.
  return NewHandle({false, row->name});
}

SC_HANDLE CreateService(SC_HANDLE manager, const wchar_t* name, const wchar_t* displayName,
                        std::uint32_t, std::uint32_t serviceType, std::uint32_t startType,
                        std::uint32_t errorControl, const wchar_t* binaryPath,
                        const wchar_t* loadOrderGroup, std::uint32_t* tagId,
                        const wchar_t* dependencies, const wchar_t* account, const wchar_t*) {
  if (!ManagerAndNameValid(manager, name)) return nullptr;
  // Unlike in ChangeServiceConfig, SERVICE_NO_CHANGE has no meaning here and fails the range
  // tests.
  if (binaryPath == nullptr || *binaryPath == 0 || startType > Win32::SERVICE_DISABLED ||
      errorControl > 3) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ServiceRow row;
  row.name = name;
  // An empty text counts as missing, here and for the account below.
  row.displayName = displayName != nullptr && *displayName != 0 ? displayName : name;
  row.serviceType = serviceType;
  row.startType = startType;
  row.errorControl = errorControl;
  row.binaryPath = binaryPath;
  row.loadOrderGroup = loadOrderGroup != nullptr ? loadOrderGroup : L"";
  row.dependencies = ServiceTexts::SplitMultiString(dependencies);
  row.account = account != nullptr && *account != 0 ? account : L"LocalSystem";
  bool made = GuardMachineCall(false, kServiceDatabaseError, [&](MachineDb& db) {
    MachineTransaction transaction(db);
    // Insert would write over a row with the same key, so the name has to be tested first, in the
    // same transaction.
    if (ServiceStore::Find(db, name)) return ServiceFail(Win32::ERROR_SERVICE_EXISTS);
    ServiceStore::Insert(db, row);
    transaction.Commit();
    return true;
  });
  if (!made) return nullptr;
  if (tagId != nullptr) *tagId = 0;
  return NewHandle({false, row.name});
}

bool CloseServiceHandle(SC_HANDLE handle) {
  return ForgetHandle(handle) || ServiceFail(Win32::ERROR_INVALID_HANDLE);
}

bool DeleteService(SC_HANDLE service) {
  return WithService(service, [](MachineDb& db, ServiceRow& row) {
    if (row.markedForDelete) return ServiceFail(Win32::ERROR_SERVICE_MARKED_FOR_DELETE);
    row.markedForDelete = true;
    Finish(db, row);
    return true;
  });
}

bool StartService(SC_HANDLE service, std::uint32_t, const wchar_t**) {
  return WithService(service, [](MachineDb& db, ServiceRow& row) {
    if (row.markedForDelete) return ServiceFail(Win32::ERROR_SERVICE_MARKED_FOR_DELETE);
    if (row.startType == Win32::SERVICE_DISABLED) return ServiceFail(Win32::ERROR_SERVICE_DISABLED);
    if (row.state != Win32::SERVICE_STOPPED) return ServiceFail(Win32::ERROR_SERVICE_ALREADY_RUNNING);
    // A scripted start error comes before the dependencies, so none of them is started for a start
    // that fails here.
    if (row.behaviour.startError != 0) return ServiceFail(row.behaviour.startError);
    if (!StartDependencies(db, row)) return false;
    Enter(db, row, Win32::SERVICE_START_PENDING);
    return true;
  });
}

bool ControlService(SC_HANDLE service, std::uint32_t control, SERVICE_STATUS& status) {
  return WithService(service, [&](MachineDb& db, ServiceRow& row) {
    // Filled in before any refusal, so the caller sees the current state on failure too. Unlike
    // the status queries this does not call Advance, so interrogating does not move a script on.
    status = ServiceStore::StatusOf(row);
    if (control == Win32::SERVICE_CONTROL_INTERROGATE) return true;
    if (control != Win32::SERVICE_CONTROL_STOP) return ServiceFail(Win32::ERROR_INVALID_SERVICE_CONTROL);
    if (row.state == Win32::SERVICE_STOPPED) return ServiceFail(Win32::ERROR_SERVICE_NOT_ACTIVE);
    if (row.state != Win32::SERVICE_RUNNING) return ServiceFail(Win32::ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
    if ((row.behaviour.acceptedControls & Win32::SERVICE_ACCEPT_STOP) == 0) {
      return ServiceFail(Win32::ERROR_INVALID_SERVICE_CONTROL);
    }
    if (row.behaviour.controlError != 0) return ServiceFail(row.behaviour.controlError);
    // One direct dependent that is not stopped, pending ones included, blocks the stop; it is not
    // stopped on the caller's behalf.
    for (const auto& other : ServiceStore::All(db)) {
      if (other.state != Win32::SERVICE_STOPPED && DependsOn(other, row.name)) {
        return ServiceFail(Win32::ERROR_DEPENDENT_SERVICES_RUNNING);
      }
    }
    Enter(db, row, Win32::SERVICE_STOP_PENDING);
    // Read again because Enter has changed the row. If Finish has removed it from the store, this
    // still works on the copy in memory.
    status = ServiceStore::StatusOf(row);
    return true;
  });
}

bool QueryServiceStatusEx(SC_HANDLE service, std::uint32_t level, SERVICE_STATUS_PROCESS* status,
                          std::uint32_t bufSize, std::uint32_t* bytesNeeded) {
  constexpr std::uint32_t kSize = 36;
  if (level != Win32::SC_STATUS_PROCESS_INFO) return ServiceFail(Win32::ERROR_INVALID_PARAMETER);
  if (bytesNeeded != nullptr) *bytesNeeded = kSize;
  if (status == nullptr || bufSize < kSize) return ServiceFail(Win32::ERROR_INSUFFICIENT_BUFFER);
  return WithService(service, [&](MachineDb& db, ServiceRow& row) {
    // A query that gets this far uses up one step of a pending service; a wrong level or short
    // buffer was refused above and uses none.
    Advance(db, row);
    *status = ServiceStore::StatusOf(row);
    return true;
  });
}

// Goes through QueryServiceStatusEx, so it also moves a script on by one step; calls to the two
// functions share one sequence of steps.
bool QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS& status) {
  SERVICE_STATUS_PROCESS full;
  if (!QueryServiceStatusEx(service, Win32::SC_STATUS_PROCESS_INFO, &full, sizeof(full), nullptr)) {
    return false;
  }
  status = full;
  return true;
}

bool EnumDependentServices(SC_HANDLE service, std::uint32_t stateFilter,
                           std::vector<ENUM_SERVICE_STATUS>* services, std::uint32_t bufSize,
                           std::uint32_t* bytesNeeded, std::uint32_t* count) {
  // The filter is a set of bits: active 1, inactive 2, both 3. So 1 to 3 pass, while 0 and 4 do
  // not.
  if (stateFilter < Win32::SERVICE_ACTIVE || stateFilter > Win32::SERVICE_STATE_ALL) {
    return ServiceFail(Win32::ERROR_INVALID_PARAMETER);
  }
  return WithService(service, [&](MachineDb& db, ServiceRow& row) {
    auto all = ServiceStore::All(db);
    std::vector<const ServiceRow*> dependents;
    CollectDependents(all, row.name, dependents);
    std::vector<ENUM_SERVICE_STATUS> listed;
    std::uint32_t needed = 0;
    for (const auto* dependent : dependents) {
      bool active = dependent->state != Win32::SERVICE_STOPPED;
      if (!(stateFilter & (active ? Win32::SERVICE_ACTIVE : Win32::SERVICE_INACTIVE))) continue;
      listed.push_back({dependent->name, dependent->displayName, ServiceStore::StatusOf(*dependent)});
      needed += ServiceTexts::EnumEntrySize(listed.back());
    }
    if (bytesNeeded != nullptr) *bytesNeeded = needed;
    if (count != nullptr) *count = 0;
    // With nothing to list, needed is 0 and the call succeeds even without a buffer.
    if (needed > 0 && (services == nullptr || bufSize < needed)) return ServiceFail(Win32::ERROR_MORE_DATA);
    if (services != nullptr) *services = std::move(listed);
    if (count != nullptr) *count = static_cast<std::uint32_t>(services ? services->size() : 0);
    return true;
  });
}

// Replaces the whole script but not stepIndex, so a service that is already pending goes on at its
// current index in the new list.
bool SetServiceBehaviour(const std::wstring& name, const ServiceBehaviour& behaviour) {
  return ChangeRow(name, [&](ServiceRow& row) { row.behaviour = behaviour; });
}

// Sets the state directly, without looking at dependencies. With stepIndex back at 0, a service
// put into a pending state plays its script from the first step.
bool SetServiceState(const std::wstring& name, std::uint32_t state, std::uint32_t exitCode) {
  return ChangeRow(name, [&](ServiceRow& row) {
    row.state = state;
    row.exitCode = exitCode;
    row.checkPoint = row.waitHint = row.stepIndex = 0;
    if (state != Win32::SERVICE_STOPPED) row.processId = ProcessIdOf(row);
  });
}

std::vector<std::wstring> ListServices() {
  return GuardMachineCall(std::vector<std::wstring>(), kServiceDatabaseError,
                          [](MachineDb& db) {
                            std::vector<std::wstring> names;
                            for (const auto& row : ServiceStore::All(db)) names.push_back(row.name);
                            return names;
                          });
}

}  // namespace Platform
