#pragma once

// The licensed features of a host: the keys (not the values) of the
// "feature" properties of its licences, in the server's order.

#include <string>
#include <vector>

#include "vsphere/conversion/reply_values.h"

class ns1__LicenseAssignmentManagerLicenseAssignment;

namespace VirtualWareRaw {

// Of the licences a vCenter assigned to the host; any number but one is
// reported.
std::vector<std::string> AssignedLicenseFeatures(
    const std::vector<ns1__LicenseAssignmentManagerLicenseAssignment*>& assignments);
// Of the licences in a host's licence manager's "licenses" value; none
// without such a value.
std::vector<std::string> LicenseFeaturesValue(ReplyValue value);

}  // namespace VirtualWareRaw
