#pragma once

// A named set of traversal rules linked to each other by their selection
// specs, used as a selection builder: it appends every rule, in the order
// they were added. Views keep one per process (built on first use, only
// read afterwards), so the specs they hand out stay valid until exit.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/connection/collector/spec_builders.h"

namespace VirtualWareRaw {

struct TraversalRule {
  const char* name;
  const char* type;
  const char* path;
  // Names of the rules this one continues with, in order.
  std::initializer_list<const char*> next;
};

class TraversalRuleSet {
 public:
  // Every rule with skip false; a name in `next` that is not a rule of the
  // set is a programming error (std::logic_error).
  explicit TraversalRuleSet(std::initializer_list<TraversalRule> rules);
  ~TraversalRuleSet();
  TraversalRuleSet(const TraversalRuleSet&) = delete;
  TraversalRuleSet& operator=(const TraversalRuleSet&) = delete;

  void operator()(std::vector<ns1__SelectionSpec*>& specs) const;
  // A selection builder that refers to this set.
  SelectionBuilder AsSelection() const;
  // An object-specs builder of one object spec on the start object.
  ObjectSpecsBuilder MakeObjectSpecs(ns1__ManagedObjectReference* start) const;

 private:
  TraversalSpec& Find(const std::string& name) const;

  std::vector<std::string> names_;
  std::vector<std::unique_ptr<TraversalSpec>> rules_;
};

}  // namespace VirtualWareRaw
