#pragma once

// The iterator through which the layer hands out several objects of one
// kind: over its own copies of the elements, each Next giving the caller a
// new clone of the current one. A clone of the iterator starts at the first
// element, whatever the position of the one it was made from.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {

template <class T>
class Iterator {
 public:
  virtual ~Iterator() = default;
  // Back to the first element.
  virtual void Reset() = 0;
  // Replaces `element` by a clone of the current element and moves on;
  // false (and `element` as it was) at the end.
  virtual bool Next(std::unique_ptr<T>& element) = 0;
};

// Impl derives from T and from Cloner<T>.
template <class T, class Impl>
class ObjectsArrayIterator final : public Iterator<T>, public Cloner<Iterator<T>> {
 public:
  explicit ObjectsArrayIterator(std::vector<Impl> elements) : elements_(std::move(elements)) {}

  void Reset() override { cursor_ = 0; }

  bool Next(std::unique_ptr<T>& element) override {
    if (cursor_ >= elements_.size()) return false;
    element = elements_[cursor_++].Clone();
    return true;
  }

  std::unique_ptr<Iterator<T>> Clone() override { return std::make_unique<ObjectsArrayIterator>(elements_); }

 private:
  std::vector<Impl> elements_;
  std::size_t cursor_ = 0;
};

}  // namespace VirtualWareRaw
