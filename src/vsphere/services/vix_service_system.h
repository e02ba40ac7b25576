#pragma once

// The services of one ESX host (the server's HostServiceSystem): each
// service's key, label and running state, and starting or stopping one by
// key. A listing is a snapshot of the moment it was read; nothing is cached
// between listings. Keys go to the server unchecked: the host refuses one it
// does not know.

#include <memory>
#include <string>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/connection/objects_array_iterator.h"

namespace VirtualWareRaw {

class VixService {
 public:
  virtual ~VixService() = default;
  virtual bool IsRunning() = 0;
  virtual std::string GetKey() = 0;
  virtual std::string GetLabel() = 0;
};

class VixServiceSystem {
 public:
  virtual ~VixServiceSystem() = default;
  // Reads the host's services afresh, in the server's order. 0x53007A
  // without service information.
  virtual std::unique_ptr<Iterator<VixService>> EnumServices() = 0;
  // The host's fault as the SOAP error when it refuses; no wait for the
  // service to change state.
  virtual void Start(const std::string& key) = 0;
  virtual void Stop(const std::string& key) = 0;
};

// The service system of the host, found through its
// "configManager.serviceSystem"; 0x53007A when the host has none.
std::unique_ptr<VixServiceSystem> CreateVixServiceSystem(std::shared_ptr<VixSupp> supp, const std::string& hostId);

}  // namespace VirtualWareRaw
