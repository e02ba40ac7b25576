#pragma once

// The one place that talks to the session's property collector: a one-shot
// retrieval (RetrieveProperties, the whole answer in one reply) and the
// update loop of a property filter (CreateFilter, WaitForUpdatesEx,
// CancelWaitForUpdates, DestroyPropertyFilter). Each call runs through the
// session's call wrapper with no re-attempt and one re-log-in; a failed call
// throws its Common::Error unchanged. Nothing else is caught.

#include <cstdint>
#include <memory>
#include <string>

#include "vsphere/connection/collector/collector_types.h"

namespace VirtualWareRaw {

class VixSupp;

// One filter spec from the two builders, RetrieveProperties, then the
// handler with the returned objects (empty when nothing matched).
void RetrieveContents(const std::shared_ptr<VixSupp>& supp, const ObjectSpecsBuilder& objectSpecs,
                      const PropertySpecsBuilder& propertySpecs, const ContentsHandler& handler);

// CreateFilter; the new filter's id goes to filterId (left as it was when
// the reply names none).
void CreatePropertyFilter(const std::shared_ptr<VixSupp>& supp, const ObjectSpecsBuilder& objectSpecs,
                          const PropertySpecsBuilder& propertySpecs, bool partialUpdates, std::string& filterId);

// WaitForUpdatesEx from the version, repeated while the server says the set
// is truncated; the version follows each reply. The handler then gets the
// filter updates of every reply, joined, once; also when the wait ran out
// without a change (an empty set with the unchanged version). When a later
// round fails, what came before is dropped and the handler is not called.
// A server that keeps answering truncated without moving its version, or
// for more than kMaxTruncatedRounds rounds, ends the wait with 0x530040.
void WaitForUpdates(const std::shared_ptr<VixSupp>& supp, const UpdatesHandler& handler, std::string& version,
                    std::int32_t maxWaitSeconds);

inline constexpr int kMaxTruncatedRounds = 10000;

void CancelWaitForUpdates(const std::shared_ptr<VixSupp>& supp);
void DestroyPropertyFilter(const std::shared_ptr<VixSupp>& supp, const std::string& filterId);

}  // namespace VirtualWareRaw
