#pragma once
#include <memory>
#include <string>
#include <vector>

#include "discovery/mssql/registry_access.h"

// The predicates DetectInstances combines over the listed instance names.
namespace MSSQLServerDetection {

using ValuePattern = Pattern<RegistryValuePtr>;

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void Notify(const RegistryValuePtr& value) = 0;
};

class MatchResultObserver : public Observer {
 public:
  void Notify(const RegistryValuePtr&) override { matched_ = true; }
  bool HasMatch() const { return matched_; }

 private:
  bool matched_ = false;
};

class FindFirstElementPattern : public ValuePattern {
 public:
  bool IsMatched(RegistryValuePtr value) override { return value != nullptr; }
};

class ValidInstancePattern : public ValuePattern {
 public:
  bool IsMatched(RegistryValuePtr value) override { return value && !value->ToString().empty(); }
};

// True at the first pattern that answers true, in the order added.
class MultiRegistryPattern : public ValuePattern {
 public:
  void AddPattern(std::shared_ptr<ValuePattern> pattern);
  bool IsMatched(RegistryValuePtr value) override;

 private:
  std::vector<std::shared_ptr<ValuePattern>> patterns_;
};

// Tells the observer of each value the inner pattern matches; never matches itself.
class RegistryValuesFilter : public ValuePattern {
 public:
  RegistryValuesFilter(std::shared_ptr<ValuePattern> pattern, std::shared_ptr<Observer> observer);
  bool IsMatched(RegistryValuePtr value) override;

 private:
  std::shared_ptr<ValuePattern> pattern_;
  std::shared_ptr<Observer> observer_;
};

// An instance name whose instance is a failover-cluster instance.
class ClusterPattern : public ValuePattern {
 public:
  ClusterPattern(std::shared_ptr<Registry> registry, std::wstring basePath, std::shared_ptr<ValuePattern> element);
  bool IsMatched(RegistryValuePtr value) override;
  // Empty when the key or the value is absent.
  std::wstring GetValue(const std::wstring& subKey, const std::wstring& name, RegistryValueKind kind);

 private:
  std::shared_ptr<Registry> registry_;
  std::wstring basePath_;
  std::shared_ptr<ValuePattern> element_;
};

// The strings of one multi-string value, searched in order.
class InstancesFromRegistry : public Collection<RegistryValuePtr> {
 public:
  InstancesFromRegistry(std::shared_ptr<Registry> registry, std::wstring basePath, std::wstring valueName);
  std::unique_ptr<Collection<RegistryValuePtr>> GetValueFromRegistry();
  RegistryValuePtr Find(ValuePattern& pattern) override;

 private:
  std::shared_ptr<Registry> registry_;
  std::wstring basePath_;
  std::wstring valueName_;
};

}  // namespace MSSQLServerDetection
