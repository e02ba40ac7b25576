#pragma once

// Fills one kind of record from retrieved properties or assign changes: a
// table of setters by property name, turned once into the handler maps the
// collector's dispatchers take. A setter gets the value (null when absent)
// and leaves the field as it is unless the value has the expected type.
// The wrapper works on one record at a time and is not copyable (its
// handlers refer to it).

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "soapH.h"
#include "vsphere/connection/collector/result_handlers.h"

namespace VirtualWareRaw::detail {

inline constexpr unsigned kAssignOperation = 2;

template <class Record>
class RecordWrapper {
 public:
  using Setter = void (*)(Record&, const xsd__anyType*);

  RecordWrapper(std::initializer_list<std::pair<const char*, Setter>> setters) {
    for (const auto& [name, setter] : setters) {
      contents_[name] = [this, set = setter](ns1__DynamicProperty* property) { set(*record_, property->val); };
      changes_[name] = PropertyUpdateKindDispatcher(
          {{kAssignOperation, [this, set = setter](ns1__PropertyChange* change) { set(*record_, change->val); }}});
    }
  }
  RecordWrapper(const RecordWrapper&) = delete;
  RecordWrapper& operator=(const RecordWrapper&) = delete;

  void Fill(Record& record, ns1__ObjectContent* content) {
    record_ = &record;
    DispatchProperties(contents_, content);
  }

  // Only assign changes; add, remove and indirectRemove are ignored.
  void Apply(Record& record, ns1__ObjectUpdate* update) {
    record_ = &record;
    DispatchPropertyChanges(changes_, update);
  }

 private:
  Record* record_ = nullptr;
  std::map<std::string, PropertyHandler> contents_;
  std::map<std::string, PropertyChangeHandler> changes_;
};

template <class Record>
std::unique_ptr<RecordWrapper<Record>> MakeWrapper(
    std::initializer_list<std::pair<const char*, typename RecordWrapper<Record>::Setter>> setters) {
  return std::make_unique<RecordWrapper<Record>>(setters);
}

}  // namespace VirtualWareRaw::detail
