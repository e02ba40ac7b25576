/*
 * Copies a disk's limit and shares by value out of the server's allocation info; a null pointer
 * there means unset and is skipped.
 */
#include "vsphere/vm/devices/storage_io_allocation.h"

#include "vsphere/conversion/enum_conversions.h"

namespace VirtualWareRaw {

StorageIOAllocationImpl::StorageIOAllocationImpl(const ns1__StorageIOAllocationInfo& info) {
  if (info.limit != nullptr) limit_ = *info.limit;
  if (info.shares != nullptr) shares_ = StorageIOShares{info.shares->shares, FromNativeSharesLevel(info.shares->level)};
}

}  // namespace VirtualWareRaw
