/*
 * Builds property-collector answers in memory, so a view handler can be run without a server or
 * any XML. Single values and references go into a Properties list, which Content wraps as a
 * retrieved object and Update as a change; Set then packs changes into one update set. The pieces
 * link to each other by raw pointer and New keeps ownership of them all, so one value may appear
 * in several objects. None of the pointers may be used after the ViewObjects that made them is
 * gone.
 */
#pragma once

// Property-collector results built by hand, for the handlers of the views:
// every object lives in the pool, which outlives the handling.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "soapH.h"

namespace VsphereTest {

class ViewObjects {
 public:
  template <class T>
  T* New() {
    auto object = std::make_shared<T>();
    // A shared_ptr to void still destroys the object as the T it was made from, so one vector can
    // own objects of unrelated types.
    keep_.push_back(object);
    return object.get();
  }

  ns1__ManagedObjectReference* Ref(const std::string& type, const std::string& id) {
    auto* ref = New<ns1__ManagedObjectReference>();
    ref->type = type;
    ref->__item = id;
    return ref;
  }
  xsd__string* Text(const std::string& text) {
    auto* value = New<xsd__string>();
    value->__item = text;
    return value;
  }
  xsd__boolean* Flag(bool flag) {
    auto* value = New<xsd__boolean>();
    value->__item = flag;
    return value;
  }
  ns1__ArrayOfManagedObjectReference* Refs(const std::string& type, const std::vector<std::string>& ids) {
    auto* refs = New<ns1__ArrayOfManagedObjectReference>();
    for (const std::string& id : ids) refs->ManagedObjectReference.push_back(Ref(type, id));
    return refs;
  }

  using Properties = std::vector<std::pair<std::string, xsd__anyType*>>;

  ns1__ObjectContent* Content(const std::string& type, const std::string& id, const Properties& properties) {
    auto* content = New<ns1__ObjectContent>();
    content->obj = Ref(type, id);
    // Order and repeated names are kept as given, and a null value still adds the property. Tests
    // rely on this to pick a property by position or to send one twice.
    for (const auto& [name, value] : properties) {
      auto* property = New<ns1__DynamicProperty>();
      property->name = name;
      property->val = value;
      content->propSet.push_back(property);
    }
    return content;
  }

  // One op applies to all changes of the update; assign is the default.
  ns1__ObjectUpdate* Update(ns1__ObjectUpdateKind kind, const std::string& type, const std::string& id,
                            const Properties& changes, ns1__PropertyChangeOp op = ns1__PropertyChangeOp__assign) {
    auto* update = New<ns1__ObjectUpdate>();
    update->kind = kind;
    update->obj = Ref(type, id);
    for (const auto& [name, value] : changes) {
      auto* change = New<ns1__PropertyChange>();
      change->name = name;
      change->op = op;
      change->val = value;
      update->changeSet.push_back(change);
    }
    return update;
  }

  ns1__UpdateSet* Set(const std::vector<ns1__ObjectUpdate*>& updates) {
    auto* filter = New<ns1__PropertyFilterUpdate>();
    filter->objectSet = updates;
    auto* set = New<ns1__UpdateSet>();
    set->filterSet.push_back(filter);
    return set;
  }

 private:
  std::vector<std::shared_ptr<void>> keep_;
};

}  // namespace VsphereTest
