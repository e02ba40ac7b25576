#pragma once

// A record of the vim25 requests the tests send, to compare the traffic of
// two versions of the code: when ORVA_VSPHERE_REQUEST_LOG names a file, the
// stand-in and the simulator append every request body to it, one line each:
// the running test's name, a tab and the body with its line ends escaped.

#include <string>

namespace VsphereTest {

// The file named by the variable; empty when requests are not recorded.
std::string RequestLogFile();
// The running test as "Suite.Name"; empty outside a test.
std::string RunningTestName();
// Appends the request body to the record, when there is one.
void RecordRequestBody(const std::string& body);

}  // namespace VsphereTest
