#pragma once

// The host's guest operations manager and the three managers behind it
// (authentication, files, processes). Each manager reference is read on
// first use and then kept for the wrapper's life, also across failed calls
// and reconnects: the host never moves them.

#include <memory>
#include <optional>
#include <string>

#include "vsphere/records/managed_object_reference.h"

namespace VirtualWareRaw {

class VixSupp;

enum class GuestManager { Auth, File, Process };

class GuestOperationsManagerWrapper {
 public:
  // 0x530021 naming "guestOperationsManager" when the service content has none.
  explicit GuestOperationsManagerWrapper(std::shared_ptr<VixSupp> session);

  // The manager's reference, read once. 0x530021 naming its property when
  // the host gives none or no reference; the read's own errors pass on.
  const ManagedObjectReference& Manager(GuestManager manager);

 private:
  ManagedObjectReference ReadManager(const std::string& property);

  std::shared_ptr<VixSupp> session_;
  ManagedObjectReference guestOperationsManager_;
  std::optional<ManagedObjectReference> authManager_;
  std::optional<ManagedObjectReference> processManager_;
  std::optional<ManagedObjectReference> fileManager_;
};

}  // namespace VirtualWareRaw
