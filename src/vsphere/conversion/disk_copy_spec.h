#pragma once

// The destination of a disk copy: a disk of that provisioning type on a SCSI
// or IDE adapter, as the spec of a CopyVirtualDisk_Task. A type without a
// vim25 name fails (0x53012C) when the spec is made, before anything is sent.

#include "soapStub.h"
#include "vsphere/vocabulary/virtualization_kinds.h"

namespace VirtualWareRaw {

class DiskCopySpec {
 public:
  DiskCopySpec(DiskProvisioningType diskType, bool scsi);
  DiskCopySpec(const DiskCopySpec&) = delete;
  DiskCopySpec& operator=(const DiskCopySpec&) = delete;

  ns1__VirtualDiskSpec& Spec() { return spec_; }

 private:
  ns1__VirtualDiskSpec spec_;
};

}  // namespace VirtualWareRaw
