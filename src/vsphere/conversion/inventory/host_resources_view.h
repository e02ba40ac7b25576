#pragma once

// The usable ESX hosts of an inventory, each with its compute resource,
// cluster, datacenter and inventory path: one retrieval from the root
// folder, whose objects are cached and then walked as a tree, depth first,
// children in ascending byte order of their ids. Hosts that are not
// connected or are in maintenance, or whose state is missing, are left out.
// Broken answers (a parent that is not a reference, an object without a
// needed property, two roots) are reported by safe assertion and skipped.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vsphere/connection/collector/collector_types.h"
#include "vsphere/records/host_records.h"

class ns1__ManagedObjectReference;

namespace VirtualWareRaw {

class HostResourcesSelectionBuilder {
 public:
  // One object spec on the start object (kept by pointer) over the view's rules.
  static ObjectSpecsBuilder MakeObjectSpecs(ns1__ManagedObjectReference* start);
  static PropertySpecsBuilder MakePropertySpecs();
};

class HostResourcesContentHandler {
 public:
  // Appends to the result (never cleared) when the retrieval completes.
  static ContentsHandler MakeHandler(std::vector<HostResource>* result);

  explicit HostResourcesContentHandler(std::vector<HostResource>* result) : result_(result) {}

  void OnObjectContent(ns1__ObjectContent* content);
  void Finish();

 private:
  struct InventoryObject {
    std::string type;
    std::map<std::string, std::string> Properties;
    std::set<std::string> ImmediateChildes;
  };

  void Walk(const std::string& id, HostResource& working, std::size_t depth);
  // The property, or an empty text after a failed assertion.
  static std::string Required(const InventoryObject& object, const std::string& name);

  std::vector<HostResource>* result_;
  std::string RootId;
  std::map<std::string, InventoryObject> ObjectCache;
  std::set<std::string> walked_;
};

}  // namespace VirtualWareRaw
