// vim25 enumerations the layer converts to its own kinds (soapcpp2 input,
// imported by vim25.h). Each value's number is its position in the schema's
// enumeration; the generated converters read and write the schema texts.

enum ns1__VirtualMachinePowerState { ns1__VirtualMachinePowerState__poweredOff,
                                     // Off is 0, on is 1 and suspended is 2, so the value is not a
                                     // yes or no: a nonzero test would count a suspended machine
                                     // as running.
                                     ns1__VirtualMachinePowerState__poweredOn,
                                     ns1__VirtualMachinePowerState__suspended };

enum ns1__VirtualMachineConnectionState { ns1__VirtualMachineConnectionState__connected,
                                          ns1__VirtualMachineConnectionState__disconnected,
                                          ns1__VirtualMachineConnectionState__orphaned,
                                          ns1__VirtualMachineConnectionState__inaccessible,
                                          ns1__VirtualMachineConnectionState__invalid };

// The order differs from the machine's connection states: disconnected is 2 here but 1 there.
// Convert the two enumerations separately and never cast one to the other.
enum ns1__HostSystemConnectionState { ns1__HostSystemConnectionState__connected,
                                      ns1__HostSystemConnectionState__notResponding,
                                      ns1__HostSystemConnectionState__disconnected };

enum ns1__GuestOsDescriptorFirmwareType { ns1__GuestOsDescriptorFirmwareType__bios,
                                          ns1__GuestOsDescriptorFirmwareType__efi };

// Unset is 0, so a zeroed value reads as no fault tolerance type chosen.
enum ns1__VirtualMachineFaultToleranceType { ns1__VirtualMachineFaultToleranceType__unset,
                                             ns1__VirtualMachineFaultToleranceType__recordReplay,
                                             ns1__VirtualMachineFaultToleranceType__checkpointing };

// Numbering runs on across the lines, from preallocated at 0 through delta at 6 to thick at 12. A
// value inserted in the middle would shift those after it and break code that stored or compared
// the numbers.
enum ns1__VirtualDiskType { ns1__VirtualDiskType__preallocated, ns1__VirtualDiskType__thin,
                            ns1__VirtualDiskType__seSparse, ns1__VirtualDiskType__rdm,
                            ns1__VirtualDiskType__rdmp, ns1__VirtualDiskType__raw,
                            ns1__VirtualDiskType__delta, ns1__VirtualDiskType__sparse2Gb,
                            ns1__VirtualDiskType__thick2Gb, ns1__VirtualDiskType__eagerZeroedThick,
                            ns1__VirtualDiskType__sparseMonolithic, ns1__VirtualDiskType__flatMonolithic,
                            ns1__VirtualDiskType__thick };

enum ns1__VirtualDiskAdapterType { ns1__VirtualDiskAdapterType__ide, ns1__VirtualDiskAdapterType__busLogic,
                                   ns1__VirtualDiskAdapterType__lsiLogic };

// Used by the level of ns1__SharesInfo. Custom, at 3, is no step above high; it says that the
// explicit shares number applies.
enum ns1__SharesLevel { ns1__SharesLevel__low, ns1__SharesLevel__normal, ns1__SharesLevel__high,
                        ns1__SharesLevel__custom };

enum ns1__DatastoreSummaryMaintenanceModeState { ns1__DatastoreSummaryMaintenanceModeState__normal,
                                                 ns1__DatastoreSummaryMaintenanceModeState__enteringMaintenance,
                                                 ns1__DatastoreSummaryMaintenanceModeState__inMaintenance };

// Disabled takes 0 here, so low is 1, while low is 0 in ns1__SharesLevel. The numbers of the two
// scales cannot be exchanged.
enum ns1__DasVmPriority { ns1__DasVmPriority__disabled, ns1__DasVmPriority__low, ns1__DasVmPriority__medium,
                          ns1__DasVmPriority__high };

// The values rise with the degree of automation, from manual at 0 to fully automated at 2.
enum ns1__DrsBehavior { ns1__DrsBehavior__manual, ns1__DrsBehavior__partiallyAutomated,
                        ns1__DrsBehavior__fullyAutomated };
