#pragma once

// The installer framework's iterator, filter and consumer interfaces, and the
// iterators the package model hands out. A new iterator stands on its first
// element, or is not valid when there is none; Value on an iterator that is
// not valid fails with the internal error (0x624E20).

#include <memory>
#include <utility>

#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

template <class T>
class Iterator {
 public:
  Iterator() = default;
  Iterator(const Iterator&) = delete;
  Iterator& operator=(const Iterator&) = delete;
  virtual ~Iterator() = default;

  virtual void Next() = 0;
  // A copy of the current element. Not const: an element may be made from
  // state that moves on (see DbCursorIterator).
  virtual T Value() = 0;
  virtual bool IsValid() const = 0;
};

template <class T>
class Filter {
 public:
  Filter() = default;
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;
  virtual ~Filter() = default;

  virtual bool Accept(const T& value) const = 0;
};

template <class T>
class Consumer {
 public:
  Consumer() = default;
  Consumer(const Consumer&) = delete;
  Consumer& operator=(const Consumer&) = delete;
  virtual ~Consumer() = default;

  virtual void Consume(T value) = 0;
};

// The rows of a database cursor, each made into a record by the factory (a
// callable taking the cursor); a factory with state keeps it between rows.
template <class T, class Cursor, class Factory>
class DbCursorIterator : public Iterator<T> {
 public:
  DbCursorIterator(std::unique_ptr<Cursor> cursor, Factory factory)
      : cursor_(std::move(cursor)), factory_(std::move(factory)) {}

  void Next() override { cursor_->Next(); }
  T Value() override {
    if (!IsValid()) throw MakeInternalError(COMMON_ERROR_LOCATION);
    return factory_(static_cast<const Cursor&>(*cursor_));
  }
  bool IsValid() const override { return cursor_->IsValid(); }

 private:
  std::unique_ptr<Cursor> cursor_;
  Factory factory_;
};

// The mapped values of an ordered map, from a position to an end; the map
// must outlive the iterator.
template <class MapIterator>
class StlPairSecondIterator : public Iterator<typename MapIterator::value_type::second_type> {
 public:
  using Value_t = typename MapIterator::value_type::second_type;

  StlPairSecondIterator(MapIterator current, MapIterator end) : current_(current), end_(end) {}

  void Next() override {
    if (IsValid()) ++current_;
  }
  Value_t Value() override {
    if (!IsValid()) throw MakeInternalError(COMMON_ERROR_LOCATION);
    return current_->second;
  }
  bool IsValid() const override { return current_ != end_; }

 private:
  MapIterator current_;
  MapIterator end_;
};

// The elements of a container the iterator shares.
template <class Container>
class StlContainerIterator : public Iterator<typename Container::value_type> {
 public:
  explicit StlContainerIterator(std::shared_ptr<const Container> container)
      : container_(std::move(container)), position_(container_->begin()) {}

  void Next() override {
    if (IsValid()) ++position_;
  }
  typename Container::value_type Value() override {
    if (!IsValid()) throw MakeInternalError(COMMON_ERROR_LOCATION);
    return *position_;
  }
  bool IsValid() const override { return position_ != container_->end(); }

 private:
  std::shared_ptr<const Container> container_;
  typename Container::const_iterator position_;
};

}  // namespace EnterpriseInstaller
