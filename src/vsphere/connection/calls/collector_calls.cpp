/*
 * Sends the property collector's operations through the session and hands back what the reply
 * holds. A request is built on the stack with pointers to locals or to the caller's objects, which
 * works because Send returns only when the reply is in or the refusal has been thrown. A paged
 * read starts with RetrievePropertiesEx and goes on with ContinueRetrievePropertiesEx while a page
 * carries a token. Change tracking goes from CreateFilter through WaitForUpdatesEx, fed with the
 * version of the last update set, to DestroyPropertyFilter with the id CreateFilter gave.
 */
#include "vsphere/connection/calls/collector_calls.h"

#include "vsphere/connection/calls/call_runs.h"
#include "vsphere/connection/calls/references.h"

namespace VirtualWareRaw::Calls {

using namespace CallRuns;

std::vector<ns1__ObjectContent*> RetrieveProperties(VixSupp& session, ns1__PropertyFilterSpec& filter,
                                                    const CallError& refused) {
  // The control is asked for anew here, so one read's re-log-in is not taken from the budget of
  // the next.
  return RetrieveProperties(session, filter, refused, OneRelogin());
}

std::vector<ns1__ObjectContent*> RetrieveProperties(VixSupp& session, ns1__PropertyFilterSpec& filter,
                                                    const CallError& refused,
                                                    const std::shared_ptr<SoapFaultControl>& control) {
  ns1__RetrievePropertiesRequestType request;
  request._USCOREthis = session.GetServiceContent().propertyCollector;
  // The list holds the address of the caller's filter, not a copy, so the filter must stay
  // unchanged until the call returns.
  request.specSet = {&filter};
  _ns1__RetrievePropertiesResponse response;
  Send(session, &VimBindingProxy::RetrieveProperties, request, response, refused, control);
  // Only the pointers are copied out; the response object ends here, while the contents they point
  // to belong to the session's context.
  return response.returnval;
}

ns1__RetrieveResult* RetrievePropertiesEx(VixSupp& session, ns1__PropertyFilterSpec& filter, std::int32_t pageSize,
                                          const CallError& refused) {
  ns1__RetrieveOptions options;
  // The generated field is a pointer, where null means not given; it points at the by-value
  // parameter, which lives until this function returns.
  options.maxObjects = &pageSize;
  ns1__RetrievePropertiesExRequestType request;
  request._USCOREthis = session.GetServiceContent().propertyCollector;
  request.specSet = {&filter};
  request.options = &options;
  _ns1__RetrievePropertiesExResponse response;
  Send(session, &VimBindingProxy::RetrievePropertiesEx, request, response, refused);
  return response.returnval;
}

ns1__RetrieveResult* ContinueRetrievePropertiesEx(VixSupp& session, const std::string& token,
                                                  const CallError& refused) {
  ns1__ContinueRetrievePropertiesExRequestType request;
  request._USCOREthis = session.GetServiceContent().propertyCollector;
  request.token = token;
  _ns1__ContinueRetrievePropertiesExResponse response;
  Send(session, &VimBindingProxy::ContinueRetrievePropertiesEx, request, response, refused);
  return response.returnval;
}

std::string CreateFilter(VixSupp& session, ns1__PropertyFilterSpec& filter, bool partialUpdates,
                         const CallError& refused) {
  ns1__CreateFilterRequestType request;
  request._USCOREthis = session.GetServiceContent().propertyCollector;
  request.spec = &filter;
  request.partialUpdates = partialUpdates;
  _ns1__CreateFilterResponse response;
  Send(session, &VimBindingProxy::CreateFilter, request, response, refused);
  // No task is involved: StartedTask merely reads the id out of a returned reference, and here
  // that reference is the new filter.
  return StartedTask(response);
}

ns1__UpdateSet* WaitForUpdatesEx(VixSupp& session, const std::string& version, std::int32_t maxWaitSeconds,
                                 const CallError& refused) {
  ns1__WaitOptions options;
  int wait = maxWaitSeconds;
  options.maxWaitSeconds = &wait;
  // The version field takes a pointer to a mutable string, hence the copy. It is set for an empty
  // version too, so the element is sent empty rather than left out.
  std::string sent = version;
  ns1__WaitForUpdatesExRequestType request;
  request._USCOREthis = session.GetServiceContent().propertyCollector;
  request.version = &sent;
  request.options = &options;
  _ns1__WaitForUpdatesExResponse response;
  Send(session, &VimBindingProxy::WaitForUpdatesEx, request, response, refused);
  // Null is an ordinary outcome: the wait ran out with nothing changed, and the caller can wait
  // again from the same version.
  return response.returnval;
}

// The request names the collector and no particular filter or version, so it is aimed at whatever
// wait is pending on that collector.
void CancelWaitForUpdates(VixSupp& session, const CallError& refused) {
  ns1__CancelWaitForUpdatesRequestType request;
  request._USCOREthis = session.GetServiceContent().propertyCollector;
  _ns1__CancelWaitForUpdatesResponse response;
  Send(session, &VimBindingProxy::CancelWaitForUpdates, request, response, refused);
}

void DestroyPropertyFilter(VixSupp& session, const std::string& filterId, const CallError& refused) {
  ManagedObjectReference filter = Ref::Filter(filterId);
  ns1__DestroyPropertyFilterRequestType request;
  request._USCOREthis = &filter;
  _ns1__DestroyPropertyFilterResponse response;
  Send(session, &VimBindingProxy::DestroyPropertyFilter, request, response, refused);
}

}  // namespace VirtualWareRaw::Calls
