#pragma once
#include <string>
#include <vector>

#include "platform/linux/database/machine_db.h"
#include "platform/services/wmi.h"

// The WMI classes of root\cimv2 that the machine knows, and their instances.
namespace Platform::WmiClasses {

struct WmiClass {
  const wchar_t* name;
  std::vector<const wchar_t*> properties;
};

// The class of that name (any case), or null.
const WmiClass* FindClass(const std::wstring& name);
// The class's property of that name (any case), or null.
const wchar_t* FindProperty(const WmiClass& wmiClass, const std::wstring& name);

// Every instance of the class with all its properties (missing ones null),
// in the order they were added.
std::vector<WbemProperties> Instances(MachineDb& db, const WmiClass& wmiClass);
void AddInstance(MachineDb& db, const WmiClass& wmiClass, const WbemProperties& properties);

}  // namespace Platform::WmiClasses
