#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/services/service_store.h"
#include "platform/services/service_manager.h"

// The process's service manager handles and the common frame of the service
// functions.
namespace Platform {

// Code for a machine database that cannot be used (ERROR_DATABASE_DOES_NOT_EXIST).
inline constexpr std::uint32_t kServiceDatabaseError = 1065;

struct ServiceHandleEntry {
  bool manager = false;
  std::wstring service;
};

SC_HANDLE NewHandle(ServiceHandleEntry entry);
// The entry of a manager (manager true) or service handle; none for another handle.
std::optional<ServiceHandleEntry> LookupHandle(SC_HANDLE handle, bool manager);
bool ForgetHandle(SC_HANDLE handle);

// Whether machine names the emulated computer.
bool IsLocalMachine(const wchar_t* machine);

// Sets the last error to code; false.
bool ServiceFail(std::uint32_t code);

// Runs call in one transaction with the row of the service behind handle,
// committing when it answers true. A bad handle or a service that is gone
// answer their Win32 code.
bool WithService(SC_HANDLE handle,
                 const std::function<bool(MachineDb&, ServiceStore::ServiceRow&)>& call);

}  // namespace Platform
