#pragma once

// Builders of the specs a property filter is made of: object specs with
// their traversal rules, property specs, named traversal rules, and the
// combination of several single builders into the list a filter spec takes.
// Optional booleans point at one of two process-wide flags, never allocated.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vsphere/connection/collector/collector_types.h"

class ns1__ManagedObjectReference;
class ns1__TraversalSpec;

namespace VirtualWareRaw {

// The process-wide flag of that value, for the optional booleans of specs.
bool* SharedFlag(bool value);

// An ObjectSpec on the start object (kept by pointer: the caller keeps it
// alive while the builder is used) whose selectSet the selection builder
// fills once, now. Every call of the builder hands out the same spec.
ObjectSpecBuilder MakeObjectSpec(ns1__ManagedObjectReference* start, bool skip, const SelectionBuilder& selection);

// A PropertySpec of the type with the paths (copied).
PropertySpecBuilder MakePropertySpec(const std::string& type, bool all, const std::vector<std::string>& paths);

// One named traversal rule. Other rules refer to it by its selection spec.
class TraversalSpec {
 public:
  virtual ~TraversalSpec() = default;
  virtual ns1__TraversalSpec* GetTraversalSpec() = 0;
  // A SelectionSpec naming the rule, for other rules' selectSets.
  virtual ns1__SelectionSpec* GetSelectionSpec() = 0;
  // Appends to the rule's own selectSet; the spec stays the caller's.
  virtual void AddSelectSpec(ns1__SelectionSpec* spec) = 0;
};

// A rule with an empty selectSet.
std::unique_ptr<TraversalSpec> MakeTraversalSpec(const std::string& name, const std::string& type,
                                                 const std::string& path, bool skip);

// Several single builders as one list builder: calls each in the order
// added and appends what it hands out.
template <class Spec>
class CombinedPropertySpec {
 public:
  using Builder = std::function<Spec*()>;

  CombinedPropertySpec() = default;
  explicit CombinedPropertySpec(std::vector<Builder> builders) : builders_(std::move(builders)) {}

  void Add(Builder builder) { builders_.push_back(std::move(builder)); }

  void operator()(std::vector<Spec*>& specs) {
    for (Builder& builder : builders_) specs.push_back(builder());
  }

 private:
  std::vector<Builder> builders_;
};

}  // namespace VirtualWareRaw
