#pragma once

// Iterators that combine or narrow other iterators, and the ones over ranges
// that the containers of core/installer/iterator.h do not cover. The loop of
// every user: while IsValid, use Value, then Next.

#include <memory>
#include <utility>
#include <vector>

#include "core/installer/internal_error.h"
#include "core/installer/iterator.h"

namespace EnterpriseInstaller {

// The items of the inner iterator that the filter accepts.
template <class T>
class FilteredIterator : public Iterator<T> {
 public:
  FilteredIterator(std::shared_ptr<Iterator<T>> inner, std::shared_ptr<const Filter<T>> filter)
      : inner_(std::move(inner)), filter_(std::move(filter)) {
    Skip();
  }

  void Next() override {
    inner_->Next();
    Skip();
  }
  T Value() override { return inner_->Value(); }
  bool IsValid() const override { return inner_->IsValid(); }

 private:
  void Skip() {
    while (inner_->IsValid() && !filter_->Accept(inner_->Value())) inner_->Next();
  }

  std::shared_ptr<Iterator<T>> inner_;
  std::shared_ptr<const Filter<T>> filter_;
};

// The iterators one after another, each from the position it had when added.
// Add only valid iterators: the first one decides whether a new multi
// iterator is valid.
template <class T>
class MultiIterator : public Iterator<T> {
 public:
  void Add(std::shared_ptr<Iterator<T>> iterator) { iterators_.push_back(std::move(iterator)); }

  void Next() override {
    if (!IsValid()) return;
    iterators_[current_]->Next();
    while (!iterators_[current_]->IsValid() && current_ + 1 < iterators_.size()) ++current_;
  }
  T Value() override {
    if (!IsValid()) throw MakeInternalError(COMMON_ERROR_LOCATION);
    return iterators_[current_]->Value();
  }
  bool IsValid() const override { return !iterators_.empty() && iterators_[current_]->IsValid(); }

 private:
  std::vector<std::shared_ptr<Iterator<T>>> iterators_;
  std::size_t current_ = 0;
};

// The elements of a range whose container lives elsewhere and outlives the
// iterator.
template <class StdIterator>
class StlIterator : public Iterator<typename StdIterator::value_type> {
 public:
  using Item = typename StdIterator::value_type;

  StlIterator(StdIterator begin, StdIterator end) : current_(begin), end_(end) {}

  void Next() override {
    if (IsValid()) ++current_;
  }
  Item Value() override {
    if (!IsValid()) throw MakeInternalError(COMMON_ERROR_LOCATION);
    return *current_;
  }
  bool IsValid() const override { return current_ != end_; }

 private:
  StdIterator current_;
  StdIterator end_;
};

// No items at all.
template <class T>
class NullIterator : public Iterator<T> {
 public:
  void Next() override { throw MakeInternalError(COMMON_ERROR_LOCATION); }
  T Value() override { throw MakeInternalError(COMMON_ERROR_LOCATION); }
  bool IsValid() const override { return false; }
};

}  // namespace EnterpriseInstaller
