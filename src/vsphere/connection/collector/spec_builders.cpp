/*
 * Builds the specs of a property filter and keeps them alive inside the objects handed to the
 * caller. Object and property builders are function objects that contain their spec and return its
 * address, while a traversal rule is a separate heap object. Specs refer to each other by plain
 * pointers, so they live only as long as the caller keeps the builders and rules.
 */
#include "vsphere/connection/collector/spec_builders.h"

#include "soapH.h"

namespace VirtualWareRaw {
namespace {

// Never written: the bindings only read through these pointers.
bool gTrueFlag = true;
bool gFalseFlag = false;

class PropertySpecImpl : public ns1__PropertySpec {
 public:
  PropertySpecImpl(const std::string& typeName, bool allFlag, const std::vector<std::string>& paths) {
    type = typeName;
    all = SharedFlag(allFlag);
    pathSet = paths;
  }
};

// Copying the builder copies this spec without running the selection again, so the copy's
// selectSet points to the same traversal specs.
class ObjectSpecImpl : public ns1__ObjectSpec {
 public:
  ObjectSpecImpl(ns1__ManagedObjectReference* start, bool skipFlag, SelectionBuilder selection)
      : selection_(std::move(selection)) {
    obj = start;
    skip = SharedFlag(skipFlag);
    // Calls the stored member because the parameter has been moved from.
    selection_(selectSet);
  }

 private:
  // Owns (or refers to what owns) the specs in selectSet.
  SelectionBuilder selection_;
};

// Holds the spec inside the function object, so the spec's address is that
// of the builder's target.
template <class Spec, class Impl>
struct HeldSpec {
  Impl spec;
  // Each copy of the builder has its own spec, so a pointer is good only while the copy it came
  // from lives.
  Spec* operator()() { return &spec; }
};

class TraversalSpecImpl final : public TraversalSpec {
 public:
  TraversalSpecImpl(const std::string& name, const std::string& type, const std::string& path, bool skip)
      : name_(name) {
    traversal_.name = &name_;
    traversal_.type = type;
    traversal_.path = path;
    traversal_.skip = SharedFlag(skip);
    selection_.name = &name_;
  }
  // Both specs point at name_ inside this object; a copied rule would still point at the
  // original's name.
  TraversalSpecImpl(const TraversalSpecImpl&) = delete;
  TraversalSpecImpl& operator=(const TraversalSpecImpl&) = delete;

  ns1__TraversalSpec* GetTraversalSpec() override { return &traversal_; }
  ns1__SelectionSpec* GetSelectionSpec() override { return &selection_; }
  void AddSelectSpec(ns1__SelectionSpec* spec) override { traversal_.selectSet.push_back(spec); }

 private:
  std::string name_;
  ns1__TraversalSpec traversal_;
  ns1__SelectionSpec selection_;
};

}  // namespace

// The flags are shared by all specs, so writing through the pointer would change every spec that
// uses that value.
bool* SharedFlag(bool value) { return value ? &gTrueFlag : &gFalseFlag; }

ObjectSpecBuilder MakeObjectSpec(ns1__ManagedObjectReference* start, bool skip, const SelectionBuilder& selection) {
  // A start object without traversal still needs a selection builder, one that appends nothing.
  if (!selection) throw std::bad_function_call();
  return HeldSpec<ns1__ObjectSpec, ObjectSpecImpl>{ObjectSpecImpl(start, skip, selection)};
}

PropertySpecBuilder MakePropertySpec(const std::string& type, bool all, const std::vector<std::string>& paths) {
  return HeldSpec<ns1__PropertySpec, PropertySpecImpl>{PropertySpecImpl(type, all, paths)};
}

std::unique_ptr<TraversalSpec> MakeTraversalSpec(const std::string& name, const std::string& type,
                                                 const std::string& path, bool skip) {
  return std::make_unique<TraversalSpecImpl>(name, type, path, skip);
}

}  // namespace VirtualWareRaw
