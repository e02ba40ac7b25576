/*
 * Gathers feature keys from licences that arrive either as vCenter assignments or as a host's own
 * licence list. Both ways end in the same collector, which appends to the caller's list, so
 * features of several licences follow one another and repeated keys stay.
 */
#include "vsphere/conversion/host_client/licence_features.h"

#include "core/error/safe_assert.h"
#include "soapH.h"
#include "vsphere/connection/value_as.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

void CollectLicenseFeatures(const ns1__LicenseManagerLicenseInfo& licence, std::vector<std::string>& features) {
  for (const ns1__KeyAnyValue* property : licence.properties) {
    if (property == nullptr || property->key != "feature") continue;
    // The property's value is itself a key and value pair, and the inner key names the feature.
    // Another type is reported and skipped, and the remaining properties are still read.
    const auto* feature = ValueAs<ns1__KeyValue>(property->value);
    if (!SAFE_ASSERT(feature != nullptr && "feature")) continue;
    features.push_back(feature->key);
  }
}

}  // namespace

std::vector<std::string> AssignedLicenseFeatures(
    const std::vector<ns1__LicenseAssignmentManagerLicenseAssignment*>& assignments) {
  // The report names the reply as it always has.
  Common::CheckSafeAssert(assignments.size() == 1, "response.returnval.size() == 1", __FILE__, __LINE__);
  std::vector<std::string> features;
  // An unexpected number of assignments does not stop the work: none gives an empty list, two give
  // the features of both.
  for (const auto* assignment : assignments) {
    if (assignment == nullptr || !SAFE_ASSERT(assignment->assignedLicense != nullptr)) continue;
    CollectLicenseFeatures(*assignment->assignedLicense, features);
  }
  return features;
}

std::vector<std::string> LicenseFeaturesValue(ReplyValue value) {
  std::vector<std::string> features;
  if (const auto* list = ValueAs<ns1__ArrayOfLicenseManagerLicenseInfo>(value)) {
    for (const ns1__LicenseManagerLicenseInfo* licence : list->LicenseManagerLicenseInfo) {
      if (licence != nullptr) CollectLicenseFeatures(*licence, features);
    }
  }
  return features;
}

}  // namespace VirtualWareRaw
