/*
 * Turns the caller's spec builders into one filter spec and sends it to the property collector,
 * either for a single whole answer or as a lasting filter. A lasting filter is created first, then
 * waited on with a version string that moves forward with the replies, and destroyed by its id at
 * the end. The id and the version live with the caller; nothing is kept here between calls.
 */
#include "vsphere/connection/collector/property_collector.h"

#include "core/i18n/catalog.h"
#include "soapH.h"
#include "vsphere/connection/calls/collector_calls.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {
namespace {

// A filter spec over the builders' specs; it owns none of them.
struct FilterSpec {
  // Both builders run here, so an empty one throws before any request is sent.
  FilterSpec(const ObjectSpecsBuilder& objectSpecs, const PropertySpecsBuilder& propertySpecs) {
    objectSpecs(spec.objectSet);
    propertySpecs(spec.propSet);
  }
  ns1__PropertyFilterSpec spec;
};

[[noreturn]] void ThrowNoProgress() {
  throw Common::Error(COMMON_ERROR_LOCATION, kGeneralErrorCode,
                      Common::GetLocalizedString(Common::Msg::VsphereUpdatesWithoutProgress));
}

}  // namespace

void RetrieveContents(const std::shared_ptr<VixSupp>& supp, const ObjectSpecsBuilder& objectSpecs,
                      const PropertySpecsBuilder& propertySpecs, const ContentsHandler& handler) {
  FilterSpec filter(objectSpecs, propertySpecs);
  handler(Calls::RetrieveProperties(*supp, filter.spec, CallError()));
}

void CreatePropertyFilter(const std::shared_ptr<VixSupp>& supp, const ObjectSpecsBuilder& objectSpecs,
                          const PropertySpecsBuilder& propertySpecs, bool partialUpdates, std::string& filterId) {
  FilterSpec filter(objectSpecs, propertySpecs);
  std::string created = Calls::CreateFilter(*supp, filter.spec, partialUpdates, CallError());
  if (!created.empty()) filterId = std::move(created);
}

void WaitForUpdates(const std::shared_ptr<VixSupp>& supp, const UpdatesHandler& handler, std::string& version,
                    std::int32_t maxWaitSeconds) {
  ns1__UpdateSet joined;
  joined.version = version;
  for (int round = 0;; ++round) {
    const ns1__UpdateSet* reply = Calls::WaitForUpdatesEx(*supp, version, maxWaitSeconds, CallError());
    if (reply == nullptr) break;
    // Compared before the next line overwrites version; afterwards the two would be equal and
    // every truncated reply would look stuck.
    const bool moved = reply->version != version;
    version = reply->version;
    joined.version = reply->version;
    // Joins pointers only, so the updates of earlier rounds must stay alive until the handler
    // returns.
    joined.filterSet.insert(joined.filterSet.end(), reply->filterSet.begin(), reply->filterSet.end());
    if (reply->truncated == nullptr || !*reply->truncated) break;
    // Reached only after a truncated reply. Round 9999 is the last one allowed: if it is still
    // truncated, 9999 + 1 reaches the limit of 10000 and the wait ends.
    if (!moved || round + 1 >= kMaxTruncatedRounds) ThrowNoProgress();
  }
  handler(&joined);
}

void CancelWaitForUpdates(const std::shared_ptr<VixSupp>& supp) {
  Calls::CancelWaitForUpdates(*supp, CallError());
}

void DestroyPropertyFilter(const std::shared_ptr<VixSupp>& supp, const std::string& filterId) {
  Calls::DestroyPropertyFilter(*supp, filterId, CallError());
}

}  // namespace VirtualWareRaw
