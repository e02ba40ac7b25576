#pragma once

// Stand-in replies of the calls a machine creation makes: the resource
// pool's owner and its environment browser, the host's config options for a
// new machine, the creating tasks, and a vCenter's service content with a
// storage resource manager.

#include <string>

#include "vsphere/soap_stand_in.h"

namespace VsphereTest {

// "owner" of resgroup-1 (ha-compute-res), then its "environmentBrowser".
CannedReply PoolOwnerReply();
CannedReply EnvironmentBrowserReply();
// Config options of this version whose default devices are a PCI controller
// (100), IDE controllers on buses 0 and 1 (200, 201) and an SIO controller (400).
CannedReply ConfigOptionReply(const std::string& version = "vmx-13");
// The pool's "disabledMethod": the methods given, or no value at all.
CannedReply DisabledMethodsReply(const std::string& methods);
CannedReply NoDisabledMethodsReply();
CannedReply TaskStartedReply(const std::string& method);
// A poll that finds the task done with this result (inner XML and type).
CannedReply TaskDoneReply(const std::string& type, const std::string& result);
CannedReply VCenterServiceContentReply();

}  // namespace VsphereTest
