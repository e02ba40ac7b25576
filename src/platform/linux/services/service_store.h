#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/database/machine_db.h"
#include "platform/services/service_manager.h"

// The services' rows in the machine database, without handle or state
// rules (service_manager.cpp applies those). Names are found by their folded
// form; the first use of a machine's database seeds the system's services.
namespace Platform::ServiceStore {

struct ServiceRow {
  std::wstring name;
  std::wstring displayName;
  std::uint32_t serviceType = Win32::SERVICE_WIN32_OWN_PROCESS;
  std::uint32_t startType = Win32::SERVICE_DEMAND_START;
  std::uint32_t errorControl = Win32::SERVICE_ERROR_NORMAL;
  std::wstring binaryPath;
  std::wstring loadOrderGroup;
  std::vector<std::wstring> dependencies;
  std::wstring account;
  SERVICE_CONFIG2 options;
  ServiceBehaviour behaviour;
  std::uint32_t state = Win32::SERVICE_STOPPED;
  std::uint32_t exitCode = 0;
  std::uint32_t checkPoint = 0;
  std::uint32_t waitHint = 0;
  std::uint32_t processId = 0;
  bool markedForDelete = false;
  std::uint32_t stepIndex = 0;  // next scripted step of the pending operation
  std::int64_t seq = 0;  // creation order; set by Insert
};

std::optional<ServiceRow> Find(MachineDb& db, const std::wstring& name);
std::vector<ServiceRow> All(MachineDb& db);
// Adds a new service (seq is assigned) or rewrites an existing one.
void Insert(MachineDb& db, ServiceRow& row);
void Update(MachineDb& db, const ServiceRow& row);
void Remove(MachineDb& db, const std::wstring& name);

// The status the row reports.
SERVICE_STATUS_PROCESS StatusOf(const ServiceRow& row);

}  // namespace Platform::ServiceStore
