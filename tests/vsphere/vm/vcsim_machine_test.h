#pragma once

// A test on one machine of the simulator's vCenter model: a session whose
// task waits poll without pausing, and the operation target of the model's
// first machine, read from the inventory.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "soapH.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vcsim_client_test.h"
#include "vsphere/vm/power/vm_operation_target.h"

namespace VsphereTest {

class VcsimMachineTest : public VcsimClientTest {
 protected:
  // The first machine of the model Start made, and on a vCenter its client.
  void OpenFirstMachine(bool vcenter = true) {
    VirtualWareRaw::MachinesView view;
    auto connection = Connect();
    if (vcenter) {
      center_ = connection->GetVirtualCenter();
      center_->GetMachinesView(view, 0);
    } else {
      connection->GetEsxHost()->GetMachinesView(view, 0);
    }
    if (view.machines.empty()) throw std::runtime_error("the model has no machines");
    std::sort(view.machines.begin(), view.machines.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    machine_ = view.machines.front();
    session_ = OpenSession();
    session_->SetWaitClock(std::make_shared<RecordingWaitClock>());
    target_ = {session_, machine_.id, [name = machine_.name] { return name; }};
  }

  // One property of the machine, read live.
  xsd__anyType* MachineProperty(const std::string& path) {
    VirtualWareRaw::ManagedObjectReference vm("VirtualMachine", machine_.id);
    return session_->GetDynamicProperty(vm, path);
  }

  std::shared_ptr<VirtualWareRaw::VixCentralizedClient> center_;
  VirtualWareRaw::VirtualMachine machine_;
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
  VirtualWareRaw::VMOperationTarget target_;
};

}  // namespace VsphereTest
