#pragma once

// One resource pool or vApp on the server. An object holds only its id and
// the session and caches nothing: every operation asks the server again.
// Pool operations address the object as a "ResourcePool", vApp operations
// as a "VirtualApp", whatever it is. Used from one thread at a time.

#include <memory>
#include <string>

#include "vsphere/records/vapp_records.h"

namespace VirtualWareRaw {

class VixSupp;

class VixResourcePool {
 public:
  virtual ~VixResourcePool() = default;
  // 0x53002C when the server has no name for it.
  virtual std::wstring GetName() = 0;
  virtual const std::string& GetId() = 0;
  // The parent pool or vApp; empty for any other parent (a cluster).
  virtual std::string GetParentPoolId() = 0;
  // Registers the machine's configuration file as a child; 0x530022.
  virtual void RegisterVM(const std::string& machineName, const std::string& vmxPath) = 0;
  // Allocations, then the name; fields the server omits stay as they were.
  virtual void GetConfig(ResourcePoolConfig& config) = 0;
};

class VixVApp : public VixResourcePool {
 public:
  using VixResourcePool::GetConfig;
  // 0x53008D, 0x53008E.
  virtual void PowerOn() = 0;
  virtual void PowerOff() = 0;
  // Annotation, IP assignment, products and properties (edited), member
  // machines; not the allocations. 0x5300DA.
  virtual void SetConfig(const VAppConfig& config) = 0;
  // Appends to the record's lists.
  virtual void GetConfig(VAppConfig& config) = 0;
  // Empty when the server names none.
  virtual std::string GetParentFolderId() = 0;
};

// A new vApp under the parent pool, in the folder unless its id is empty.
// 0x53006B unless the session is a vCenter's; 0x530095 for a name in use,
// else 0x5300D9.
std::unique_ptr<VixVApp> CreateVixVApp(std::shared_ptr<VixSupp> session, const std::string& name,
                                       const std::string& folderId, const std::string& parentPoolId,
                                       const VAppConfig& config);
// A new resource pool under the parent; 0x530095 for a name in use, else 0x5301C7.
std::unique_ptr<VixResourcePool> CreateVixResourcePool(std::shared_ptr<VixSupp> session, const std::string& name,
                                                       const std::string& parentPoolId,
                                                       const ResourcePoolConfig& config);
// 0x53006B unless the session is a vCenter's; 0x5300DE when the id is not a vApp.
std::unique_ptr<VixVApp> GetVixVApp(const std::string& id, std::shared_ptr<VixSupp> session);
// Any id: nothing is asked until an operation runs.
std::unique_ptr<VixResourcePool> GetVixResourcePool(const std::string& id, std::shared_ptr<VixSupp> session);

}  // namespace VirtualWareRaw
