#pragma once

// Combinations of filters. They keep no state between calls to Accept, so one
// filter may serve several queries in turn; an error of a member passes through.

#include <memory>
#include <utility>
#include <vector>

#include "core/installer/iterator.h"

namespace EnterpriseInstaller {

// Accepts an item that every member accepts; asks them in order and stops at
// the first refusal. Without members it accepts everything.
template <class T>
class AndFilter : public Filter<T> {
 public:
  static std::shared_ptr<AndFilter> Create() { return std::make_shared<AndFilter>(); }

  void Add(std::shared_ptr<const Filter<T>> filter) { filters_.push_back(std::move(filter)); }

  bool Accept(const T& item) const override {
    for (const auto& filter : filters_) {
      if (!filter->Accept(item)) return false;
    }
    return true;
  }

 private:
  std::vector<std::shared_ptr<const Filter<T>>> filters_;
};

// Accepts an item that one member accepts; stops at the first acceptance.
// Without members it accepts nothing.
template <class T>
class OrFilter : public Filter<T> {
 public:
  static std::shared_ptr<OrFilter> Create() { return std::make_shared<OrFilter>(); }

  void Add(std::shared_ptr<const Filter<T>> filter) { filters_.push_back(std::move(filter)); }

  bool Accept(const T& item) const override {
    for (const auto& filter : filters_) {
      if (filter->Accept(item)) return true;
    }
    return false;
  }

 private:
  std::vector<std::shared_ptr<const Filter<T>>> filters_;
};

// The filter of a query that excludes nothing.
template <class T>
class EmptyFilter : public Filter<T> {
 public:
  bool Accept(const T&) const override { return true; }
};

}  // namespace EnterpriseInstaller
