/*
 * Reads object properties through the server's property collector, either once or as a series of
 * changes. RetrieveContents does a single read. For changes, CreatePropertyFilter comes first,
 * then WaitForUpdates is called again and again with the version it last left, and
 * DestroyPropertyFilter takes the id that creation gave. Failed calls are raised as Common::Error.
 */
#include "vsphere/collector/property_collector.h"

#include "core/i18n/catalog.h"
#include "soapH.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {
namespace {

// A new control is made for each call, so a reconnect used up in one round of WaitForUpdates does
// not count against the next.
std::shared_ptr<SoapFaultControl> OneReconnect() { return CreateSoapFaultControl(0, 1); }

// A filter spec over the builders' specs; it owns none of them.
struct FilterSpec {
  // The sets hold pointers to objects of the builders, so the builders must live until the call
  // that sends the spec has returned.
  FilterSpec(const ObjectSpecsBuilder& objectSpecs, const PropertySpecsBuilder& propertySpecs) {
    objectSpecs(spec.objectSet);
    propertySpecs(spec.propSet);
  }
  ns1__PropertyFilterSpec spec;
};

void ThrowIfSet(const Common::Error& error) {
  if (error.IsSet()) throw error;
}

[[noreturn]] void ThrowNoProgress() {
  throw Common::Error(COMMON_ERROR_LOCATION, kGeneralErrorCode,
                      Common::GetLocalizedString(Common::Msg::VsphereUpdatesWithoutProgress));
}

}  // namespace

void RetrieveContents(const std::shared_ptr<VixSupp>& supp, const ObjectSpecsBuilder& objectSpecs,
                      const PropertySpecsBuilder& propertySpecs, const ContentsHandler& handler) {
  FilterSpec filter(objectSpecs, propertySpecs);
  ns1__RetrievePropertiesRequestType request;
  request._USCOREthis = supp->GetServiceContent().propertyCollector;
  request.specSet = {&filter.spec};
  _ns1__RetrievePropertiesResponse response;
  ThrowIfSet(supp->Call(&VimBindingProxy::RetrieveProperties, &request, response, OneReconnect()));
  // The handler runs while the response still exists; it must copy what it wants to keep.
  handler(response.returnval);
}

void CreatePropertyFilter(const std::shared_ptr<VixSupp>& supp, const ObjectSpecsBuilder& objectSpecs,
                          const PropertySpecsBuilder& propertySpecs, bool partialUpdates, std::string& filterId) {
  FilterSpec filter(objectSpecs, propertySpecs);
  ns1__CreateFilterRequestType request;
  request._USCOREthis = supp->GetServiceContent().propertyCollector;
  request.spec = &filter.spec;
  request.partialUpdates = partialUpdates;
  _ns1__CreateFilterResponse response;
  ThrowIfSet(supp->Call(&VimBindingProxy::CreateFilter, &request, response, OneReconnect()));
  // When the reply holds no reference, filterId keeps the value the caller passed in.
  if (response.returnval != nullptr) filterId = response.returnval->__item;
}

void WaitForUpdates(const std::shared_ptr<VixSupp>& supp, const UpdatesHandler& handler, std::string& version,
                    std::int32_t maxWaitSeconds) {
  ns1__WaitOptions options;
  int wait = maxWaitSeconds;
  options.maxWaitSeconds = &wait;
  ns1__WaitForUpdatesExRequestType request;
  request._USCOREthis = supp->GetServiceContent().propertyCollector;
  // The request points at the caller's own string, so assigning version in the loop also moves the
  // next round's request forward.
  request.version = &version;
  request.options = &options;

  ns1__UpdateSet joined;
  joined.version = version;
  for (int round = 0;; ++round) {
    _ns1__WaitForUpdatesExResponse response;
    ThrowIfSet(supp->Call(&VimBindingProxy::WaitForUpdatesEx, &request, response, OneReconnect()));
    const ns1__UpdateSet* reply = response.returnval;
    // The server sends no update set when the wait runs out without changes. What earlier rounds
    // collected is still handed on below.
    if (reply == nullptr) break;
    // Compared before version is overwritten on the next line; afterwards the two would always be
    // equal.
    const bool moved = reply->version != version;
    version = reply->version;
    joined.version = reply->version;
    joined.filterSet.insert(joined.filterSet.end(), reply->filterSet.begin(), reply->filterSet.end());
    // A truncated reply is only part of the changes. If "1" comes truncated and "2" does not, the
    // handler gets the filter sets of both in order, under version "2".
    if (reply->truncated == nullptr || !*reply->truncated) break;
    // A truncated reply that does not advance the version would repeat forever, and the round
    // limit bounds one that does: with a limit of 3, the third truncated reply throws.
    if (!moved || round + 1 >= kMaxTruncatedRounds) ThrowNoProgress();
  }
  // Called once per wait, also after a timeout, when it sees an empty filter set and the old
  // version.
  handler(&joined);
}

void CancelWaitForUpdates(const std::shared_ptr<VixSupp>& supp) {
  ns1__CancelWaitForUpdatesRequestType request;
  request._USCOREthis = supp->GetServiceContent().propertyCollector;
  _ns1__CancelWaitForUpdatesResponse response;
  ThrowIfSet(supp->Call(&VimBindingProxy::CancelWaitForUpdates, &request, response, OneReconnect()));
}

void DestroyPropertyFilter(const std::shared_ptr<VixSupp>& supp, const std::string& filterId) {
  ns1__ManagedObjectReference filter;
  // The reference is rebuilt from its type and id, since the id is all that CreatePropertyFilter
  // hands out.
  filter.type = "PropertyFilter";
  filter.__item = filterId;
  ns1__DestroyPropertyFilterRequestType request;
  request._USCOREthis = &filter;
  _ns1__DestroyPropertyFilterResponse response;
  ThrowIfSet(supp->Call(&VimBindingProxy::DestroyPropertyFilter, &request, response, OneReconnect()));
}

}  // namespace VirtualWareRaw
