#pragma once

// Read access to the retrieved properties of one server object by property
// path, and the typed view of a retrieved value. Values stay in the
// session's context: an accessor lives no longer than the reply it reads.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "soapStub.h"

namespace VirtualWareRaw {

class VixPropertyAccessor {
 public:
  virtual ~VixPropertyAccessor() = default;
  // The value of the property, null when the object has none of that name.
  virtual xsd__anyType* GetProperty(const std::string& name) = 0;
};

// Over the property list of one ObjectContent, which it does not own. A
// property without a value is reported (a broken answer) and reads as null;
// of two properties of one name the first counts.
class StaticVixAccessor final : public VixPropertyAccessor {
 public:
  explicit StaticVixAccessor(const std::vector<ns1__DynamicProperty*>& properties);
  xsd__anyType* GetProperty(const std::string& name) override;

 private:
  std::map<std::string, xsd__anyType*> values_;
};

std::unique_ptr<VixPropertyAccessor> CreateStaticVixAccessor(const std::vector<ns1__DynamicProperty*>& properties);

// The value as T (or a type derived from T); null for null or a value of
// another type.
template <class T>
T* PropertyValueAs(xsd__anyType* value) {
  return dynamic_cast<T*>(value);
}

}  // namespace VirtualWareRaw
