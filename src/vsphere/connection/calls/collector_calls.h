#pragma once

// The vim25 calls of the session's property collector. Each runs under one
// re-log-in, unless the caller gives the fault control (null: sent once), and
// raises through the caller's CallError when the server refuses it; what
// they answer lives in the session's context until its next PurgeMemory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/connection/calls/call_error.h"
#include "vsphere/connection/soap_fault_control.h"

class ns1__PropertyFilterSpec;
class ns1__ObjectContent;
class ns1__RetrieveResult;
class ns1__UpdateSet;

namespace VirtualWareRaw {

class VixSupp;

namespace Calls {

// RetrieveProperties: every object in one reply.
std::vector<ns1__ObjectContent*> RetrieveProperties(VixSupp& session, ns1__PropertyFilterSpec& filter,
                                                    const CallError& refused);
std::vector<ns1__ObjectContent*> RetrieveProperties(VixSupp& session, ns1__PropertyFilterSpec& filter,
                                                    const CallError& refused,
                                                    const std::shared_ptr<SoapFaultControl>& control);
// RetrievePropertiesEx with at most that many objects a page, and
// ContinueRetrievePropertiesEx with a page's token: the page, or null.
ns1__RetrieveResult* RetrievePropertiesEx(VixSupp& session, ns1__PropertyFilterSpec& filter, std::int32_t pageSize,
                                          const CallError& refused);
ns1__RetrieveResult* ContinueRetrievePropertiesEx(VixSupp& session, const std::string& token,
                                                  const CallError& refused);
// CreateFilter: the new filter's id, empty when the reply names none.
std::string CreateFilter(VixSupp& session, ns1__PropertyFilterSpec& filter, bool partialUpdates,
                         const CallError& refused);
// WaitForUpdatesEx from the version, waiting at most that long: the update set, or null.
ns1__UpdateSet* WaitForUpdatesEx(VixSupp& session, const std::string& version, std::int32_t maxWaitSeconds,
                                 const CallError& refused);
void CancelWaitForUpdates(VixSupp& session, const CallError& refused);
void DestroyPropertyFilter(VixSupp& session, const std::string& filterId, const CallError& refused);

}  // namespace Calls
}  // namespace VirtualWareRaw
