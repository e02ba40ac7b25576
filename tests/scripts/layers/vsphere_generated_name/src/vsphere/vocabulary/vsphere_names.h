/*
 * Keeps the VirtualMachine type name as one inline constant shared by its includers.
 */
#pragma once
namespace VirtualWareRaw::TypeNames {
inline constexpr char kVirtualMachine[] = "VirtualMachine";
}  // namespace VirtualWareRaw::TypeNames
