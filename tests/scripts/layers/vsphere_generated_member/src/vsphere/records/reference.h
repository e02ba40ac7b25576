#pragma once
// A home may read the generated members.
class Reference : public ns1__ManagedObjectReference {
 public:
  const std::string& Id() const { return __item; }
};
