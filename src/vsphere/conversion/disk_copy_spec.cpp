/*
 * Fills both text fields of the spec from enumerators; ToNative runs first, so an unsupported type
 * throws before either field is set.
 */
#include "vsphere/conversion/disk_copy_spec.h"

#include "soapH.h"
#include "vsphere/conversion/enum_conversions.h"

namespace VirtualWareRaw {

DiskCopySpec::DiskCopySpec(DiskProvisioningType diskType, bool scsi) {
  const ns1__VirtualDiskType nativeType = ToNative(diskType);
  spec_.diskType = soap_ns1__VirtualDiskType2s(nullptr, nativeType);
  spec_.adapterType = soap_ns1__VirtualDiskAdapterType2s(nullptr, ToNativeAdapterType(scsi));
}

}  // namespace VirtualWareRaw
