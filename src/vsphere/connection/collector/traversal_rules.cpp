/*
 * Turns a table of named rules into traversal specs that refer to one another by name, ready to be
 * the selectSet of an object spec.
 */
#include "vsphere/connection/collector/traversal_rules.h"

#include <stdexcept>

#include "soapH.h"

namespace VirtualWareRaw {

TraversalRuleSet::TraversalRuleSet(std::initializer_list<TraversalRule> rules) {
  for (const TraversalRule& rule : rules) {
    names_.emplace_back(rule.name);
    rules_.push_back(MakeTraversalSpec(rule.name, rule.type, rule.path, false));
  }
  // A second pass, because a rule may name itself or a later one; Find throws if the name is not
  // in the table.
  for (const TraversalRule& rule : rules) {
    TraversalSpec& from = Find(rule.name);
    for (const char* next : rule.next) from.AddSelectSpec(Find(next).GetSelectionSpec());
  }
}

// In reverse order of creation.
TraversalRuleSet::~TraversalRuleSet() {
  while (!rules_.empty()) rules_.pop_back();
}

void TraversalRuleSet::operator()(std::vector<ns1__SelectionSpec*>& specs) const {
  for (const auto& rule : rules_) specs.push_back(rule->GetTraversalSpec());
}

SelectionBuilder TraversalRuleSet::AsSelection() const {
  // Captures this, so the rule set must outlive the builder and the object specs made from it.
  return [this](std::vector<ns1__SelectionSpec*>& specs) { (*this)(specs); };
}

ObjectSpecsBuilder TraversalRuleSet::MakeObjectSpecs(ns1__ManagedObjectReference* start) const {
  return CombinedPropertySpec<ns1__ObjectSpec>({MakeObjectSpec(start, false, AsSelection())});
}

TraversalSpec& TraversalRuleSet::Find(const std::string& name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    // The two lists are filled in step, so index i names rule i; of duplicate names the first is
    // found.
    if (names_[i] == name) return *rules_[i];
  }
  throw std::logic_error("no traversal rule " + name);
}

}  // namespace VirtualWareRaw
